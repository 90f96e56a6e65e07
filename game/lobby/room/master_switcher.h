#pragma once
// Hands the master-client role to the next player when this application goes
// to the background, loses focus or quits, so the room's timers and decisions
// do not stall on a device that stopped running. A role that comes back to an
// unfocused client is passed on again after `retryDelay`.

#include "engine/core/component.h"
#include "net/client/callbacks.h"

class MasterSwitcher : public engine::Component, public net::InRoomCallbacks {
public:
    static constexpr const char* kObjectName = "MasterSwitcher";
    static MasterSwitcher*& Instance();

    float retryDelay = 1;
    bool IsFocused = true;

    /// Master with company: the next actor number after ours (wrapping to the lowest) becomes
    /// master, and the request leaves at once.
    void Switch();
    /// The actor that follows `local` among the room's active players; 0 when none.
    static int NextActor(const net::Room& room, int local);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;

private:
    bool m_registered = false;
};
