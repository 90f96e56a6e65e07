/*
 * Runs one client link over an ENet host that is created once and reused for successive
 * connections. Connect merely starts the handshake; Poll drives the host, turns ENet events into
 * TransportEvents and sets m_connected, which Send checks before queueing. Reset and Abandon drop
 * the peer at once, with or without telling the server. If the host could not be created, Connect
 * and Poll return false.
 */
#include "net/client/transport.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/core/log.h"
#include "net/protocol/codes.h"

namespace net {

namespace {
void InitEnetOnce() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}
}  // namespace

EnetTransport::EnetTransport() {
    InitEnetOnce();
    m_host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!m_host) engine::log::Error("net: cannot create a client socket");
}

EnetTransport::~EnetTransport() {
    // The peer lives inside the host, so it is let go before the host is destroyed.
    if (m_connected)
        Reset();
    else
        Abandon();
    if (m_host) enet_host_destroy(m_host);
}

bool EnetTransport::Connect(const std::string& host, uint16_t port, uint32_t connectData,
                            int timeoutMs) {
    if (!m_host) return false;
    // The host has a single peer slot, so the old link must free it before enet_host_connect can
    // succeed.
    Reset();
    ENetAddress addr{};
    if (enet_address_set_host(&addr, host.c_str()) != 0) {
        engine::log::Warn("net: cannot resolve '{}'", host);
        return false;
    }
    addr.port = port;
    m_peer = enet_host_connect(m_host, &addr, kChannelCount, connectData);
    if (!m_peer) return false;
    // A timeoutMs of 10000 gives a minimum of 5000 and a maximum of 10000; the 0 keeps ENet's
    // default limit.
    enet_peer_timeout(m_peer, 0, uint32_t(timeoutMs / 2), uint32_t(timeoutMs));
    return true;
}

void EnetTransport::Send(uint8_t channel, const Bytes& bytes, bool reliable) {
    if (!m_peer || !m_connected) return;
    ENetPacket* pk =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes ownership of the packet only when the send succeeds.
    if (enet_peer_send(m_peer, channel, pk) != 0) enet_packet_destroy(pk);
}

bool EnetTransport::Poll(TransportEvent& out) {
    if (!m_host) return false;
    ENetEvent ev;
    // Events already queued are taken first; only when there are none is the socket serviced, with
    // a zero wait.
    int got = enet_host_check_events(m_host, &ev);
    if (got <= 0) got = enet_host_service(m_host, &ev, 0);
    if (got <= 0) return false;
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            m_connected = true;
            out = TransportEvent{TransportEvent::Kind::Connected, 0, 0, {}};
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            m_connected = false;
            // ENet has already reset this peer, so the pointer is dropped before anything can use
            // it again.
            m_peer = nullptr;
            out = TransportEvent{TransportEvent::Kind::Disconnected, ev.data, 0, {}};
            return true;
        case ENET_EVENT_TYPE_RECEIVE:
            out.kind = TransportEvent::Kind::Received;
            out.channel = ev.channelID;
            out.data = 0;
            out.bytes.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            return true;
        default: return false;
    }
}

void EnetTransport::Flush() {
    if (m_host) enet_host_flush(m_host);
}

void EnetTransport::Disconnect(uint32_t data) {
    if (m_peer) enet_peer_disconnect(m_peer, data);
}

void EnetTransport::Reset() {
    if (m_peer) {
        enet_peer_disconnect_now(m_peer, 0);
        m_peer = nullptr;
    }
    m_connected = false;
}

void EnetTransport::Abandon() {
    if (m_peer) {
        enet_peer_reset(m_peer);
        m_peer = nullptr;
    }
    m_connected = false;
}

TransportStats EnetTransport::Stats() const {
    if (!m_host) return {};
    return {m_host->totalReceivedData, m_host->totalReceivedPackets, m_host->totalSentData,
            m_host->totalSentPackets};
}

int EnetTransport::RoundTripMs() const { return m_peer ? int(m_peer->roundTripTime) : 0; }

std::unique_ptr<Transport> MakeEnetTransport() { return std::make_unique<EnetTransport>(); }

std::unique_ptr<Transport> MakeDefaultTransport() { return MakeEnetTransport(); }


}  // namespace net
