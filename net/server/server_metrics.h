#pragma once
// What the room server publishes about itself for the HTTP thread: a
// snapshot the server thread replaces a few times a second, read whole under
// a lock, so that /metrics and the health checks never touch live state.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

/// Upper bounds (seconds) of the tick-time histogram; a last bucket takes the rest.
inline constexpr std::array<double, 10> kTickBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                       0.005,  0.01,    0.025,  0.05,  0.1};
/// Counted drop reasons, indexed by DisconnectReason's value.
inline constexpr size_t kDropReasonCount = 13;

/// How long one service round took (waiting for traffic excluded).
struct TickHistogram {
    std::array<uint64_t, kTickBuckets.size() + 1> counts{};  ///< not cumulative
    double sumSeconds = 0;
    uint64_t count = 0;
    void Add(double seconds);
};

struct RegionMetrics {
    std::string code;
    uint64_t rooms = 0;
    uint64_t players = 0;      ///< authenticated peers on its master server
    uint64_t inRooms = 0;      ///< of those, in a room
    uint64_t lobby = 0;
};

struct MetricsSnapshot {
    int64_t publishedMs = 0;  ///< the server's monotonic clock when taken
    bool started = false;
    bool draining = false;
    uint64_t peers = 0;  ///< every connection, name server included
    std::vector<RegionMetrics> regions;
    uint64_t messagesIn = 0, messagesOut = 0, bytesIn = 0, bytesOut = 0;
    uint64_t malformed = 0, droppedSends = 0;
    /// Connections closed or refused by the server, by reason.
    std::array<uint64_t, kDropReasonCount> drops{};
    TickHistogram ticks;
};

/// Name of a drop reason as a metrics label ("rate_limited"); empty for unused values.
const char* DropReasonLabel(size_t reason);

/// The snapshot in Prometheus' text exposition format (version 0.0.4).
std::string RenderPrometheus(const MetricsSnapshot& m);

}  // namespace net
