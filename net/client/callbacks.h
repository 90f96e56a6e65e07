#pragma once
// Callback interfaces of the client. Register an object deriving from any of
// them with Client::AddCallbackTarget; every callback runs inside
// Client::Service(), i.e. on the loop of the App that services the client.

#include <array>
#include <string>
#include <vector>

#include "net/client/region_pinger.h"
#include "net/client/room_types.h"
#include "net/protocol/codes.h"
#include "net/protocol/stream_batch.h"

namespace net {

/// Why the client is disconnected.
enum class DisconnectCause {
    None,
    DisconnectByClient,        ///< Disconnect() was called
    ConnectFailed,             ///< the server could not be reached
    Timeout,                   ///< the server stopped answering
    ServerShutdown,
    ProtocolMismatch,
    DisconnectByServer,        ///< the server dropped us (malformed traffic, rate, size)
    AuthenticationFailed,
    InvalidRegion,
};

std::string_view ToString(DisconnectCause c);

class ConnectionCallbacks {
public:
    virtual ~ConnectionCallbacks() = default;
    /// The name server is reached (before authentication and the region list).
    virtual void OnConnected() {}
    virtual void OnRegionListReceived(const std::vector<Region>& /*regions*/) {}
    /// Every region answered (or timed out); `pingMs` is filled in.
    virtual void OnRegionPingCompleted(const std::vector<Region>& /*regions*/) {}
    /// The region's master server is reached and ready for lobby and matchmaking.
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
};

class LobbyCallbacks {
public:
    virtual ~LobbyCallbacks() = default;
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    /// Changed entries only (the full list when the lobby is joined).
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*changed*/) {}
    virtual void OnLobbyStatisticsUpdate(int /*playersOnline*/, int /*rooms*/) {}
};

class MatchmakingCallbacks {
public:
    virtual ~MatchmakingCallbacks() = default;
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
};

class InRoomCallbacks {
public:
    virtual ~InRoomCallbacks() = default;
    /// A new player, or an inactive one that rejoined.
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    /// A player left for good, or went inactive (`player.isInactive`).
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnRoomPropertiesUpdate(const Table& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*target*/, const Table& /*changed*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomOptionsUpdate(const RoomOptions& /*options*/) {}
    virtual void OnPlayerNicknameChanged(const Player& /*player*/) {}
    /// An in-room request was refused (not allowed, stale expected values, bad input).
    virtual void OnOperationFailed(OpCode /*op*/, ErrorCode /*code*/, const std::string& /*message*/) {}
};

/// A remote procedure call as delivered to a client.
struct RpcCall {
    int sender = 0;  ///< actor number stamped by the server (the local actor for local runs)
    int viewId = 0;
    std::string method;
    std::vector<Value> args;
};

/// A networked object to create, as delivered to a client.
struct InstantiateCall {
    int sender = 0;
    int viewId = 0;
    std::string templateName;
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 4> rotation{1, 0, 0, 0};  ///< w, x, y, z
    bool roomObject = false;
    std::vector<Value> data;
};

/// Objects to remove: one view, every object of an actor, or all of them.
struct DestroyCall {
    int sender = 0;
    int viewId = 0;
    int actor = 0;
    bool all = false;
};

/// Receives RPCs, state streams and object life (the networked-view layer implements it).
class RpcHandler {
public:
    virtual ~RpcHandler() = default;
    virtual void OnRpc(const RpcCall& call) = 0;
    /// One view's state from a stream batch; by default handed to OnStream.
    virtual void OnStreamEntry(const StreamEntry& e) {
        OnStream(e.sender, e.viewId, Bytes(e.data.begin(), e.data.end()));
    }
    virtual void OnStream(int /*sender*/, int /*viewId*/, const Bytes& /*data*/) {}
    virtual void OnInstantiate(const InstantiateCall& /*call*/) {}
    virtual void OnDestroyObjects(const DestroyCall& /*call*/) {}
    /// The server refused an instantiation of this client (a view id clash).
    virtual void OnInstantiateRefused(int /*viewId*/, const std::string& /*why*/) {}
};

}  // namespace net
