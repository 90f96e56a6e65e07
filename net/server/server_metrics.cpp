/*
 * Sorts service round times into buckets and turns a metrics snapshot into Prometheus text.
 * TickHistogram::Add puts each duration into a single bucket, and RenderPrometheus sums the
 * buckets up only when it writes them. Rendering reads nothing but the snapshot it is given, so
 * the output is as consistent as that snapshot. The drop reason labels depend on position and must
 * stay in step with the DisconnectReason values.
 */
#include "net/server/server_metrics.h"

#include <fmt/format.h>

namespace net {

// Bounds are inclusive: exactly 0.001 s lands in index 3, 0.003 s in index 5 (up to 0.005).
// Anything above 0.1 s runs off the bounds into the extra last bucket, which is why counts has one
// more element than kTickBuckets.
void TickHistogram::Add(double seconds) {
    size_t i = 0;
    while (i < kTickBuckets.size() && seconds > kTickBuckets[i]) ++i;
    ++counts[i];
    sumSeconds += seconds;
    ++count;
}

// The index is the reason's numeric value, so 4 gives "rate_limited". A new reason needs a name at
// its own position and a larger kDropReasonCount.
const char* DropReasonLabel(size_t reason) {
    // The values of DisconnectReason (room_server.h).
    static constexpr const char* kNames[kDropReasonCount] = {
        "",           "server_shutdown", "protocol_mismatch",      "malformed",
        "rate_limited", "message_too_large", "server_full",        "client_request",
        "authentication_timeout", "send_queue_full", "idle",       "too_many_from_address",
        "kicked"};
    return reason < kDropReasonCount ? kNames[reason] : "";
}

namespace {

// Escapes a label value so that a quote or line break in a region code cannot end the value early:
// a"b becomes a\"b.
std::string LabelValue(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '\\' || c == '"') out += '\\';
        // A newline becomes a backslash and the letter n; the continue keeps the raw character
        // out.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// Called once per metric, before its samples. The help text is written unescaped, so it must hold
// no line break or backslash.
void Header(std::string& out, const char* name, const char* type, const char* help) {
    out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

}  // namespace

std::string RenderPrometheus(const MetricsSnapshot& m) {
    std::string out;
    Header(out, "room_server_up", "gauge", "1 while the service loop runs, 0 while starting or stopped.");
    // Written as a number because fmt would print a bool as "true" or "false", which is no sample
    // value.
    out += fmt::format("room_server_up {}\n", m.started ? 1 : 0);
    Header(out, "room_server_draining", "gauge", "1 while shutting down: no new rooms.");
    out += fmt::format("room_server_draining {}\n", m.draining ? 1 : 0);
    Header(out, "room_server_peers", "gauge", "Connections, name server included.");
    out += fmt::format("room_server_peers {}\n", m.peers);

    // Each row pairs a metric with the RegionMetrics member it reads, so another per-region gauge
    // takes one more row.
    struct Gauge {
        const char* name;
        const char* help;
        uint64_t RegionMetrics::*field;
    } gauges[] = {
        {"room_server_rooms", "Rooms per region.", &RegionMetrics::rooms},
        {"room_server_players", "Logged-in players per region.", &RegionMetrics::players},
        {"room_server_players_in_rooms", "Players in a room, per region.", &RegionMetrics::inRooms},
        {"room_server_lobby_players", "Players in the lobby, per region.", &RegionMetrics::lobby},
    };
    // Metrics form the outer loop so that the samples of one metric for all regions stay together
    // under their header.
    for (const auto& g : gauges) {
        Header(out, g.name, "gauge", g.help);
        for (const auto& r : m.regions)
            out += fmt::format("{}{{region=\"{}\"}} {}\n", g.name, LabelValue(r.code), r.*g.field);
    }

    Header(out, "room_server_messages_total", "counter", "Messages received (in) and packets queued to peers (out).");
    out += fmt::format("room_server_messages_total{{direction=\"in\"}} {}\n", m.messagesIn);
    out += fmt::format("room_server_messages_total{{direction=\"out\"}} {}\n", m.messagesOut);
    Header(out, "room_server_bytes_total", "counter", "Payload bytes received and queued to peers.");
    out += fmt::format("room_server_bytes_total{{direction=\"in\"}} {}\n", m.bytesIn);
    out += fmt::format("room_server_bytes_total{{direction=\"out\"}} {}\n", m.bytesOut);
    Header(out, "room_server_malformed_messages_total", "counter", "Messages that did not decode.");
    out += fmt::format("room_server_malformed_messages_total {}\n", m.malformed);
    Header(out, "room_server_dropped_sends_total", "counter", "Frames never sent (too large or refused by the link).");
    out += fmt::format("room_server_dropped_sends_total {}\n", m.droppedSends);
    Header(out, "room_server_drops_total", "counter", "Connections the server closed or refused, by reason.");
    // Starts at 1 because value 0 has an empty label. Reasons that never occurred are written too,
    // with 0.
    for (size_t i = 1; i < kDropReasonCount; ++i)
        out += fmt::format("room_server_drops_total{{reason=\"{}\"}} {}\n", DropReasonLabel(i), m.drops[i]);

    Header(out, "room_server_tick_seconds", "histogram", "Time one service round spent handling traffic and timers.");
    // Prometheus buckets are cumulative while counts is not: counts of 3, 2, 0 are written as 3,
    // 5, 5.
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kTickBuckets.size(); ++i) {
        cumulative += m.ticks.counts[i];
        out += fmt::format("room_server_tick_seconds_bucket{{le=\"{}\"}} {}\n", kTickBuckets[i], cumulative);
    }
    // The last bucket has no finite bound and goes out as +Inf. It equals the count line below,
    // since Add raises one bucket and count together.
    cumulative += m.ticks.counts.back();
    out += fmt::format("room_server_tick_seconds_bucket{{le=\"+Inf\"}} {}\n", cumulative);
    out += fmt::format("room_server_tick_seconds_sum {}\n", m.ticks.sumSeconds);
    out += fmt::format("room_server_tick_seconds_count {}\n", m.ticks.count);
    return out;
}

}  // namespace net
