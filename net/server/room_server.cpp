// Transport side of the room server: hosts, the service loop, per-peer limits
// and sending. Operation handling lives in lobby.cpp and room_ops.cpp.
#include "net/server/room_server.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/core/log.h"
#include "net/protocol/websocket_framing.h"

namespace net {
namespace {

// Raw UDP ping served on every host before ENet sees the datagram:
// "RSPG" + 8 bytes nonce is answered with "RSPO" + the same nonce.
constexpr uint8_t kPingMagic[4] = {'R', 'S', 'P', 'G'};
constexpr uint8_t kPongMagic[4] = {'R', 'S', 'P', 'O'};

// Answers a ping that needs no connection. The 12 bytes are the 4-byte tag and the 8-byte nonce.
// Anything else returns 0 and goes on to ENet's own handling, while 1 tells ENet that the datagram
// has been dealt with.
int ENET_CALLBACK PingIntercept(ENetHost* host, ENetEvent*) {
    if (host->receivedDataLength != 12 || std::memcmp(host->receivedData, kPingMagic, 4) != 0)
        return 0;
    uint8_t reply[12];
    std::memcpy(reply, kPongMagic, 4);
    std::memcpy(reply + 4, host->receivedData + 4, 8);
    ENetBuffer buf;
    buf.data = reply;
    buf.dataLength = sizeof reply;
    enet_socket_send(host->socket, &host->receivedAddress, &buf, 1);
    return 1;
}

void InitEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

// Makes text fit inside a JSON string. Quotes and backslashes get a backslash, and control
// characters become numeric escapes, so a newline (10) is written with the hex digits 000a. Bytes
// from 0x80 up pass unchanged, which keeps UTF-8 text whole.
std::string JsonEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<int>(c));
        } else {
            out += c;
        }
    }
    return out;
}

// Opens one ENet host and sets its socket and packet limits. On failure it returns null with err
// filled in and leaves boundPort alone. The caller owns the host and must destroy it.
ENetHost* CreateHost(const std::string& bind, uint16_t port, const ServerLimits& lim,
                     uint16_t& boundPort, std::string& err) {
    const uint32_t maxPeers = lim.maxPeersPerHost;
    ENetAddress addr{};
    if (bind.empty() || bind == "0.0.0.0") {
        addr.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&addr, bind.c_str()) != 0) {
        err = fmt::format("bad bind address '{}'", bind);
        return nullptr;
    }
    addr.port = port;
    ENetHost* h = enet_host_create(&addr, maxPeers, kChannelCount, 0, 0);
    if (!h) {
        err = fmt::format("cannot bind {}:{}", bind, port);
        return nullptr;
    }
    h->intercept = PingIntercept;
    // Every client of the host shares its one socket: room for a few tens of
    // milliseconds of datagrams, so a long pass or a descheduled thread costs
    // latency rather than drops (the kernel caps it at net.core.rmem_max).
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    // ENet discards larger packets silently; above our own limit but below this
    // one the peer is dropped with a logged reason. What we send stays within
    // maxSendBytes, so that bounds the other direction.
    h->maximumPacketSize =
        std::max<size_t>({size_t(lim.maxMessageBytes) * 4, size_t(lim.maxSendBytes), 64 * 1024});
    // Fragments of one peer's unfinished packets: never more than a few messages.
    h->maximumWaitingData = std::max<size_t>(size_t(lim.maxMessageBytes) * 8, 256 * 1024);
    // The socket is asked for its port because a configured port of 0 lets the system choose one.
    ENetAddress actual{};
    enet_socket_get_address(h->socket, &actual);
    boundPort = actual.port;
    return h;
}

}  // namespace

RoomServer::RoomServer(ServerConfig config)
    : m_config(std::move(config)), m_random(std::random_device{}()) {
    // A join answer lists every live object and every seat: neither may grow
    // past what a client decodes in one array.
    auto& lim = m_config.limits;
    const auto clientMax = ClientDecodeLimits().maxCollectionCount;
    lim.maxObjectsPerRoom = std::min(lim.maxObjectsPerRoom, clientMax);
    lim.maxPlayersPerRoom = std::min(lim.maxPlayersPerRoom, int(clientMax));
    m_decodeLimits.maxTableEntries = m_config.limits.maxTableEntries;
    // A string cannot be longer than the message that carries it, so the message limit serves here
    // too.
    m_decodeLimits.maxStringBytes = m_config.limits.maxMessageBytes;
}

RoomServer::~RoomServer() { Shutdown(); }

// The steady clock does not jump when the system time is set, so timeouts measured with it hold.
// Its values are useful only as differences.
int64_t RoomServer::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RoomServer::NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Opens the name server host, then one host per region, and only then marks the server as started.
// After an error from a failed bind or missing regions, no host is left open.
engine::Result<bool> RoomServer::Start() {
    if (m_started) return engine::Error{"already started"};
    InitEnetOnce();
    if (m_config.regions.empty()) return engine::Error{"no regions configured"};
    std::string err;
    const auto& lim = m_config.limits;
    m_nameHost = CreateHost(m_config.bindAddress, m_config.nameServerPort, lim, m_nameServerPort, err);
    if (!m_nameHost) return engine::Error{"name server: " + err};
    m_nameSlots = HostSlots(m_nameHost, m_config.hostFreeSlots);
    for (const auto& rc : m_config.regions) {
        Region r;
        r.code = rc.code;
        r.host = CreateHost(m_config.bindAddress, rc.port, lim, r.port, err);
        if (!r.host) {
            // The regions opened so far are in m_regions and the name host is set, so Shutdown
            // finds and destroys them. m_started is still false, so no stop is logged.
            Shutdown();
            return engine::Error{"region " + rc.code + ": " + err};
        }
        r.slots = HostSlots(r.host, m_config.hostFreeSlots);
        m_regions.push_back(std::move(r));
    }
    m_started = true;
    m_now = NowMs();
    StartWebSockets();
    m_lastLobbyMs = m_lastStatsMs = m_now;
    StartDirectory();
    std::string regions;
    for (const auto& r : m_regions) regions += fmt::format(" {}:{}", r.code, r.port);
    Log(false, "started", fmt::format("name server {}:{} regions{}", m_config.bindAddress,
                                      m_nameServerPort, regions),
        nullptr);
    PublishMetrics();
    return true;
}

// The order matters: peers are told first, then the sets of raw room pointers are cleared, then
// the hosts are destroyed, and the regions with their rooms go last. With no host open it returns
// early, so the destructor may call it again after Run.
void RoomServer::Shutdown() {
    if (!m_nameHost && m_regions.empty()) return;
    std::vector<ENetHost*> hosts;
    if (m_nameHost) hosts.push_back(m_nameHost);
    for (auto& r : m_regions)
        if (r.host) hosts.push_back(r.host);
    for (auto& [peer, st] : m_peers) enet_peer_disconnect(peer, uint32_t(DisconnectReason::ServerShutdown));
    // Give the disconnects a moment to leave; peers time out on their own otherwise.
    for (ENetHost* h : hosts) enet_host_flush(h);
    // At most 10 rounds with a 5 ms pause, about 50 ms in all, and fewer once every ENet peer has
    // confirmed.
    for (int i = 0; i < 10 && !m_peers.empty(); ++i) {
        for (ENetHost* h : hosts) {
            ENetEvent ev;
            while (enet_host_service(h, &ev, 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) m_peers.erase(ev.peer);
            }
        }
        struct timespec ts {0, 5'000'000};
        nanosleep(&ts, nullptr);
    }
    m_peers.clear();
    // The goodbyes need m_ws, so they go out before it closes its connections and is reset.
    for (auto& [id, st] : m_wsPeers)
        Send(*st, ws::Goodbye(uint32_t(DisconnectReason::ServerShutdown)), ws::kGoodbyeChannel);
    if (m_ws) m_ws->CloseAll();
    m_ws.reset();
    m_wsPeers.clear();
    m_peersByAddress.clear();
    m_streamRooms.clear();
    m_directory.reset();  // leaves the directory at once
    m_streamsSinceUs = -1;
    m_timedRooms.clear();
    m_nameSlots.Restore();
    for (auto& r : m_regions) r.slots.Restore();
    for (ENetHost* h : hosts) enet_host_destroy(h);
    m_nameHost = nullptr;
    m_nameSlots = HostSlots();
    m_regions.clear();
    if (m_started) Log(false, "stopped", "", nullptr);
    m_started = false;
    PublishMetrics();
}

// Serves on the calling thread and shuts down there too. The flag is read between steps, so a stop
// takes effect after the current one. Relaxed order is enough because no other data is handed over
// through the flag.
void RoomServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_relaxed)) Step(NowMs(), 5);
    Shutdown();
}

// The lock covers only the copying of a pointer. The snapshot is const, and PublishMetrics
// replaces it instead of changing it, so a reader on another thread can go on using the one it
// got.
std::shared_ptr<const MetricsSnapshot> RoomServer::Metrics() const {
    std::lock_guard lock(m_metricsMutex);
    return m_metrics;
}

// Gathers the numbers into a new object without the lock and takes the lock only to swap the
// pointer, so readers hardly hold up the server. Rooms that RemoveRoom has flagged are not
// counted.
void RoomServer::PublishMetrics() {
    auto m = std::make_shared<MetricsSnapshot>();
    m->publishedMs = m_lastPublishMs = NowMs();
    m->started = m_started;
    m->draining = m_draining;
    m->peers = m_peers.size();
    for (const auto& r : m_regions) {
        RegionMetrics rm;
        rm.code = r.code;
        for (const auto& [version, space] : r.spaces) {
            for (const auto& [name, room] : space.rooms) rm.rooms += room->removed ? 0 : 1;
            rm.players += space.members.size();
            rm.lobby += space.lobby.size();
            for (const PeerState* p : space.members) rm.inRooms += p->room ? 1 : 0;
        }
        m->regions.push_back(std::move(rm));
    }
    m->messagesIn = m_stats.received;
    m->messagesOut = m_stats.sent;
    m->bytesIn = m_stats.bytesIn;
    m->bytesOut = m_stats.bytesOut;
    m->malformed = m_stats.malformed;
    m->droppedSends = m_stats.droppedSends;
    m->drops = m_stats.drops;
    m->ticks = m_stats.ticks;
    std::lock_guard lock(m_metricsMutex);
    m_metrics = std::move(m);
}

// Sends away the ENet peers outside a room, while members of a room play on. A second call, or one
// on a server that is not running, does nothing.
void RoomServer::BeginDrain() {
    if (m_draining || !m_started) return;
    m_draining = true;
    std::vector<PeerState*> outside;
    size_t rooms = 0;
    for (auto& [peer, st] : m_peers)
        if (!st->room) outside.push_back(st.get());
    for (const auto& r : m_regions)
        for (const auto& [v, s] : r.spaces) rooms += s.rooms.size();
    Log(false, "draining",
        fmt::format("no new rooms; telling {} peers outside a room; {} rooms play on", outside.size(), rooms),
        nullptr);
    for (PeerState* p : outside) {
        ++m_stats.drops[size_t(DisconnectReason::ServerShutdown)];
        // This form lets ENet deliver what is already queued for the peer before it disconnects.
        enet_peer_disconnect_later(p->peer, uint32_t(DisconnectReason::ServerShutdown));
    }
    PublishMetrics();
}

// True once no seat in any room has a connection. Seats held for absent players do not count, nor
// do peers outside a room.
bool RoomServer::Drained() const {
    for (const auto& r : m_regions)
        for (const auto& [v, s] : r.spaces)
            for (const auto& [name, room] : s.rooms)
                for (const auto& [nr, a] : room->actors)
                    if (a.peer) return false;
    return true;
}

// True means the request has already been answered with a refusal, so the caller must stop
// handling it.
bool RoomServer::RefuseWhileDraining(PeerState& p, OpCode op) {
    if (!m_draining) return false;
    Reply(p, op, ErrorCode::ServerFull, "The server is shutting down: try again to reach another one");
    return true;
}

// Admits or refuses a new ENet connection. region is the index into m_regions, or negative for the
// name server, and data is the number the client passed when connecting. A refused peer gets no
// PeerState and its data pointer stays null, so HandlePacket and HandleDisconnect ignore it and
// the address count is not lowered for it.
void RoomServer::HandleConnect(ENetPeer* peer, int region, uint32_t data) {
    if (data != kProtocolVersion) {
        char ip[64] = "?";
        enet_address_get_host_ip(&peer->address, ip, sizeof ip);
        Log(true, "refused", fmt::format("{}: protocol version {:#x}, expected {:#x}", ip, data,
                                         kProtocolVersion),
            nullptr);
        ++m_stats.drops[size_t(DisconnectReason::ProtocolMismatch)];
        enet_peer_disconnect(peer, uint32_t(DisconnectReason::ProtocolMismatch));
        return;
    }
    const auto& lim = m_config.limits;
    // The limit holds per host: one address may reach it on the name server and again in each
    // region. The client's port is not part of the key.
    auto addressKey = std::make_pair(region, peer->address.host);
    uint32_t& fromAddress = m_peersByAddress[addressKey];
    if (lim.maxPeersPerAddress > 0 && fromAddress >= lim.maxPeersPerAddress) {
        char ip[64] = "?";
        enet_address_get_host_ip(&peer->address, ip, sizeof ip);
        Log(true, "refused", fmt::format("{}: already {} connections from this address", ip,
                                         fromAddress),
            nullptr);
        ++m_stats.drops[size_t(DisconnectReason::TooManyFromAddress)];
        enet_peer_disconnect(peer, uint32_t(DisconnectReason::TooManyFromAddress));
        return;
    }
    ++fromAddress;
    auto st = std::make_unique<PeerState>();
    st->id = m_nextPeerId++;
    st->peer = peer;
    st->region = region;
    st->address = peer->address.host;
    st->tokens = lim.messageBurst;
    st->byteTokens = lim.byteBurst;
    st->createTokens = lim.roomCreatesPerMinute;
    st->lastRefillMs = st->lastCreateRefillMs = m_now;
    st->connectedMs = st->lastReceiveMs = m_now;
    // ENet carries a raw pointer to the state, which m_peers owns through a unique_ptr, so the
    // address stays the same when the map rearranges its entries.
    peer->data = st.get();
    // A setting of 10000 gives ENet a minimum of 5000 ms and a maximum of 10000 ms; anything below
    // 200 is raised to 200. The 0 keeps ENet's default for its timeout limit.
    auto timeout = uint32_t(std::max(200, m_config.peerTimeoutMs));
    enet_peer_timeout(peer, 0, timeout / 2, timeout);
    Log(false, "connected", region < 0 ? "name server" : m_regions[size_t(region)].code, st.get());
    m_peers[peer] = std::move(st);
}

// The data pointer is cleared first, so if Drop has already run this, a later disconnect event for
// the same peer finds null and stops. The state is destroyed by the last line, after its room and
// its address count have been dealt with.
void RoomServer::HandleDisconnect(ENetPeer* peer) {
    auto* p = static_cast<PeerState*>(peer->data);
    peer->data = nullptr;
    if (!p) return;
    ForgetPeer(*p);
    if (auto it = m_peersByAddress.find({p->region, p->address}); it != m_peersByAddress.end())
        if (--it->second == 0) m_peersByAddress.erase(it);
    m_peers.erase(peer);
}

void RoomServer::ForgetPeer(PeerState& p) {
    Log(false, "disconnected", "", &p);
    // Passing true asks for the seat to be held, so a lost connection does not cost the player its
    // place where the room's options allow that.
    if (p.room) LeaveRoom(p, true, m_now);
    if (p.region >= 0 && p.authenticated) {
        Space& s = SpaceOf(p);
        s.lobby.erase(&p);
        s.members.erase(&p);
    }
}

// Does its work at most every 500 ms. Peers are collected first and dropped afterwards, because
// Drop erases them from the maps being walked. The else-if chains list a peer at most once, so no
// pointer is used after its peer is gone.
void RoomServer::DropIdlePeers(int64_t nowMs) {
    if (nowMs - m_lastIdleCheckMs < 500) return;
    m_lastIdleCheckMs = nowMs;
    const auto& lim = m_config.limits;
    std::vector<std::pair<PeerState*, DisconnectReason>> drop;
    for (auto& [peer, st] : m_peers) {
        if (!st->authenticated && nowMs - st->connectedMs >= lim.authenticateWithinMs)
            drop.emplace_back(st.get(), DisconnectReason::AuthenticationTimeout);
        else if (st->authenticated && lim.idleTimeoutMs > 0 &&
                 nowMs - st->lastReceiveMs >= lim.idleTimeoutMs)
            drop.emplace_back(st.get(), DisconnectReason::Idle);
        else if (QueuedBytes(peer) > lim.maxQueuedBytesPerPeer)
            drop.emplace_back(st.get(), DisconnectReason::SendQueueFull);
    }
    // Browser peers: the same deadlines; a stalled socket is closed by its overdue pong.
    for (auto& [conn, st] : m_wsPeers) {
        if (!st->authenticated && nowMs - st->connectedMs >= lim.authenticateWithinMs)
            drop.emplace_back(st.get(), DisconnectReason::AuthenticationTimeout);
        else if (st->authenticated && lim.idleTimeoutMs > 0 &&
                 nowMs - st->lastReceiveMs >= lim.idleTimeoutMs)
            drop.emplace_back(st.get(), DisconnectReason::Idle);
    }
    for (auto [p, reason] : drop) {
        switch (reason) {
            case DisconnectReason::AuthenticationTimeout:
                Drop(*p, reason, "no authentication in time");
                break;
            case DisconnectReason::Idle:
                Drop(*p, reason, fmt::format("nothing received for {} ms", nowMs - p->lastReceiveMs));
                break;
            default:
                Drop(*p, reason,
                     fmt::format("{} bytes queued and not acknowledged (limit {}): the reader is too slow",
                                 QueuedBytes(p->peer), lim.maxQueuedBytesPerPeer));
        }
    }
}

// Adds up the payload of commands still to be sent and of reliable ones sent but not acknowledged.
// A shared broadcast packet counts in full for each peer that has it queued.
uint64_t RoomServer::QueuedBytes(const ENetPeer* peer) {
    uint64_t n = 0;
    auto* self = const_cast<ENetPeer*>(peer);
    for (ENetList* list : {&self->outgoingCommands, &self->sentReliableCommands}) {
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it))
            n += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength;
    }
    return n;
}

// Ends a connection and gives up the peer's state at once, so callers must not touch p afterwards.
// For an ENet peer the room hears of the loss now, not when the disconnect is confirmed.
void RoomServer::Drop(PeerState& p, DisconnectReason reason, std::string_view why) {
    ++m_stats.droppedPeers;
    if (size_t(reason) < kDropReasonCount) ++m_stats.drops[size_t(reason)];
    Log(true, "dropped", why, &p);
    if (p.ws) {
        // Copied because p may be gone once the peer is forgotten. The goodbye has to be sent
        // before the connection is closed.
        const uint64_t conn = p.ws;
        Send(p, ws::Goodbye(uint32_t(reason)), ws::kGoodbyeChannel);
        m_ws->Close(conn);
        ForgetWebSocketPeer(conn);
        return;
    }
    ENetPeer* peer = p.peer;
    enet_peer_disconnect(peer, uint32_t(reason));
    HandleDisconnect(peer);
}

// Charges a message to two token buckets, one counting messages and one counting bytes. On false,
// why holds the reason and HandleMessage drops the peer. Before login, fixed totals apply as well,
// and these do not refill.
bool RoomServer::TakeToken(PeerState& p, size_t bytes, std::string& why) {
    const auto& lim = m_config.limits;
    if (!p.authenticated) {
        // Before login a peer gets just enough to log in: no decoding work on its behalf.
        ++p.messagesBeforeAuth;
        p.bytesBeforeAuth += bytes;
        if (p.messagesBeforeAuth > lim.maxMessagesBeforeAuth || p.bytesBeforeAuth > lim.maxBytesBeforeAuth) {
            why = fmt::format("{} messages / {} bytes before authenticating (limit {} / {})",
                              p.messagesBeforeAuth, p.bytesBeforeAuth, lim.maxMessagesBeforeAuth,
                              lim.maxBytesBeforeAuth);
            return false;
        }
    }
    // Refills by elapsed time up to the burst size: at 30 messages per second, 500 ms add 15
    // tokens. Further messages handled at the same m_now add nothing.
    if (m_now > p.lastRefillMs) {
        double dt = double(m_now - p.lastRefillMs) / 1000.0;
        p.tokens = std::min(lim.messageBurst, p.tokens + dt * lim.messagesPerSecond);
        p.byteTokens = std::min(lim.byteBurst, p.byteTokens + dt * lim.bytesPerSecond);
        p.lastRefillMs = m_now;
    }
    if (p.tokens < 1.0) {
        why = fmt::format("more than {} messages per second", lim.messagesPerSecond);
        return false;
    }
    // Both buckets are tested before either is charged. A message larger than byteBurst cannot
    // pass, as the bucket never holds that much.
    if (p.byteTokens < double(bytes)) {
        why = fmt::format("more than {} bytes per second", lim.bytesPerSecond);
        return false;
    }
    p.tokens -= 1.0;
    p.byteTokens -= double(bytes);
    return true;
}

void RoomServer::HandlePacket(ENetPeer* peer, ENetPacket* packet, uint8_t channel) {
    auto* p = static_cast<PeerState*>(peer->data);
    // Null for a peer that was refused or already dropped, whose late packets are ignored.
    if (!p) return;
    HandleMessage(*p, std::span<const uint8_t>(packet->data, packet->dataLength), channel);
}

// The cheap tests come first, size and then rate, so decoding is spent only on messages within the
// limits. Drop destroys the peer, which is why each path returns after it.
void RoomServer::HandleMessage(PeerState& peer, std::span<const uint8_t> raw, uint8_t channel) {
    PeerState* p = &peer;
    ++m_stats.received;
    m_stats.bytesIn += raw.size();
    if (raw.size() > m_config.limits.maxMessageBytes) {
        Drop(*p, DisconnectReason::MessageTooLarge,
             fmt::format("message of {} bytes exceeds {}", raw.size(),
                         m_config.limits.maxMessageBytes));
        return;
    }
    p->lastReceiveMs = m_now;
    if (std::string why; !TakeToken(*p, raw.size(), why)) {
        Drop(*p, DisconnectReason::RateLimited, why);
        return;
    }
    auto frame = DecodeFrame(raw, m_decodeLimits);
    if (!frame || frame->kind != FrameKind::Request) {
        ++m_stats.malformed;
        ++p->malformed;
        std::string why = frame ? "frame is not a request" : frame.error();
        if (p->malformed >= m_config.limits.malformedBeforeDrop) {
            Drop(*p, DisconnectReason::Malformed, "malformed message: " + why);
        } else {
            Log(true, "malformed", why, p);
        }
        return;
    }
    // The raw bytes go along with the decoded request because RelayFrame builds its events from
    // them.
    Dispatch(*p, frame->request, raw, channel);
}

void RoomServer::LogDroppedSend(const PeerState* p, size_t bytes, std::string_view what,
                                std::string_view why) {
    ++m_stats.droppedSends;
    Log(true, "send dropped",
        fmt::format("{}{}{} bytes: {}", what, what.empty() ? "" : ", ", bytes, why), p);
}

// Hands a packet to one peer without taking it over: after the last send the caller must free it
// if its referenceCount is 0. A queued ENet send raises the count, while the WebSocket path copies
// the bytes and does not. Each failure is logged, counted and returned as false.
bool RoomServer::SendPacket(PeerState& p, ENetPacket* pk, uint8_t channel, std::string_view what) {
    if (pk->dataLength > m_config.limits.maxSendBytes) {
        LogDroppedSend(&p, pk->dataLength, what,
                       fmt::format("over the send limit of {}", m_config.limits.maxSendBytes));
        return false;
    }
    if (p.ws) {
        // Browser peers: the same packet over their WebSocket (a goodbye is framed already).
        const Bytes data(pk->data, pk->data + pk->dataLength);
        const bool ok = channel == ws::kGoodbyeChannel ? m_ws->Send(p.ws, data)
                                                        : m_ws->Send(p.ws, ws::Frame(channel, data));
        if (!ok) {
            LogDroppedSend(&p, pk->dataLength, what, "the WebSocket refused it");
            return false;
        }
        ++m_stats.sent;
        m_stats.bytesOut += pk->dataLength;
        return true;
    }
    if (enet_peer_send(p.peer, channel, pk) != 0) {
        LogDroppedSend(&p, pk->dataLength, what, "the link refused it (peer not connected)");
        return false;
    }
    ++m_stats.sent;
    m_stats.bytesOut += pk->dataLength;
    return true;
}

bool RoomServer::Send(PeerState& p, const Bytes& frame, uint8_t channel, bool reliable,
                      std::string_view what) {
    ENetPacket* pk = enet_packet_create(frame.data(), frame.size(),
                                        reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    bool sent = SendPacket(p, pk, channel, what);
    // Zero means ENet has not queued the packet, because the send failed or went over a WebSocket.
    // Otherwise ENet frees it when it is done.
    if (pk->referenceCount == 0) enet_packet_destroy(pk);
    return sent;
}

std::shared_ptr<ENetPacket> RoomServer::HeldPacket(const Bytes& frame) {
    ENetPacket* pk = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    // The server's own reference: ENet frees a packet when its count drops to
    // zero, so a queued copy never outlives its data and ours keeps it alive.
    ++pk->referenceCount;
    // The deleter gives back only the server's own reference; if sends are still queued, ENet
    // frees the packet after the last of them. The count is a plain integer, so this must run on
    // the thread that services the hosts.
    return std::shared_ptr<ENetPacket>(pk, [](ENetPacket* p) {
        if (--p->referenceCount == 0) enet_packet_destroy(p);
    });
}

void RoomServer::Reply(PeerState& p, OpCode op, ErrorCode code, std::string message, Params params) {
    Response r;
    r.op = op;
    r.code = code;
    r.message = std::move(message);
    r.params = std::move(params);
    if (code != ErrorCode::Ok)
        Log(false, "refused", fmt::format("op {} code {}: {}", int(op), int(code), r.message), &p);
    Send(p, Encode(r), 0, true, fmt::format("response to op {}", int(op)));
}

// Sends one event to the connected members except the given actor; 0 leaves nobody out. Held seats
// have no peer and are skipped.
void RoomServer::Broadcast(GameRoom& room, const Bytes& frame, int except, uint8_t channel,
                           bool reliable) {
    // Tested here so that an oversized event is logged once instead of once per member. frame[1]
    // is the event code, the byte after the frame kind.
    if (frame.size() > m_config.limits.maxSendBytes) {
        LogDroppedSend(nullptr, frame.size(), fmt::format("event {} to room '{}'", int(frame[1]), room.name),
                       fmt::format("over the send limit of {}", m_config.limits.maxSendBytes));
        return;
    }
    // One packet shared by every recipient: ENet reference-counts it.
    ENetPacket* pk = enet_packet_create(frame.data(), frame.size(),
                                        reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    for (auto& [nr, a] : room.actors) {
        if (nr == except || !a.peer) continue;
        SendPacket(*a.peer, pk, channel, "room event");
    }
    if (pk->referenceCount == 0) enet_packet_destroy(pk);
}

// Warnings go to Warn, server-wide events to Info and events of one peer to Debug. In JSON the
// event name is written unescaped, so it has to be plain text without quotes; detail and the user
// id are escaped.
void RoomServer::Log(bool warn, std::string_view event, std::string_view detail,
                     const PeerState* p) {
    std::string line;
    if (m_config.logFormat == LogFormat::Json) {
        line = fmt::format("{{\"component\":\"room-server\",\"event\":\"{}\"", event);
        if (p) line += fmt::format(",\"peer\":{},\"user\":\"{}\"", p->id, JsonEscape(p->userId));
        if (!detail.empty()) line += fmt::format(",\"detail\":\"{}\"", JsonEscape(detail));
        line += "}";
    } else {
        line = fmt::format("room-server: {}", event);
        if (p) line += fmt::format(" peer={} user='{}'", p->id, p->userId);
        if (!detail.empty()) line += fmt::format(" {}", detail);
    }
    // The line is passed as an argument and not as the format, so braces in a user id are not read
    // as placeholders.
    if (warn)
        engine::log::Warn("{}", line);
    else if (!p)
        engine::log::Info("{}", line);
    else
        engine::log::Debug("{}", line);
}

}  // namespace net
