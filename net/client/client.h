#pragma once
// The room-service client: one connection state machine (name server →
// region pings → master → lobby → room, and back), matchmaking, properties,
// RPCs and an offline mode with the same API. It owns no thread: call
// Service() once per frame (ClientSystem does it in the App's input phase);
// every callback runs inside Service().

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/client/callbacks.h"
#include "net/client/conditioned_transport.h"
#include "net/client/region_pinger.h"
#include "net/client/room_types.h"
#include "net/client/transport.h"
#include "net/protocol/message.h"

namespace net {

struct ClientSettings {
    std::string nameServerHost = "127.0.0.1";
    uint16_t nameServerPort = 5055;
    std::string appVersion;   ///< only clients of the same version meet
    std::string fixedRegion;  ///< connect to this region without pinging; empty = best
    /// With no fixed region: ping all regions and connect to the best one. When
    /// false the client stops at the region list / ping report and waits for
    /// ConnectToRegion().
    bool autoConnectBestRegion = true;
    int connectTimeoutMs = 10000;
    /// A create or join the server has not answered in this long fails with
    /// `ErrorCode::OperationTimeout` (0 = wait for ever).
    int joinTimeoutMs = 15000;
};

/// Where a client keeps the secret tokens of the seats it holds, so that a
/// player can return to a seat after the app itself went down. The game keeps
/// them in its preferences; without a store they live in memory only.
struct SeatTokenStore {
    std::function<void(const std::string& room, int64_t token)> save;
    std::function<std::optional<int64_t>(const std::string& room)> load;
    std::function<void(const std::string& room)> forget;
};

enum class ClientState {
    Disconnected,
    ConnectingToNameServer,  ///< includes authenticating there
    ConnectedToNameServer,   ///< region list received, pinging or waiting for a region choice
    ConnectingToMaster,      ///< includes authenticating there
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,  ///< a create/join request is out
    InRoom,
    Leaving,
    Disconnecting,
};

std::string_view ToString(ClientState s);

class Client {
public:
    /// `transportFactory` makes the link for each connection (tests wrap it).
    explicit Client(std::function<std::unique_ptr<Transport>()> transportFactory = MakeDefaultTransport);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Callbacks.
    /// Registers `target` for every callback interface it implements.
    template <class T>
    void AddCallbackTarget(T* target) {
        AddTargets(dynamic_cast<ConnectionCallbacks*>(target), dynamic_cast<LobbyCallbacks*>(target),
                   dynamic_cast<MatchmakingCallbacks*>(target), dynamic_cast<InRoomCallbacks*>(target));
    }
    template <class T>
    void RemoveCallbackTarget(T* target) {
        RemoveTargets(dynamic_cast<ConnectionCallbacks*>(target), dynamic_cast<LobbyCallbacks*>(target),
                      dynamic_cast<MatchmakingCallbacks*>(target), dynamic_cast<InRoomCallbacks*>(target));
    }
    void SetRpcHandler(RpcHandler* handler) { m_rpcHandler = handler; }
    /// Loads a scene on behalf of LoadLevel and the room's scene synchronisation.
    void SetSceneLoader(std::function<void(int)> load, std::function<int()> active = {});
    /// Keeps seat tokens beyond this process (see SeatTokenStore).
    void SetSeatTokenStore(SeatTokenStore store) { m_tokenStore = std::move(store); }
    bool automaticallySyncScene = false;

    // Identity (set before connecting; the nickname may change any time).
    void SetUserId(std::string id) { m_userId = std::move(id); }
    const std::string& UserId() const { return m_userId; }
    void SetNickname(std::string nick);
    const std::string& Nickname() const { return m_nickname; }

    // Connection.
    /// Connects to the name server; the region choice follows the settings.
    bool ConnectUsingSettings(const ClientSettings& settings);
    /// Pings the regions of the last region list (reported by OnRegionPingCompleted).
    bool PingRegions();
    /// Connects to a region's master server (from the name server or when disconnected).
    bool ConnectToRegion(const std::string& code);
    void Disconnect();
    /// After losing the connection in a room: connects to the same region again
    /// and returns to the seat held there (same actor number, properties and
    /// objects). Also works when already back on the master server. Answers
    /// false when there is nothing to rejoin or the client is busy; a refused
    /// rejoin (the seat expired) is reported by OnJoinRoomFailed and leaves the
    /// client on the master server.
    bool ReconnectAndRejoin();
    /// After losing the connection: connects to the last region's master server.
    bool ReconnectToMaster();
    /// The room ReconnectAndRejoin returns to (the last one joined).
    const std::string& LastRoomName() const { return m_lastRoom; }
    /// Pumps the connection and delivers callbacks. Call once per frame.
    void Service();
    /// Sends everything queued now instead of at the next Service().
    void SendAllOutgoingCommands();

    // Offline mode: the same API against a local room, no server.
    bool SetOfflineMode(bool offline);
    bool OfflineMode() const { return m_offline; }

    // Lobby and matchmaking.
    bool JoinLobby();
    bool LeaveLobby();
    bool CreateRoom(const std::string& name, const RoomOptions& options, const Table& properties = {});
    bool JoinRoom(const std::string& name);
    /// Returns to the seat held for this user id as an inactive player.
    bool RejoinRoom(const std::string& name);
    /// `maxPlayers` 0 matches any room.
    bool JoinRandomRoom(const Table& expected = {}, int maxPlayers = 0);
    bool JoinRandomOrCreateRoom(const Table& expected, int maxPlayers, const std::string& name,
                                const RoomOptions& options, const Table& properties = {});
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options,
                          const Table& properties = {});
    /// Leaves the room; `becomeInactive` keeps the seat for the room's player TTL.
    bool LeaveRoom(bool becomeInactive = true);

    // In the room.
    /// Changes reach every member (this client included) through the callbacks.
    /// With `expected`, the server applies the change only if those keys still
    /// hold exactly those values.
    bool SetRoomProperties(const Table& properties, const Table& expected = {});
    bool SetPlayerProperties(int actor, const Table& properties, const Table& expected = {});
    bool SetLocalPlayerProperties(const Table& properties) {
        return SetPlayerProperties(m_localActor, properties);
    }
    bool SetMasterClient(int actor);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetRoomMaxPlayers(int maxPlayers);
    bool SetRoomTtls(int playerTtlMs, int emptyRoomTtlMs);
    /// Master client: loads the scene here and makes every member follow.
    /// Elsewhere it only loads the scene locally.
    void LoadLevel(int sceneIndex);
    /// Calls `method` on view `viewId` of the target set. For All, AllBuffered
    /// and a master-client target that is this client, the local copy runs at
    /// once inside this call.
    bool Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<Value> args = {});
    /// Forgets buffered calls: of `actor` (0 = local player), or on `viewId` when given.
    bool RemoveBufferedRpcs(int actor = 0, int viewId = 0);
    /// Unreliable, sequenced state of a view for the other members.
    bool SendStream(int viewId, const Bytes& data);
    /// Several views' states in one message: request-form entries (see stream_batch.h).
    bool SendStreamBatch(const Bytes& entries);
    /// Asks the room to create a networked object on every other member, now and
    /// for later joiners. The caller creates its own copy. `call.sender` is ignored.
    bool Instantiate(const InstantiateCall& call);
    /// Removes one object, every object of `actor`, or (master client) every object
    /// on the other members. The caller removes its own copies.
    bool DestroyObject(int viewId);
    bool DestroyPlayerObjects(int actor);
    bool DestroyAllObjects();

    // Time.
    /// The server's clock in milliseconds, estimated from pings (the local
    /// clock until the first answer, and offline).
    int64_t ServerTimeMs() const;
    bool ServerTimeSynced() const { return m_timeSynced; }

    // Test conditions.
    /// Drops, delays, reorders or cuts traffic of this and later connections.
    void SetNetworkConditions(const NetworkConditions& conditions);
    NetworkConditions CurrentNetworkConditions() const {
        return m_conditions ? *m_conditions : NetworkConditions{};
    }

    // Queries.
    ClientState State() const { return m_state; }
    bool IsConnected() const { return m_state != ClientState::Disconnected; }
    /// Connected to a master server (or offline) and ready for operations.
    bool IsConnectedAndReady() const;
    bool InLobby() const { return m_state == ClientState::InLobby; }
    bool InRoom() const { return m_state == ClientState::InRoom; }
    const Room* CurrentRoom() const { return InRoom() ? &m_room : nullptr; }
    const Player* LocalPlayer() const;
    int LocalActor() const { return m_localActor; }
    /// Actor whose write caused the property change being reported (0 when unknown).
    int PropertiesSender() const { return m_propertiesSender; }
    bool IsMasterClient() const { return InRoom() && m_room.masterClientId == m_localActor; }
    /// Round trip to the connected server in milliseconds, measured every two
    /// seconds while connected (ENet's own estimate before the first answer).
    int Ping() const;
    /// Traffic of the current connection (zero when none).
    TransportStats LinkStats() const {
        return m_transport ? m_transport->Stats() : TransportStats{};
    }
    /// The lobby's current room list by name (kept up to date from the deltas).
    const std::map<std::string, RoomInfo>& RoomList() const { return m_roomList; }
    int PlayersOnline() const { return m_playersOnline; }
    int RoomCount() const { return m_roomCount; }
    const std::vector<Region>& Regions() const { return m_regions; }
    const std::string& CurrentRegion() const { return m_region; }
    DisconnectCause LastDisconnectCause() const { return m_cause; }

private:
    enum class Pending { None, Create, Join, JoinRandom };

    void AddTargets(ConnectionCallbacks*, LobbyCallbacks*, MatchmakingCallbacks*, InRoomCallbacks*);
    void RemoveTargets(ConnectionCallbacks*, LobbyCallbacks*, MatchmakingCallbacks*, InRoomCallbacks*);
    template <class I, class F>
    void Notify(std::vector<I*>& list, F&& f) {
        // A callback may add or remove targets: walk a copy, skip removed ones.
        auto copy = list;
        for (I* t : copy)
            if (std::find(list.begin(), list.end(), t) != list.end()) f(*t);
    }

    void SetState(ClientState s);
    bool Ready(const char* what) const;
    bool RequireRoom(const char* what) const;
    bool SendRequest(OpCode op, Params params, uint8_t channel = kChannelReliable, bool reliable = true);
    void ConnectTo(const std::string& host, uint16_t port, bool nameServer);
    void OnTransportEvent(TransportEvent& ev);
    void OnFrameResponse(const Response& r);
    void OnFrameEvent(const EventMessage& e);
    void OnAuthenticated(const Response& r);
    void OnJoinResponse(const Response& r);
    /// Reconnects to the node a RoomElsewhere answer names and asks again; false when it cannot.
    bool FollowToNode(const Response& r);
    void OnRoomList(const EventMessage& e);
    void OnRoomListDelta(const EventMessage& e);
    void HandleDisconnected(uint32_t data);
    void ApplyPlayerTable(const Table& t, Player& p);
    void SyncScene();
    void RunRpcLocally(int viewId, const std::string& method, const std::vector<Value>& args);
    void OnObjectEvent(const EventMessage& e, int sender);
    void SendPing();
    void OnPingResponse(const Response& r);
    bool SetRoomOption(RoomOptionKey key, Value v);

    // Offline (client_offline.cpp).
    void OfflineEnterRoom(const std::string& name, const RoomOptions& options, const Table& props,
                          bool created);
    void OfflineSetProperties(int actor, const Table& props, const Table& expected);
    void Defer(std::function<void()> f) { m_deferred.push_back(std::move(f)); }

    std::function<std::unique_ptr<Transport>()> m_transportFactory;
    std::unique_ptr<Transport> m_transport;
    ClientSettings m_settings;
    ClientState m_state = ClientState::Disconnected;
    bool m_onNameServer = false;
    bool m_authenticated = false;
    bool m_offline = false;
    bool m_disconnectRequested = false;
    bool m_lobbyBeforeJoin = false;
    Pending m_pending = Pending::None;
    std::string m_pendingRoom;
    std::string m_userId, m_nickname, m_region;
    std::vector<Region> m_regions;
    RegionPinger m_pinger;
    bool m_pinging = false;
    DisconnectCause m_cause = DisconnectCause::None;
    Room m_room;
    int m_localActor = 0;
    int m_propertiesSender = 0;
    std::map<std::string, RoomInfo> m_roomList;
    std::map<std::string, int64_t> m_seatTokens;  ///< per room: the secret that lets us rejoin
    SeatTokenStore m_tokenStore;
    int64_t m_joinStartedMs = 0;
    int m_abandonedJoins = 0;  ///< joins that timed out and may still be answered
    int m_quietLeaves = 0;     ///< leaves of rooms entered after a time-out
    int m_playersOnline = 0, m_roomCount = 0;
    RpcHandler* m_rpcHandler = nullptr;
    std::function<void(int)> m_sceneLoad;
    std::function<int()> m_sceneActive;
    int m_loadedScene = -1;
    int64_t m_lastPingSentMs = 0;
    int m_rttMs = -1;
    int64_t m_serverOffsetMs = 0;
    std::deque<std::function<void()>> m_deferred;
    std::vector<ConnectionCallbacks*> m_connection;
    std::vector<LobbyCallbacks*> m_lobby;
    std::vector<MatchmakingCallbacks*> m_matchmaking;
    std::vector<InRoomCallbacks*> m_inRoom;
    std::shared_ptr<NetworkConditions> m_conditions;
    std::string m_lastRoom;
    bool m_rejoinOnConnect = false;
    // A join answered "the room is on another node": the request is sent again there, once.
    Params m_lastJoinParams;
    std::optional<Params> m_joinOnConnect;
    bool m_followedToNode = false;
    bool m_timeSynced = false;
    int m_bestRttMs = 0;
    int m_pings = 0;
};

}  // namespace net
