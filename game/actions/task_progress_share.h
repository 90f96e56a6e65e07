#pragma once
// The room's shared task count online. Publication is an expected-value
// write: the count only rises, and two clients that finish a task from the
// same count do not lose one success — the refused writer adds its success
// to the count it then sees and tries again.

#include "engine/core/component.h"
#include "net/client/callbacks.h"

class TaskProgressShare : public engine::Component,
                          public net::InRoomCallbacks,
                          public net::MatchmakingCallbacks {
public:
    /// Raises the room's "TaskProgress" to `v` if it holds less.
    void SendTaskProgress(int v);
    /// One local success that the room has not counted yet; publishes it.
    void AddSuccess();
    /// The room's count (0 when absent).
    int RoomProgress() const;
    /// Local successes not yet counted by the room (queued or in flight).
    int Unshared() const { return m_owed + m_inflightCount; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRoomPropertiesUpdate(const net::Table& changed) override;
    void OnOperationFailed(net::OpCode op, net::ErrorCode code,
                           const std::string& message) override;
    /// After a rejoin, a write lost with the old connection is counted again unless the room shows
    /// it.
    void OnJoinedRoom() override;

private:
    void Publish();
    void EnsureCount();
    bool Write(int target, int expected);
    int m_owed = 0;           // successes waiting to be written
    int m_inflightCount = 0;  // successes carried by the write in flight
    int m_inflightTarget = -1;
    int m_inflightExpected = 0;  // the room's count the write in flight expected
    bool m_registered = false;
};
