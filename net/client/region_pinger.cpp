/*
 * Measures round-trip times to a list of regions with small UDP probes. Start sends the whole
 * batch, then the caller repeats Poll, on the same clock, until it returns true. m_pending links
 * each nonce to its region and send time, which is how a reply finds the result it belongs to.
 */
#include "net/client/region_pinger.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "net/client/transport.h"

namespace net {

RegionPinger::RegionPinger() { m_nextNonce = std::random_device{}(); }

RegionPinger::~RegionPinger() {
    if (m_socket >= 0) enet_socket_destroy(m_socket);
}

void RegionPinger::Start(std::vector<Region> regions, int64_t nowMs, int attempts, int timeoutMs) {
    m_regions = std::move(regions);
    // Nonces keep counting across runs, so a late reply to an earlier batch matches nothing here.
    m_pending.clear();
    m_running = true;
    m_deadline = nowMs + timeoutMs;
    for (auto& r : m_regions) r.pingMs = -1;
    if (m_socket < 0) {
        // Opened on first use: most clients ping once, many never.
        ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // With nothing pending, the next Poll finishes at once and marks each region unreachable.
        if (s == ENET_SOCKET_NULL) return;
        enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
        m_socket = s;
    }
    for (size_t i = 0; i < m_regions.size(); ++i) {
        std::string host;
        uint16_t port = 0;
        ENetAddress addr{};
        if (!SplitHostPort(m_regions[i].address, host, port) ||
            enet_address_set_host(&addr, host.c_str()) != 0)
            continue;
        addr.port = port;
        for (int a = 0; a < attempts; ++a) {
            // Four tag bytes, then the nonce in host byte order; a reply must return those eight
            // bytes unchanged.
            uint8_t msg[12] = {'R', 'S', 'P', 'G'};
            uint64_t nonce = m_nextNonce++;
            std::memcpy(msg + 4, &nonce, 8);
            ENetBuffer buf;
            buf.data = msg;
            buf.dataLength = sizeof msg;
            enet_socket_send(m_socket, &addr, &buf, 1);
            m_pending.push_back(Pending{i, nonce, nowMs});
        }
    }
}

bool RegionPinger::Poll(int64_t nowMs) {
    if (!m_running) return true;
    if (m_socket >= 0) {
        // The cap bounds the work of one call; what remains is read by the next.
        for (int n = 0; n < 256; ++n) {
            uint8_t msg[64];
            ENetBuffer buf;
            buf.data = msg;
            buf.dataLength = sizeof msg;
            ENetAddress from{};
            int got = enet_socket_receive(m_socket, &from, &buf, 1);
            if (got <= 0) break;
            if (got != 12 || std::memcmp(msg, "RSPO", 4) != 0) continue;
            uint64_t nonce;
            std::memcpy(&nonce, msg + 4, 8);
            for (auto& p : m_pending) {
                if (p.nonce != nonce || p.answered) continue;
                p.answered = true;
                // Time runs until the Poll that reads the reply, so the polling interval is
                // included. Probes sent at 1000 and read at 1040 and 1055 give 40, then min(40,
                // 55) = 40.
                int rtt = int(std::max<int64_t>(0, nowMs - p.sentMs));
                int& best = m_regions[p.region].pingMs;
                best = best < 0 ? rtt : std::min(best, rtt);
            }
        }
    }
    // Lost probes hold the run open until the deadline, even if their region already has a time.
    bool all = std::all_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.answered; });
    if (all || nowMs >= m_deadline) {
        for (auto& r : m_regions)
            if (r.pingMs < 0) r.pingMs = kUnreachable;
        m_running = false;
    }
    return !m_running;
}


}  // namespace net
