// Offline mode: a local room with the local player as its only actor and
// master client. Reports are deferred to the next Service() as they would
// arrive from a server.
#include "engine/core/log.h"
#include "net/client/client.h"

namespace net {

// Switching on needs the Disconnected state. It enters ConnectedToMaster at once, so JoinLobby's
// state check passes even before the deferred OnConnectedToMaster has run. Switching off resets
// room, actor and state in one step and defers no callback.
bool Client::SetOfflineMode(bool offline) {
    if (offline == m_offline) return true;
    if (offline) {
        if (m_state != ClientState::Disconnected) {
            engine::log::Warn("net: disconnect before switching to offline mode");
            return false;
        }
        m_offline = true;
        m_deferred.clear();
        SetState(ClientState::ConnectedToMaster);
        Defer([this] { Notify(m_connection, [](ConnectionCallbacks& c) { c.OnConnectedToMaster(); }); });
        return true;
    }
    m_offline = false;
    m_room = Room{};
    m_localActor = 0;
    // A lambda left in the queue could still run later, and the one from OfflineEnterRoom would
    // put the client back into a room.
    m_deferred.clear();
    SetState(ClientState::Disconnected);
    return true;
}

void Client::OfflineEnterRoom(const std::string& name, const RoomOptions& options, const Table& props,
                              bool created) {
    // Captures copies, since the caller's arguments may be gone when this runs. Until then the
    // state stays Joining, as set by the calling operation.
    Defer([this, name, options, props, created] {
        m_pending = Pending::None;
        m_room = Room{};
        m_room.name = name.empty() ? "offline room" : name;
        m_room.options = options;
        m_room.customProperties = props;
        m_localActor = 1;
        Player me;
        me.actorNumber = 1;
        me.nickName = m_nickname;
        me.userId = m_userId;
        me.isLocal = true;
        m_room.players[1] = me;
        m_room.masterClientId = 1;
        // The room is complete before the state changes, because CurrentRoom() starts to hand it
        // out at InRoom.
        SetState(ClientState::InRoom);
        if (created) Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnCreatedRoom(); });
        Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnJoinedRoom(); });
    });
}

void Client::OfflineSetProperties(int actor, const Table& props, const Table& expected) {
    Defer([this, actor, props, expected] {
        // The room may have been left between the call and this run.
        if (!InRoom()) return;
        Table* current = nullptr;
        if (actor == 0) {
            current = &m_room.customProperties;
        } else if (auto it = m_room.players.find(actor); it != m_room.players.end()) {
            current = &it->second.customProperties;
        } else {
            return;
        }
        // Compared when the write runs, not when it was requested. If two queued writes both
        // expect 1 and set 2, the first applies and the second finds 2 and fails.
        if (!expected.Empty() && !Matches(*current, expected)) {
            Notify(m_inRoom, [](InRoomCallbacks& c) {
                c.OnOperationFailed(OpCode::SetProperties, ErrorCode::ExpectedValuesMismatch,
                                    "Properties changed since they were read");
            });
            return;
        }
        current->Merge(props);
        m_propertiesSender = m_localActor;
        if (actor == 0) {
            Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnRoomPropertiesUpdate(props); });
        } else {
            Player p = m_room.players[actor];
            Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(p, props); });
        }
    });
}

}  // namespace net
