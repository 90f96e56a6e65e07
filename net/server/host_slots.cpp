#include "net/server/host_slots.h"

#include <enet/enet.h>

#include <algorithm>

namespace net {
namespace {
// Slots at the top of the window whose use means it is (nearly) full: ENet
// fills the lowest free slot, so a taken top slot says every one below was taken.
constexpr size_t kTopCheck = 16;
}  // namespace

size_t HostSlots::Headroom(size_t used) const { return std::max(m_minFree, used / 2); }

HostSlots::HostSlots(ENetHost* host, size_t minFree)
    : m_host(host), m_capacity(host ? host->peerCount : 0), m_minFree(std::max<size_t>(minFree, 32)) {
    if (m_host) m_host->peerCount = std::min(m_capacity, Headroom(0));
}

size_t HostSlots::Window() const { return m_host ? m_host->peerCount : 0; }

void HostSlots::Grow() {
    if (!m_host || m_host->peerCount >= m_capacity) return;
    const size_t window = m_host->peerCount;
    bool crowded = m_host->connectedPeers + kTopCheck >= window;
    for (size_t i = window > kTopCheck ? window - kTopCheck : 0; i < window && !crowded; ++i)
        crowded = m_host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
    if (!crowded) return;
    m_host->peerCount = std::min(m_capacity, std::max(window * 2, window + Headroom(window)));
}

void HostSlots::Fit() {
    if (!m_host) return;
    size_t used = m_host->peerCount;
    while (used > 0 && m_host->peers[used - 1].state == ENET_PEER_STATE_DISCONNECTED) --used;
    const size_t want = std::min(m_capacity, used + Headroom(used));
    if (want < m_host->peerCount) m_host->peerCount = want;
    else Grow();
}

void HostSlots::Restore() {
    if (m_host) m_host->peerCount = m_capacity;
}

}  // namespace net
