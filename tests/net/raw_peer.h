#pragma once
// A raw ENet connection that sends whatever a test builds, for traffic the
// client library never would send.
#include <enet/enet.h>

#include <chrono>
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
        ENetAddress local{};
        if (from) enet_address_set_host_ip(&local, from);
        m_host = enet_host_create(from ? &local : nullptr, 1, kChannelCount, 0, 0);
        ENetAddress addr{};
        enet_address_set_host_ip(&addr, "127.0.0.1");
        addr.port = port;
        m_peer = enet_host_connect(m_host, &addr, kChannelCount, version);
    }
    ~RawPeer() { enet_host_destroy(m_host); }

    void Send(const Bytes& b, uint8_t channel = kChannelReliable) {
        ENetPacket* p = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(m_peer, channel, p) != 0) enet_packet_destroy(p);
        enet_host_flush(m_host);
    }
    /// Services for up to `ms` (0: one pass that does not wait); stops once disconnected.
    void Pump(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            ENetEvent ev;
            while (enet_host_service(m_host, &ev, ms > 0 ? 1 : 0) > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    disconnected = true;
                    reason = ev.data;
                }
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto f = DecodeFrame({ev.packet->data, ev.packet->dataLength});
                    received += ev.packet->dataLength;
                    if (f && f->kind == FrameKind::Response) responses.push_back(f->response);
                    if (f && f->kind == FrameKind::Event) events.push_back(f->event);
                    enet_packet_destroy(ev.packet);
                }
            }
            if (disconnected) return;
        } while (std::chrono::steady_clock::now() < end);
    }
    bool WaitConnected() {
        for (int i = 0; i < 100 && !connected && !disconnected; ++i) Pump(10);
        return connected;
    }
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

}  // namespace nettest
