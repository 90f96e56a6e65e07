// Region pings in the browser, which cannot send UDP: the time to open a
// WebSocket to each region's server (TCP plus the upgrade, about two round
// trips, halved). Coarser than the desktop's datagram pings, but it orders
// regions the same way.

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include "net/client/region_pinger.h"
#include "net/client/transport.h"
#include "net/client/web_page.h"
#include "net/protocol/websocket_framing.h"

namespace net {
namespace {
void CloseSocket(uint64_t handle) {
    const auto s = EMSCRIPTEN_WEBSOCKET_T(handle);
    emscripten_websocket_close(s, ws::kCloseNormal, "");
    emscripten_websocket_delete(s);
}
}  // namespace

RegionPinger::RegionPinger() = default;

RegionPinger::~RegionPinger() {
    for (const Pending& p : m_pending)
        if (!p.answered) CloseSocket(p.nonce);
}

// Each pending entry keeps its socket handle where the datagram pinger keeps its nonce.
void RegionPinger::Start(std::vector<Region> regions, int64_t nowMs, int /*attempts*/,
                         int timeoutMs) {
    for (const Pending& p : m_pending)
        if (!p.answered) CloseSocket(p.nonce);
    m_pending.clear();
    m_regions = std::move(regions);
    m_deadline = nowMs + timeoutMs;
    m_running = true;
    for (size_t i = 0; i < m_regions.size(); ++i) {
        m_regions[i].pingMs = kUnreachable;
        std::string host;
        uint16_t port = 0;
        if (!SplitHostPort(m_regions[i].address, host, port)) continue;
        const std::string url = webpage::SocketUrl(host, port);
        const EMSCRIPTEN_WEBSOCKET_T s = webpage::OpenSocket(url);
        if (s <= 0) continue;
        m_pending.push_back(Pending{i, uint64_t(s), int64_t(emscripten_get_now())});
        emscripten_websocket_set_onopen_callback(
            s, this, [](int, const EmscriptenWebSocketOpenEvent* e, void* user) -> EM_BOOL {
                auto* self = static_cast<RegionPinger*>(user);
                for (Pending& p : self->m_pending) {
                    if (p.answered || p.nonce != uint64_t(e->socket)) continue;
                    p.answered = true;
                    const int64_t ms = int64_t(emscripten_get_now()) - p.sentMs;
                    self->m_regions[p.region].pingMs = int(ms / 2);
                    CloseSocket(p.nonce);
                }
                return EM_TRUE;
            });
    }
}

bool RegionPinger::Poll(int64_t nowMs) {
    if (!m_running) return true;
    bool all = true;
    for (const Pending& p : m_pending) all = all && p.answered;
    if (all || nowMs >= m_deadline) {
        for (Pending& p : m_pending)
            if (!p.answered) {
                CloseSocket(p.nonce);
                p.answered = true;
            }
        m_running = false;
    }
    return !m_running;
}

}  // namespace net
