#pragma once
// Network conditions for tests: a transport wrapper that drops, delays and
// reorders a chosen share of packets in both directions, or cuts the link
// altogether, so loss and latency can be exercised in one process.
//
// Unreliable packets (the stream channel) are dropped and reordered; reliable
// ones are only delayed and keep their order, because the real link would
// resend a lost reliable packet and the loss shows up as latency. A cut lets
// nothing in or out, not even the link's acknowledgements, so the server
// times the peer out; the client reports a timeout once the cut has lasted
// its own timeout.

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "net/client/transport.h"

namespace net {

struct NetworkConditions {
    double lossPercent = 0;  ///< share of unreliable packets dropped, each direction
    int delayMs = 0;         ///< added one-way latency, each direction
    int jitterMs = 0;        ///< extra random latency in [0, jitterMs]
    double reorderPercent =
        0;              ///< share of unreliable packets held back so later ones overtake them
    bool cut = false;   ///< nothing passes; the link times out
    uint64_t seed = 1;  ///< of the drop/delay draws; print it when a test fails

    bool Clean() const {
        return lossPercent <= 0 && delayMs <= 0 && jitterMs <= 0 && reorderPercent <= 0 && !cut;
    }
};

class ConditionedTransport final : public Transport {
public:
    /// `conditions` is shared with whoever changes them while the link runs.
    ConditionedTransport(std::unique_ptr<Transport> inner,
                         std::shared_ptr<const NetworkConditions> conditions);

    bool Connect(const std::string& host, uint16_t port, uint32_t connectData,
                 int timeoutMs) override;
    void Send(uint8_t channel, const Bytes& bytes, bool reliable) override;
    bool Poll(TransportEvent& out) override;
    void Flush() override;
    void Disconnect(uint32_t data) override;
    void Reset() override;
    void Abandon() override;
    bool IsConnected() const override { return !m_dead && m_inner->IsConnected(); }
    int RoundTripMs() const override { return m_inner->RoundTripMs() + 2 * m_conditions->delayMs; }
    TransportStats Stats() const override { return m_inner->Stats(); }

    /// The link timeout when the wrapper joins an established link (Connect sets it otherwise).
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

    struct Counters {
        uint64_t dropped = 0, delayed = 0, reordered = 0;
    };
    const Counters& counters() const { return m_counters; }

private:
    struct Outgoing {
        int64_t dueMs;
        uint8_t channel;
        bool reliable;
        Bytes bytes;
    };
    struct Incoming {
        int64_t dueMs;
        TransportEvent ev;
    };
    /// Draws the fate of a packet: false when dropped, else its due time.
    bool Schedule(bool reliable, int64_t now, int64_t& lastReliableDue, int64_t& due);
    void Release(int64_t now);
    void Pump(int64_t now);
    bool CheckCut(int64_t now);

    std::unique_ptr<Transport> m_inner;
    std::shared_ptr<const NetworkConditions> m_conditions;
    std::mt19937_64 m_random;
    std::deque<Outgoing> m_out;  ///< ordered by due time for reliable; unreliable anywhere
    std::deque<Incoming> m_in;
    int64_t m_lastOutReliable = 0, m_lastInReliable = 0;
    int64_t m_cutSinceMs = -1;
    int m_timeoutMs = 10000;
    bool m_dead = false;
    Counters m_counters;
};

}  // namespace net
