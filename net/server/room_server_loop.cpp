// The room server's service loop: wait for datagrams, handle them, send the
// rooms' pending states and flush. What a pass costs follows what arrived.
#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

#include "net/server/room_server.h"

namespace net {

uint64_t RoomServer::WaitForTraffic(int64_t us) const {
    std::array<pollfd, 64> fds{};
    size_t n = 0;
    fds[n++] = {m_nameHost->socket, POLLIN, 0};
    for (const auto& r : m_regions)
        if (n < fds.size()) fds[n++] = {r.host->socket, POLLIN, 0};
    const timespec ts{time_t(us / 1'000'000), long(us % 1'000'000) * 1000};
    if (ppoll(fds.data(), nfds_t(n), &ts, nullptr) <= 0) return 0;
    uint64_t readable = m_regions.size() + 1 > fds.size() ? ~uint64_t(0) : 0;  // unpolled: assume so
    for (size_t i = 0; i < n; ++i)
        if (fds[i].revents != 0) readable |= uint64_t(1) << i;
    return readable;
}

void RoomServer::Step(int64_t nowMs, int timeoutMs) {
    if (!m_started) return;
    m_now = nowMs;
    RunQueuedTasks();
    const int64_t entryWallMs = NowMs();
    std::vector<std::tuple<ENetHost*, int, HostSlots*>> hosts;
    hosts.emplace_back(m_nameHost, -1, &m_nameSlots);
    for (size_t i = 0; i < m_regions.size(); ++i)
        hosts.emplace_back(m_regions[i].host, int(i), &m_regions[i].slots);

    // States held back under load shorten the wait to the end of their window.
    int64_t waitUs = int64_t(timeoutMs) * 1000;
    if (m_streamsSinceUs >= 0)
        waitUs = std::clamp<int64_t>(m_streamsSinceUs + m_config.streamBatchUs - NowUs(), 0, waitUs);
    uint64_t readable = waitUs > 0 ? WaitForTraffic(waitUs) : ~uint64_t(0);
    // A host with nothing to read is still serviced now and then: ENet checks
    // time-outs, retransmits and pings there.
    if (entryWallMs - m_lastFullServiceMs >= 10) {
        m_lastFullServiceMs = entryWallMs;
        readable = ~uint64_t(0);
    }
    const auto handleStart = std::chrono::steady_clock::now();
    bool behind = false;
    for (size_t i = 0; i < hosts.size(); ++i) {
        auto& [h, region, slots] = hosts[i];
        if (i < 64 && !(readable & (uint64_t(1) << i))) continue;
        ENetEvent ev;
        // Each service call receives a batch of datagrams; check_events drains
        // what that batch produced without sending in between; a call that
        // finds nothing means the socket is drained.
        int rounds = 0;
        for (; rounds < 64; ++rounds) {
            const int got = enet_host_service(h, &ev, 0);
            // Before the next call takes in up to 256 more connects (a call
            // that only took connects reports no event).
            slots->Grow();
            if (got <= 0) break;
            do {
                switch (ev.type) {
                    case ENET_EVENT_TYPE_CONNECT: HandleConnect(ev.peer, region, ev.data); break;
                    case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(ev.peer); break;
                    case ENET_EVENT_TYPE_RECEIVE:
                        HandlePacket(ev.peer, ev.packet, ev.channelID);
                        enet_packet_destroy(ev.packet);
                        break;
                    default: break;
                }
            } while (enet_host_check_events(h, &ev) > 0);
        }
        // Datagrams that arrived while the first batch was handled: the loop is busy.
        behind = behind || rounds >= 2;
    }
    // The caller's clock, advanced by the time spent waiting and handling.
    m_now = nowMs + (NowMs() - entryWallMs);
    PollWebSockets(nowMs);
    // Idle, states go out at once. When more datagrams kept arriving during
    // the pass the loop is busy: states gather (up to the batch window) so
    // that each member gets them in fewer, larger packets.
    if (m_streamsSinceUs >= 0 && (!behind || NowUs() - m_streamsSinceUs >= m_config.streamBatchUs))
        FlushStreams();
    // Seat and room lifetimes are counted in seconds: twenty looks a second do.
    if (nowMs - m_lastTimersMs >= 50) {
        m_lastTimersMs = nowMs;
        RunRoomTimers(nowMs);
    }
    DropIdlePeers(nowMs);
    SendLobbyUpdates(nowMs);
    for (auto& [h, r, slots] : hosts) enet_host_flush(h);
    m_stats.ticks.Add(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - handleStart).count());
    if (NowMs() - m_lastPublishMs >= 100) {
        for (auto& [h, r, slots] : hosts) slots->Fit();
        PublishMetrics();
    }
}

}  // namespace net
