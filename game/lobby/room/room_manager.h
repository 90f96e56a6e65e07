#pragma once
// The room's keeper across scene loads: it notes the match scene's start,
// reports players leaving and entering (a leaver is announced to the running
// match), raises the shared task progress, and runs the reconnection when the
// service drops the client: attempts every 0.3 s within GameData's TimeOut,
// a countdown in whole seconds on the panel of the scene, and on success the
// match resumes with every character's death, body and role restored from the
// player properties. The menu scene places a fresh one; the match manager
// removes it when a match ends or is left.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "net/client/callbacks.h"

namespace engine {
class App;
namespace ui {
class Text;
}
}  // namespace engine

class RoomManager : public engine::Component,
                    public net::ConnectionCallbacks,
                    public net::InRoomCallbacks {
public:
    static constexpr const char* kObjectName = "RoomManager";
    static constexpr float kAttemptSeconds = 0.3f;

    static RoomManager*& Instance();
    /// A fresh keeper for the room (the one before it goes).
    static RoomManager& Place(engine::App& app);

    engine::RoutineId co = 0;
    bool in_reconnect = false;
    float timer = 0;
    float timerleft = 0;
    engine::ui::Text* textMesh = nullptr;
    bool instiated = false;
    bool connected = false;

    /// Raises the room's "TaskProgress" to `v`; never lowers it.
    void SendTaskProgress(int v);
    /// Stops a running reconnection (the panel stays as it is).
    void BrokeReconnection();
    /// Drops the connection at once.
    void DisconnectMe();
    /// The reconnection routine.
    engine::Routine MainReconnect();

    /// Attempts made by the running (or last) reconnection.
    int attempts() const { return m_attempts; }

    void Awake() override;
    void OnDestroy() override;

    void OnDisconnected(net::DisconnectCause cause) override;
    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;

private:
    void OnSceneLoaded(int index);
    void ShowPanel();
    void HidePanel();
    void Finish();
    /// Back where the reconnection started: in the match that is the room again.
    bool Reconnected() const;

    engine::SubscriptionId m_sceneSub = 0;
    bool m_registered = false;
    int m_attempts = 0;
    int m_tweenKey = 0;
};
