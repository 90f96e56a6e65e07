/*
 * Talks to a server over plain ENet and keeps what comes back, so a test can check both the
 * answers and the reason given for a drop. The free functions build encoded frames, RawPeer::Send
 * puts them on the wire, and Pump sorts the decoded replies into responses and events. The
 * constructor only starts the connection, so call WaitConnected before the first Send. The public
 * fields change only inside Pump, which the two Wait methods call for the caller.
 */
#pragma once
// A raw ENet connection that sends whatever a test builds, for traffic the
// client library never would send.
#include <enet/enet.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/protocol/message.h"

namespace nettest {

using net::Bytes;
using net::DecodeFrame;
using net::FrameKind;
using net::Response;
using net::kChannelCount;
using net::kChannelReliable;
using net::kProtocolVersion;

class RawPeer {
public:
    /// `from` picks the source address (any 127.x.y.z works on loopback).
    RawPeer(uint16_t port, uint32_t version = kProtocolVersion, const char* from = nullptr) {
        // The port stays 0, so the system picks a free one even when the source address is fixed.
        ENetAddress local{};
        if (from) enet_address_set_host_ip(&local, from);
        m_host = enet_host_create(from ? &local : nullptr, 1, kChannelCount, 0, 0);
        ENetAddress addr{};
        enet_address_set_host_ip(&addr, "127.0.0.1");
        addr.port = port;
        // The version travels as ENet's connect data, so the server can judge it before a message
        // is sent.
        m_peer = enet_host_connect(m_host, &addr, kChannelCount, version);
    }
    // Destroying the host does not notify the other side, which is left to time the connection
    // out.
    ~RawPeer() { enet_host_destroy(m_host); }

    void Send(const Bytes& b, uint8_t channel = kChannelReliable) {
        ENetPacket* p = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet takes the packet over only when the send succeeds; after a failure it still belongs
        // to the caller.
        if (enet_peer_send(m_peer, channel, p) != 0) enet_packet_destroy(p);
        enet_host_flush(m_host);
    }
    /// Services for up to `ms` (0: one pass that does not wait); stops once disconnected.
    void Pump(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            ENetEvent ev;
            // Drains all that is waiting before the deadline is looked at again; with nothing
            // waiting, a call blocks for 1 ms at most.
            while (enet_host_service(m_host, &ev, ms > 0 ? 1 : 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    disconnected = true;
                    reason = ev.data;
                }
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto f = DecodeFrame({ev.packet->data, ev.packet->dataLength});
                    // Counts the bytes of each packet, including those that do not decode and so
                    // appear in neither list.
                    received += ev.packet->dataLength;
                    if (f && f->kind == FrameKind::Response) responses.push_back(f->response);
                    if (f && f->kind == FrameKind::Event) events.push_back(f->event);
                    enet_packet_destroy(ev.packet);
                }
            }
            if (disconnected) return;
        } while (std::chrono::steady_clock::now() < end);
    }
    // Gives up after about a second (100 rounds of 10 ms), or sooner when refused. connected is
    // not cleared by a later disconnect, so check disconnected as well.
    bool WaitConnected() {
        for (int i = 0; i < 100 && !connected && !disconnected; ++i) Pump(10);
        return connected;
    }
    // The division rounds down: 2000 gives 200 rounds, and a value below 10 does not pump at all.
    bool WaitDisconnected(int ms = 2000) {
        for (int i = 0; i < ms / 10 && !disconnected; ++i) Pump(10);
        return disconnected;
    }

    bool connected = false, disconnected = false;
    uint32_t reason = 0;
    std::vector<Response> responses;
    std::vector<net::EventMessage> events;
    size_t received = 0;

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
};

/// Frames a raw peer sends: a request, a login, entering a room (made when
/// missing) and an RPC on view 1001.
inline Bytes Req(net::OpCode op, net::Params p = {}) { return net::Encode(net::Request{op, std::move(p)}); }

inline Bytes AuthenticateAs(const std::string& user, const std::string& version = "test") {
    net::Params p;
    p.Set(net::Param::AppVersion, net::Value(version));
    p.Set(net::Param::UserId, net::Value(user));
    return Req(net::OpCode::Authenticate, std::move(p));
}

inline Bytes JoinOrCreate(const std::string& room) {
    net::Params c;
    c.Set(net::Param::RoomName, net::Value(room));
    c.Set(net::Param::CreateIfMissing, net::Value(true));
    return Req(net::OpCode::JoinRoom, std::move(c));
}

inline Bytes RpcFrame(net::RpcTarget target, net::Value arg) {
    net::Params p;
    p.Set(net::Param::ViewId, net::Value(int32_t(1001)));
    p.Set(net::Param::Method, net::Value("Blob"));
    p.Set(net::Param::Target, net::Value(uint8_t(target)));
    // The argument is wrapped in a list of one, so its size sets the size of the frame.
    p.Set(net::Param::Args, net::Value(std::vector<net::Value>{std::move(arg)}));
    return Req(net::OpCode::Rpc, std::move(p));
}

}  // namespace nettest
