/*
 * Keeps two queues, outgoing and incoming, whose entries carry the time at which they may move on.
 * Send fills the first and Release empties it into the wrapped transport; Pump drains that
 * transport into the second, and Poll hands out what is due. No timer runs here, so held packets
 * move only inside Poll, Flush or Disconnect. The shared conditions are read on each call, so a
 * change applies mid-link, and once m_dead is set only Connect clears it.
 */
#include "net/client/conditioned_transport.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "net/protocol/codes.h"

namespace net {

namespace {
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ConditionedTransport::ConditionedTransport(std::unique_ptr<Transport> inner,
                                           std::shared_ptr<const NetworkConditions> conditions)
    : m_inner(std::move(inner)),
      m_conditions(std::move(conditions)),
      m_random(m_conditions->seed) {}

bool ConditionedTransport::Connect(const std::string& host, uint16_t port, uint32_t connectData,
                                   int timeoutMs) {
    m_timeoutMs = timeoutMs;
    m_dead = false;
    m_cutSinceMs = -1;
    return m_inner->Connect(host, port, connectData, timeoutMs);
}

// Both directions draw from the one m_random, so a seed repeats a run only if sends and arrivals
// interleave the same way. With delayMs 100 and jitterMs 20, a reliable packet at 1000 that draws
// 15 is due at 1115; the next, at 1005 drawing 0, would be due at 1105 and is raised to 1115. A
// reordered packet under those settings waits a further max(30, 50 + 20 + 30) = 100 ms.
bool ConditionedTransport::Schedule(bool reliable, int64_t now, int64_t& lastReliableDue,
                                    int64_t& due) {
    const NetworkConditions& c = *m_conditions;
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    if (!reliable && c.lossPercent > 0 && percent(m_random) < c.lossPercent) {
        ++m_counters.dropped;
        return false;
    }
    due = now + std::max(0, c.delayMs);
    if (c.jitterMs > 0) due += std::uniform_int_distribution<int>(0, c.jitterMs)(m_random);
    if (reliable) {
        // A reliable packet never passes an earlier one.
        due = std::max(due, lastReliableDue);
        lastReliableDue = due;
    } else if (c.reorderPercent > 0 && percent(m_random) < c.reorderPercent) {
        // Held back long enough for the next packets of a 10-60 Hz stream to pass it.
        due += std::max(30, c.delayMs / 2 + c.jitterMs + 30);
        ++m_counters.reordered;
    }
    // Also counts reordered packets and reliable ones held only by an earlier due time.
    if (due > now) ++m_counters.delayed;
    return true;
}

void ConditionedTransport::Send(uint8_t channel, const Bytes& bytes, bool reliable) {
    if (m_dead) return;
    const int64_t now = NowMs();
    if (m_conditions->cut) {
        // Unreliable traffic is lost in a cut; reliable traffic waits for the
        // link to come back (or dies with it).
        if (!reliable) {
            ++m_counters.dropped;
            return;
        }
        // Release does nothing during a cut, so this waits for the first Poll or Flush after it,
        // unless CheckCut clears the queue first. Taking the later of the two times keeps due
        // times in sending order.
        m_out.push_back(Outgoing{std::max(now, m_lastOutReliable), channel, reliable, bytes});
        return;
    }
    // The direct path needs an empty queue: after conditions turn clean, a packet sent straight
    // through would overtake reliable ones still held.
    if (m_conditions->Clean() && m_out.empty()) {
        m_inner->Send(channel, bytes, reliable);
        return;
    }
    int64_t due = now;
    if (!Schedule(reliable, now, m_lastOutReliable, due)) return;
    m_out.push_back(Outgoing{due, channel, reliable, bytes});
}

void ConditionedTransport::Release(int64_t now) {
    if (m_conditions->cut) return;
    // Reliable packets leave in queue order; unreliable ones whenever due.
    bool reliableBlocked = false;
    // With reliable due at 50, unreliable at 20 and reliable at 60, a call at 40 sends only the
    // middle one.
    for (auto it = m_out.begin(); it != m_out.end();) {
        bool due = it->dueMs <= now;
        if (it->reliable && (reliableBlocked || !due)) {
            reliableBlocked = true;
            ++it;
        } else if (due) {
            m_inner->Send(it->channel, it->bytes, it->reliable);
            it = m_out.erase(it);
        } else {
            ++it;
        }
    }
}

bool ConditionedTransport::CheckCut(int64_t now) {
    if (!m_conditions->cut) {
        m_cutSinceMs = -1;
        return false;
    }
    // The cut is timed from the first Poll that sees it, and a Poll without a cut resets the
    // clock, so short cuts don't add up. With a 10000 ms timeout, a cut first seen at 5000 ends
    // the link at the first Poll from 15000 on.
    if (m_cutSinceMs < 0) m_cutSinceMs = now;
    if (!m_dead && now - m_cutSinceMs >= m_timeoutMs) {
        // What the link itself would conclude: the server stopped answering.
        engine::log::Debug("net: conditioned link cut for {} ms; timing out", now - m_cutSinceMs);
        m_inner->Abandon();
        m_dead = true;
        m_out.clear();
        m_in.clear();
        // Due at once and alone in the queue, so the same Poll call returns it; m_dead keeps it
        // from being queued twice.
        m_in.push_back(Incoming{now, TransportEvent{TransportEvent::Kind::Disconnected, 0, 0, {}}});
    }
    return true;
}

void ConditionedTransport::Pump(int64_t now) {
    if (m_dead) return;
    TransportEvent ev;
    const bool clean = m_conditions->Clean();
    while (m_inner->Poll(ev)) {
        // Connection events count as reliable too, so loss never swallows a connect or disconnect.
        bool reliable =
            !(ev.kind == TransportEvent::Kind::Received && ev.channel == kChannelStream);
        int64_t due = now;
        if (!clean && !Schedule(reliable, now, m_lastInReliable, due)) continue;
        m_in.push_back(Incoming{due, std::move(ev)});
        ev = TransportEvent{};
    }
}

bool ConditionedTransport::Poll(TransportEvent& out) {
    const int64_t now = NowMs();
    bool cut = CheckCut(now);
    if (!cut && !m_dead) {
        Release(now);
        Pump(now);
    }
    // Deliver the first due event; reliable ones in order, unreliable when due.
    bool reliableBlocked = false;
    // An event queued under clean conditions can be due before a reliable one ahead of it; the
    // blocked flag still holds it back if it is reliable. Events that arrived before a cut are
    // still delivered during it.
    for (auto it = m_in.begin(); it != m_in.end(); ++it) {
        bool reliable =
            !(it->ev.kind == TransportEvent::Kind::Received && it->ev.channel == kChannelStream);
        bool due = it->dueMs <= now;
        if (reliable && (reliableBlocked || !due)) {
            reliableBlocked = true;
            continue;
        }
        if (due) {
            out = std::move(it->ev);
            m_in.erase(it);
            return true;
        }
    }
    return false;
}

void ConditionedTransport::Flush() {
    if (m_dead || m_conditions->cut) return;
    Release(NowMs());
    m_inner->Flush();
}

void ConditionedTransport::Disconnect(uint32_t data) {
    if (m_dead) return;
    if (m_conditions->cut) {
        // The goodbye cannot get out; the link just dies.
        Abandon();
        m_in.push_back(
            Incoming{NowMs(), TransportEvent{TransportEvent::Kind::Disconnected, 0, 0, {}}});
        return;
    }
    // Makes everything in the queue due, so held packets go out ahead of the goodbye.
    Release(INT64_MAX);
    m_inner->Disconnect(data);
}

void ConditionedTransport::Reset() {
    m_out.clear();
    m_in.clear();
    if (m_conditions->cut)
        m_inner->Abandon();
    else
        m_inner->Reset();
}

// m_in is kept, so events already received can still be polled.
void ConditionedTransport::Abandon() {
    m_out.clear();
    m_inner->Abandon();
    m_dead = true;
}

}  // namespace net
