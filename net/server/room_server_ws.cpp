// Browser peers: the room server also accepts WebSockets, on the TCP port of
// the same number as each ENet host (name server and regions). A WebSocket
// peer is a PeerState like any other; only its link differs, so authority,
// limits and time-outs apply to both kinds alike.

#include "engine/core/log.h"
#include "net/protocol/codes.h"
#include "net/protocol/websocket_framing.h"
#include "net/server/room_server.h"

namespace net {

// Opens one listener for the name server port under tag -1 and one per region under its index.
// OnWebSocketEvent copies the tag into the peer's region, so a tag must stay a valid index into
// m_regions. It is all or nothing: one failed step leaves m_ws null.
void RoomServer::StartWebSockets() {
    if (!m_config.webSockets) return;
    m_ws = std::make_unique<wsio::Server>();
    m_ws->SetPongTimeout(std::max(200, m_config.peerTimeoutMs));
    std::string err;
    // Each step runs only while ok holds, so err keeps the message of the first failure.
    bool ok = !m_config.webSocketTls.enabled() || m_ws->SetTls(m_config.webSocketTls, &err);
    ok = ok && m_ws->Listen(m_config.bindAddress, m_nameServerPort, -1, &err);
    for (size_t i = 0; ok && i < m_regions.size(); ++i)
        ok = m_ws->Listen(m_config.bindAddress, m_regions[i].port, int(i), &err);
    if (!ok) {
        // ENet peers are still served; browsers cannot connect.
        Log(true, "websocket", "no WebSocket listener: " + err, nullptr);
        m_ws.reset();
        return;
    }
    Log(false, "websocket",
        fmt::format("browser peers on tcp {}{}", m_nameServerPort,
                    m_config.webSocketTls.enabled() ? " (TLS)" : ""),
        nullptr);
}

// Undoes what the Open event booked. The reference p points into the map entry, so the entry is
// erased last. An unknown connection is ignored.
void RoomServer::ForgetWebSocketPeer(uint64_t conn) {
    auto it = m_wsPeers.find(conn);
    if (it == m_wsPeers.end()) return;
    PeerState& p = *it->second;
    ForgetPeer(p);
    // The key must be the same region and address pair that Open counted. Erasing at zero keeps
    // the map from growing with every address ever seen.
    if (auto a = m_peersByAddress.find({p.region, p.address}); a != m_peersByAddress.end())
        if (--a->second == 0) m_peersByAddress.erase(a);
    m_wsPeers.erase(it);
}

void RoomServer::PollWebSockets(int64_t nowMs) {
    if (!m_ws) return;
    std::vector<wsio::Event> events;
    m_ws->Poll(events);
    for (wsio::Event& ev : events) OnWebSocketEvent(ev);
    // Pings keep the link's silence bounded: a pong overdue closes it.
    if (nowMs - m_lastWsPingMs >= std::max(100, m_config.peerTimeoutMs / 4)) {
        m_lastWsPingMs = nowMs;
        m_ws->PingAll();
    }
}

// Takes a connection through open, hello and messages. The iterator is looked up before the
// switch, and Open returns after inserting, so it is not used after the map changed.
void RoomServer::OnWebSocketEvent(wsio::Event& ev) {
    auto it = m_wsPeers.find(ev.conn);
    switch (ev.kind) {
        case wsio::Event::Kind::Open: {
            // Browser and desktop connections from one address share its limit.
            const uint32_t address = m_ws->RemoteKey(ev.conn);
            const auto& limits = m_config.limits;
            // A new pair starts at zero. With a limit of 16, the sixteenth connection sees 15 and
            // gets in, while the seventeenth sees 16 and is refused.
            uint32_t& fromAddress = m_peersByAddress[{ev.tag, address}];
            if (limits.maxPeersPerAddress > 0 && fromAddress >= limits.maxPeersPerAddress) {
                Log(true, "refused",
                    fmt::format("{}: already {} connections from this address", m_ws->Remote(ev.conn),
                                fromAddress),
                    nullptr);
                // A refused connection gets no PeerState and is not counted, so its later Close
                // event must not lower the count; the missing map entry ensures that.
                ++m_stats.drops[size_t(DisconnectReason::TooManyFromAddress)];
                m_ws->Send(ev.conn, ws::Goodbye(uint32_t(DisconnectReason::TooManyFromAddress)));
                m_ws->Close(ev.conn);
                return;
            }
            ++fromAddress;
            // The peer exists once its connect word arrived.
            auto st = std::make_unique<PeerState>();
            st->address = address;
            st->id = m_nextPeerId++;
            st->ws = ev.conn;
            st->region = ev.tag;
            const auto& lim = m_config.limits;
            // The buckets start full, so a new peer may use its whole burst at once; refilling is
            // reckoned from m_now.
            st->tokens = lim.messageBurst;
            st->byteTokens = lim.byteBurst;
            st->createTokens = lim.roomCreatesPerMinute;
            st->lastRefillMs = st->lastCreateRefillMs = m_now;
            st->connectedMs = st->lastReceiveMs = m_now;
            m_wsPeers[ev.conn] = std::move(st);
            return;
        }
        case wsio::Event::Kind::Close:
            if (it != m_wsPeers.end()) ForgetWebSocketPeer(ev.conn);
            return;
        case wsio::Event::Kind::Message:
            break;
    }
    // Messages on a connection without an entry, such as one refused at Open, are ignored.
    if (it == m_wsPeers.end()) return;
    PeerState& p = *it->second;
    // Nothing reaches HandleMessage until a hello with exactly our protocol version has come. The
    // hello itself is used up here and never parsed as a message.
    if (!p.helloSeen) {
        uint32_t data = 0;
        if (!ws::ParseHello(ev.data.data(), ev.data.size(), data) || data != kProtocolVersion) {
            Log(true, "refused",
                fmt::format("{}: WebSocket without protocol version {:#x}", m_ws->Remote(ev.conn),
                            kProtocolVersion),
                nullptr);
            Drop(p, DisconnectReason::ProtocolMismatch, "protocol mismatch");
            return;
        }
        p.helloSeen = true;
        // The sign is tested before indexing, because the name server's region is negative and has
        // no entry in m_regions.
        Log(false, "connected",
            fmt::format("{} (WebSocket {})",
                        p.region < 0 ? "name server" : m_regions[size_t(p.region)].code,
                        m_ws->Remote(ev.conn)),
            &p);
        return;
    }
    ws::Parsed msg;
    // Parse must succeed before the fields of msg mean anything, hence the order of the tests. A
    // goodbye frame from the peer is counted and dropped like a malformed one.
    if (!ws::Parse(ev.data.data(), ev.data.size(), msg) || msg.goodbye ||
        msg.channel >= kChannelCount) {
        ++m_stats.malformed;
        Drop(p, DisconnectReason::Malformed, "malformed WebSocket frame");
        return;
    }
    // The span views data that lasts only for this event, so HandleMessage must copy what it wants
    // to keep.
    HandleMessage(p, std::span<const uint8_t>(msg.payload.data(), msg.payload.size()), msg.channel);
}

}  // namespace net
