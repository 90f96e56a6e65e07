#pragma once
// The yardstick of the room-server load benchmark: a bare ENet relay with no
// protocol, limits or state beyond room membership. A client connects with
// its room number as the connect data; every packet it sends goes, as the
// same reference-counted packet on the same channel and with the same
// reliability, to every other member of that room. Its host is sized to the
// clients it serves, as an operator of such a relay would size it.

#include <enet/enet.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <vector>

namespace bench {

inline volatile std::sig_atomic_t g_relayStop = 0;

/// Serves until SIGTERM; answers the port through `onBound` before serving.
template <typename OnBound>
int RunEnetRelay(size_t maxPeers, OnBound onBound) {
    std::signal(SIGTERM, [](int) { g_relayStop = 1; });
    if (enet_initialize() != 0) return 1;
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = 0;
    ENetHost* host = enet_host_create(&addr, maxPeers, 2, 0, 0);
    if (!host) return 1;
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    onBound(bound.port);
    std::map<uint32_t, std::vector<ENetPeer*>> rooms;
    while (!g_relayStop) {
        ENetEvent ev;
        if (enet_host_service(host, &ev, 5) <= 0) continue;
        do {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                ev.peer->data = reinterpret_cast<void*>(uintptr_t(ev.data));
                rooms[ev.data].push_back(ev.peer);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                auto& members = rooms[uint32_t(reinterpret_cast<uintptr_t>(ev.peer->data))];
                members.erase(std::remove(members.begin(), members.end(), ev.peer), members.end());
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                for (ENetPeer* other : rooms[uint32_t(reinterpret_cast<uintptr_t>(ev.peer->data))])
                    if (other != ev.peer) enet_peer_send(other, ev.channelID, ev.packet);
                if (ev.packet->referenceCount == 0) enet_packet_destroy(ev.packet);
            }
        } while (enet_host_check_events(host, &ev) > 0);
    }
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}

}  // namespace bench
