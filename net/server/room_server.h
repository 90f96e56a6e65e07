#pragma once
// The room server: a name server (region list, ping) and one master server
// per region (lobby, room lists, matchmaking, rooms), each on its own ENet
// host, all serviced by one loop. Tests and the embedded server start it on
// 127.0.0.1 with ephemeral ports; apps/room-server wraps it with flags.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/result.h"
#include "net/protocol/message.h"
#include "net/server/directory_link.h"
#include "net/server/host_slots.h"
#include "net/server/room.h"
#include "net/server/server_config.h"
#include "net/server/server_metrics.h"
#include "net/websocket/ws_io.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace net {

/// Why the server closed a connection; sent as the ENet disconnect data.
enum class DisconnectReason : uint32_t {
    None = 0,
    ServerShutdown = 1,
    ProtocolMismatch = 2,
    Malformed = 3,
    RateLimited = 4,
    MessageTooLarge = 5,
    ServerFull = 6,
    ClientRequest = 7,
    AuthenticationTimeout = 8,
    SendQueueFull = 9,          ///< too far behind reading what it was sent
    Idle = 10,                  ///< authenticated but silent for too long
    TooManyFromAddress = 11,    ///< the address holds as many connections as it may
    Kicked = 12,                ///< by the operator (admin page)
};

struct PeerState {
    uint64_t id = 0;
    ENetPeer* peer = nullptr;
    uint64_t ws = 0;  ///< WebSocket connection of a browser peer (then `peer` is null)
    bool helloSeen = false;  ///< WebSocket: the connect word arrived
    int region = -1;  ///< -1 on the name server
    bool authenticated = false;
    std::string appVersion, userId, nickname;
    bool inLobby = false;
    GameRoom* room = nullptr;
    int actor = 0;
    double tokens = 0;
    double byteTokens = 0;
    int64_t lastRefillMs = 0;
    int malformed = 0;
    int64_t connectedMs = 0;
    int64_t lastReceiveMs = 0;
    uint32_t address = 0;  ///< IPv4, network order
    uint32_t messagesBeforeAuth = 0;
    uint64_t bytesBeforeAuth = 0;
    double createTokens = 0;  ///< rooms it may still create (refilled per minute)
    int64_t lastCreateRefillMs = 0;
};

/// Counters for logs, tests and the benchmark.
struct ServerStats {
    uint64_t received = 0;
    uint64_t sent = 0;  ///< packets queued to peers (a fan-out counts each peer)
    uint64_t droppedPeers = 0;
    uint64_t malformed = 0;
    uint64_t droppedSends = 0;  ///< frames never sent (too large or refused by the link), each logged
    uint64_t bytesIn = 0, bytesOut = 0;
    std::array<uint64_t, kDropReasonCount> drops{};  ///< by DisconnectReason, refusals included
    TickHistogram ticks;
};

class RoomServer {
public:
    explicit RoomServer(ServerConfig config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    /// Binds every host. Fails when a port is taken or ENet cannot start.
    engine::Result<bool> Start();
    /// One round: waits up to `timeoutMs` for traffic, handles everything that
    /// arrived, runs timers (`nowMs` is the caller's monotonic clock) and flushes.
    void Step(int64_t nowMs, int timeoutMs);
    /// Steps until `stop` becomes true, then shuts down gracefully.
    void Run(const std::atomic<bool>& stop);
    /// Disconnects every peer (telling them why) and releases the hosts.
    void Shutdown();

    uint16_t NameServerPort() const { return m_nameServerPort; }
    uint16_t RegionPort(size_t i) const { return m_regions[i].port; }
    const ServerConfig& Config() const { return m_config; }
    const ServerStats& Stats() const { return m_stats; }
    /// The latest published snapshot; safe from any thread (null before Start).
    std::shared_ptr<const MetricsSnapshot> Metrics() const;

    /// Stops taking new rooms and players: peers outside a room are told the
    /// server is shutting down and disconnected; rooms in play run on, and
    /// their players may still rejoin their seats.
    void BeginDrain();
    bool Draining() const { return m_draining; }
    /// True once no room holds a connected player.
    bool Drained() const;

    /// Queues `task` for the server thread's next round (any thread may call).
    void Enqueue(std::function<void()> task);
    // Operator actions (admin_ops.cpp), on the server thread only.
    /// Regions, rooms and their players as one JSON object.
    std::string AdminStateJson() const;
    /// Removes every connection of `userId` in `region` from its room (no seat
    /// is kept) and disconnects it; answers how many.
    int Kick(const std::string& region, const std::string& userId);
    /// Closes a room: its members are disconnected and its seats dropped.
    bool CloseRoom(const std::string& region, const std::string& version, const std::string& name);

    static int64_t NowMs();
    static int64_t NowUs();

private:
    struct Space {  ///< rooms and lobby of one application version in one region
        std::map<std::string, std::unique_ptr<GameRoom>> rooms;
        std::set<PeerState*> lobby;
        std::set<PeerState*> members;  ///< every authenticated peer of this version
        int lastStatsPlayers = -1, lastStatsRooms = -1;
    };
    struct Region {
        std::string code;
        uint16_t port = 0;
        ENetHost* host = nullptr;
        HostSlots slots;
        std::map<std::string, Space> spaces;
    };

    // Transport (room_server.cpp).
    void HandleConnect(ENetPeer* peer, int region, uint32_t data);
    void HandleDisconnect(ENetPeer* peer);
    void HandlePacket(ENetPeer* peer, ENetPacket* packet, uint8_t channel);
    /// One message of either kind of peer: limits, decoding, dispatch.
    void HandleMessage(PeerState& p, std::span<const uint8_t> raw, uint8_t channel);
    /// Forgets a peer that has gone: its room seat, lobby and space membership.
    void ForgetPeer(PeerState& p);
    // Browser peers (room_server_ws.cpp): WebSockets on the same port numbers over TCP.
    void StartWebSockets();
    void PollWebSockets(int64_t nowMs);
    void OnWebSocketEvent(wsio::Event& ev);
    /// Forgets a browser peer and gives its address slot back.
    void ForgetWebSocketPeer(uint64_t conn);
    void Drop(PeerState& p, DisconnectReason reason, std::string_view why);
    bool TakeToken(PeerState& p, size_t bytes, std::string& why);
    /// Sends one frame; a frame over the send limit or refused by the link is
    /// dropped with a logged reason (`what` names it) and answers false.
    bool Send(PeerState& p, const Bytes& frame, uint8_t channel = 0, bool reliable = true,
              std::string_view what = "");
    bool SendPacket(PeerState& p, ENetPacket* packet, uint8_t channel, std::string_view what);
    void LogDroppedSend(const PeerState* p, size_t bytes, std::string_view what, std::string_view why);
    /// A reliable packet held by the server (a buffered call) until the last holder lets go.
    static std::shared_ptr<ENetPacket> HeldPacket(const Bytes& frame);
    /// Bytes queued to a peer that it has not acknowledged yet.
    static uint64_t QueuedBytes(const ENetPeer* peer);
    void Reply(PeerState& p, OpCode op, ErrorCode code, std::string message, Params params = {});
    /// Sends one frame to every active actor of `room` except `except` (0 = none).
    void Broadcast(GameRoom& room, const Bytes& frame, int except, uint8_t channel = 0,
                   bool reliable = true);
    void Log(bool warn, std::string_view event, std::string_view detail, const PeerState* p);
    void PublishMetrics();
    /// Refuses what a draining server no longer takes; answers true when refused.
    bool RefuseWhileDraining(PeerState& p, OpCode op);

    // Name server and master (lobby.cpp).
    void Dispatch(PeerState& p, Request& req, std::span<const uint8_t> raw, uint8_t channel);
    void OnAuthenticate(PeerState& p, const Request& req);
    void OnGetRegions(PeerState& p);
    void OnJoinLobby(PeerState& p);
    void OnCreateRoom(PeerState& p, const Request& req);
    void OnJoinRoom(PeerState& p, const Request& req);
    void OnJoinRandom(PeerState& p, const Request& req);
    GameRoom* CreateRoom(PeerState& p, OpCode op, const std::string& name, const Request& req);
    void EnterRoom(PeerState& p, OpCode op, GameRoom& room, Actor* rejoining);
    void SendLobbyUpdates(int64_t nowMs);
    /// Room entries as one or more list events, each within the send limit; the
    /// first carries `full` (clients merge the rest as deltas).
    /// `deltas`: the values are room-list deltas (EventCode::RoomListDelta), not whole entries.
    std::vector<Bytes> RoomListFrames(std::vector<Value> entries, bool full, bool deltas = false) const;
    /// The answer about a seat held for a player who asks without its token.
    std::string HeldSeatMessage(const GameRoom& room, const Actor& seat) const;
    /// What a join answer of `room` would take, roughly, with `room`'s current state.
    size_t JoinAnswerBytes(const GameRoom& room) const;
    /// Checks a property write against what joiners can decode and receive; `why` says no.
    bool StorableProperties(const GameRoom& room, const Table& merged, const Table* current,
                            std::string& why) const;
    void SendStats(Space& s, bool force);
    Space& SpaceOf(PeerState& p);
    std::string UniqueRoomName(Space& s);

    // In-room operations (room_ops.cpp).
    void OnLeaveRoom(PeerState& p, const Request& req);
    void LeaveRoom(PeerState& p, bool becomeInactive, int64_t nowMs);
    void RemoveActor(GameRoom& room, int actor);
    void OnSetProperties(PeerState& p, const Request& req);
    void OnSetRoomOptions(PeerState& p, const Request& req);
    void OnSetMasterClient(PeerState& p, const Request& req);
    void OnSetNickname(PeerState& p, const Request& req);
    void OnLoadScene(PeerState& p, const Request& req);
    void OnRpc(PeerState& p, const Request& req, std::span<const uint8_t> raw);
    void OnRemoveBuffered(PeerState& p, const Request& req);
    /// Why a call of `bytes` from `sender` cannot be kept for joiners; empty when it can.
    std::string BufferRefusal(const GameRoom& room, int sender, size_t bytes) const;
    void Buffer(GameRoom& room, BufferedCall call);
    void OnStream(PeerState& p, const Request& req);
    void OnInstantiate(PeerState& p, const Request& req, std::span<const uint8_t> raw);
    void OnDestroy(PeerState& p, const Request& req);
    /// Removes `actor`'s objects and tells the members other than `except`.
    void DestroyObjectsOf(GameRoom& room, int actor, int except);
    /// Sends every pending stream batch.
    void FlushStreams();
    void FlushStreams(GameRoom& room);
    void EnsureMaster(GameRoom& room);
    /// Forgets a room's seats, calls and objects; the lobby hears it is gone.
    void RemoveRoom(GameRoom& room);
    void RunQueuedTasks();
    void RunRoomTimers(int64_t nowMs);
    /// Has the room timers look at `room` (a seat may expire or it may be empty).
    void WatchTimers(GameRoom& room) { m_timedRooms.insert(&room); }
    /// Waits up to `us` microseconds for a datagram on any host; answers which
    /// have one (bit 0 the name server, bit 1 + i region i), 0 after the time-out.
    uint64_t WaitForTraffic(int64_t us) const;
    /// Drops connections that never authenticated or fell silent (they would
    /// hold a slot for ever) and readers too far behind.
    void DropIdlePeers(int64_t nowMs);
    /// Event frame of a relayed request: its parameters plus the stamped sender.
    static Bytes RelayFrame(EventCode code, std::span<const uint8_t> raw, int sender);

    // One node of several (room_directory.cpp).
    std::string ClientHost() const;  ///< the host clients are told to use
    void StartDirectory();
    void StepDirectory(int64_t nowMs);
    /// Adds the other nodes' rooms of a space: all of them, or what changed (`delta`).
    void AddDirectoryEntries(const Region& region, const std::string& version, const Space& s, bool delta,
                             std::vector<Value>& entries);
    /// "host:port" of the other node holding room `name` in `p`'s region and version; empty: none.
    std::string NodeHolding(const PeerState& p, const std::string& name) const;
    /// Answers a join for a room another node holds with that node's address.
    bool RedirectToNode(PeerState& p, OpCode op, const std::string& name);
    /// Region code -> "host:port" of the node the name server sends players to.
    std::vector<std::pair<std::string, std::string>> RegionAddresses();

    ServerConfig m_config;
    DecodeLimits m_decodeLimits;
    ENetHost* m_nameHost = nullptr;
    HostSlots m_nameSlots;
    uint16_t m_nameServerPort = 0;
    std::vector<Region> m_regions;
    std::map<ENetPeer*, std::unique_ptr<PeerState>> m_peers;
    std::unique_ptr<wsio::Server> m_ws;
    std::map<uint64_t, std::unique_ptr<PeerState>> m_wsPeers;  ///< by connection
    int64_t m_lastWsPingMs = 0;
    uint64_t m_nextPeerId = 1;
    uint64_t m_nextRoomSeq = 1;
    int64_t m_now = 0;
    int64_t m_lastFullServiceMs = 0;
    int64_t m_lastLobbyMs = 0, m_lastStatsMs = 0, m_lastIdleCheckMs = 0, m_lastTimersMs = 0;
    std::set<GameRoom*> m_streamRooms;  ///< rooms holding states for the next batch
    int64_t m_streamsSinceUs = -1;     ///< when the oldest of those states arrived
    std::set<GameRoom*> m_timedRooms;  ///< rooms with seats to expire or no active player
    std::map<std::pair<int, uint32_t>, uint32_t> m_peersByAddress;  ///< (host, address) -> connections
    std::mt19937_64 m_random;
    ServerStats m_stats;
    bool m_started = false;
    bool m_draining = false;
    int64_t m_lastPublishMs = 0;
    mutable std::mutex m_metricsMutex;
    std::mutex m_tasksMutex;
    std::vector<std::function<void()>> m_tasks;
    std::shared_ptr<const MetricsSnapshot> m_metrics;
    std::unique_ptr<DirectoryLink> m_directory;  ///< null: a single node
};

}  // namespace net
