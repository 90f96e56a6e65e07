// Soak of the shipped room-server: a separate server process carries R rooms
// x P clients for a given time; every client sends a 40-byte state F times a
// second and a 16-byte reliable RPC once a second, and each room moves to a
// fresh room every --churn-s seconds (its players leave together and create
// or join the next one), so rooms are made and closed all the time. Every
// --sample-s the server's resident memory, CPU and tick time (from /metrics)
// and the messages delivered are printed as one table row; at the end a
// least-squares fit of RSS over the samples after the first gives the verdict
// on memory growth.
//   build/release/bench/room_soak --minutes 30 --rooms 40 --players 30 --rate 10
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "net/client/client.h"
#include "net/server/child_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    double minutes = 30, sampleSeconds = 60, churnSeconds = 60, rate = 10;
    int rooms = 40, players = 30, threads = 8;
    std::string server;
};

// Shared by all worker threads and read by main while they run. Relaxed increments are enough
// because each number is a separate tally and no other data depends on its order.
struct Counters {
    std::atomic<uint64_t> delivered{0}, reconnects{0}, roomMoves{0};
};

// One simulated player, created, driven and destroyed by a single worker thread; only the counters
// are shared. They are held by reference, so they must outlive every client.
class SoakClient : public net::RpcHandler {
public:
    SoakClient(int i, Counters& c) : index(i), m_counters(c) {
        client.SetRpcHandler(this);
        client.SetUserId("soak-" + std::to_string(index));
    }
    void OnRpc(const net::RpcCall&) override { m_counters.delivered.fetch_add(1, std::memory_order_relaxed); }
    void OnStream(int, int, const net::Bytes&) override {
        m_counters.delivered.fetch_add(1, std::memory_order_relaxed);
    }
    net::Client client;
    int index;
    // Gate for join requests: set when one is sent, cleared on leaving a room or losing the
    // connection. While it is set, askedNs decides when the request may be repeated.
    bool asked = false;
    int64_t askedNs = 0;
    int64_t nextStreamNs = 0, nextRpcNs = 0;

private:
    Counters& m_counters;
};

/// Tick-time histogram of one /metrics answer: upper bounds and cumulative counts.
struct Ticks {
    std::vector<std::pair<double, uint64_t>> buckets;
    double sum = 0;
    uint64_t count = 0;
    bool ok = false;
};

// Any failure, a status other than 200 or a page without buckets leaves ok false, which P99Ms
// checks before it compares two readings.
Ticks ReadTicks(uint16_t port) {
    Ticks t;
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(2, 0);
    auto res = http.Get("/metrics");
    if (!res || res->status != 200) return t;
    std::istringstream in(res->body);
    std::string line;
    const std::string bucket = "room_server_tick_seconds_bucket{le=\"";
    while (std::getline(in, line)) {
        if (line.rfind(bucket, 0) == 0) {
            // A line `room_server_tick_seconds_bucket{le="0.005"} 17` gives the bound 0.005 and
            // the count 17: the bound ends at the next quote and the count follows the last space.
            std::string le = line.substr(bucket.size(), line.find('"', bucket.size()) - bucket.size());
            double bound = le == "+Inf" ? INFINITY : std::atof(le.c_str());
            t.buckets.emplace_back(bound, std::stoull(line.substr(line.rfind(' ') + 1)));
        } else if (line.rfind("room_server_tick_seconds_sum ", 0) == 0) {
            t.sum = std::atof(line.c_str() + line.rfind(' ') + 1);
        } else if (line.rfind("room_server_tick_seconds_count ", 0) == 0) {
            t.count = std::stoull(line.substr(line.rfind(' ') + 1));
        }
    }
    t.ok = !t.buckets.empty();
    return t;
}

/// Upper bound (ms) of the bucket holding the p99 of the ticks between two readings.
double P99Ms(const Ticks& a, const Ticks& b) {
    // 0 stands for no result: a reading failed, the bucket sets differ or no tick was added in
    // between.
    if (!a.ok || !b.ok || a.buckets.size() != b.buckets.size() || b.count <= a.count) return 0;
    // With 250 new ticks the target is 250 - 2 = 248. Below 100 ticks the division gives 0, so the
    // target is all of them and the result covers the slowest tick.
    const uint64_t n = b.count - a.count, target = n - n / 100;
    // The counts are cumulative, so their differences are cumulative for the interval too, and the
    // first bucket to reach the target holds the p99.
    for (size_t i = 0; i < b.buckets.size(); ++i)
        if (b.buckets[i].second - a.buckets[i].second >= target)
            return std::isinf(b.buckets[i].first) ? INFINITY : b.buckets[i].first * 1000.0;
    return INFINITY;
}

// Steady time has no calendar meaning; only differences count, and they do not jump when the
// system clock is set.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.server = net::RoomServerInBuildTree();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it returns. A missing value reads as an empty string, which
        // becomes 0 and then meets the option's lower limit, if it has one: a trailing `--rooms`
        // gives 1 room.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--minutes") o.minutes = std::atof(next().c_str());
        else if (a == "--sample-s") o.sampleSeconds = std::max(1.0, std::atof(next().c_str()));
        else if (a == "--churn-s") o.churnSeconds = std::atof(next().c_str());
        else if (a == "--rooms") o.rooms = std::max(1, std::atoi(next().c_str()));
        else if (a == "--players") o.players = std::max(1, std::atoi(next().c_str()));
        else if (a == "--rate") o.rate = std::max(0.1, std::atof(next().c_str()));
        else if (a == "--threads") o.threads = std::max(1, std::atoi(next().c_str()));
        else if (a == "--server") o.server = next();
        else {
            std::fprintf(stderr,
                         "usage: room_soak [--minutes M] [--sample-s S] [--churn-s C (0: never)] "
                         "[--rooms R] [--players P] [--rate F] [--threads T] [--server BIN]\n");
            return 2;
        }
    }
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    net::ChildServer server;
    std::string error;
    // Every client comes from 127.0.0.1.
    if (!server.Start(o.server, {"--max-peers-per-address", "0", "--http-port", "0"}, error)) {
        std::fprintf(stderr, "room_soak: %s\n", error.c_str());
        return 1;
    }
    // The server was started with HTTP port 0, so the port to read metrics from is known only now.
    const uint16_t httpPort = server.HttpPort();
    if (httpPort == 0) {
        std::fprintf(stderr, "room_soak: the server logged no HTTP port\n");
        return 1;
    }
    const auto settings = server.Settings("soak");
    const int total = o.rooms * o.players;
    // No more threads than clients, so each thread has at least one. The defaults make 40 x 30 =
    // 1200 clients, 150 on each of 8 threads.
    const int threads = std::min(o.threads, total);
    // Periods are in nanoseconds: a rate of 10 gives 100,000,000, that is 100 ms between states.
    const int64_t streamPeriod = int64_t(1e9 / o.rate), rpcPeriod = 1'000'000'000;
    const int64_t churnNs = int64_t(o.churnSeconds * 1e9);
    // One start time for all workers. Room names are derived from it, so the players of a room
    // agree on the next name without talking to each other.
    const int64_t t0 = NowNs();
    Counters counters;
    std::atomic<bool> stop{false};

    auto worker = [&](int t) {
        std::vector<std::unique_ptr<SoakClient>> mine;
        // Deals clients out in strides: with 8 threads, thread 0 gets 0, 8, 16 and so on. The
        // players of one room are thereby spread over the threads.
        for (int i = t; i < total; i += threads) mine.push_back(std::make_unique<SoakClient>(i, counters));
        // Connect a few at a time: thousands of handshakes at once only measure the kernel.
        size_t started = 0;
        net::Bytes state(40, 0), rpc(16, 0);
        while (!stop.load(std::memory_order_relaxed)) {
            const int64_t now = NowNs();
            // Counts every started client that is outside a room, also those between two rooms, so
            // a wave of moves holds back new connections as well.
            int connecting = 0;
            for (size_t k = 0; k < started; ++k)
                if (!mine[k]->client.InRoom()) ++connecting;
            // The limit of 8 is per thread. The clients before `started` have been told to
            // connect; the rest of the list is left alone until places free up.
            while (connecting < 8 && started < mine.size()) {
                mine[started++]->client.ConnectUsingSettings(settings);
                ++connecting;
            }
            for (size_t k = 0; k < started; ++k) {
                SoakClient& sc = *mine[k];
                auto& c = sc.client;
                // Consecutive indices share a room: with 30 players, clients 60 to 89 belong to
                // room 2.
                const int room = sc.index / o.players;
                // Rooms move at staggered times so the churn is steady.
                const int64_t offset = churnNs > 0 ? churnNs * room / o.rooms : 0;
                // With a 60 s churn and 40 rooms, room 20 has an offset of 30 s: it reaches
                // generation 1 after 30 s and moves every 60 s from then on, while room 0 first
                // moves at 60 s. Without churn the generation stays 0.
                const int64_t generation = churnNs > 0 ? (now - t0 + offset) / churnNs : 0;
                const std::string want = "soak-" + std::to_string(room) + "-" + std::to_string(generation);
                // Runs for each started client whatever its state, so the branches below act on
                // the state this call leaves behind.
                c.Service();
                if (c.State() == net::ClientState::Disconnected) {
                    counters.reconnects.fetch_add(1, std::memory_order_relaxed);
                    c.ConnectUsingSettings(settings);
                    // Lets the join go out as soon as the client is back on the master, without
                    // waiting for the two-second repeat.
                    sc.asked = false;
                } else if (c.State() == net::ClientState::ConnectedToMaster &&
                           (!sc.asked || now - sc.askedNs > 2'000'000'000)) {
                    // A join that failed (time-out, room full for a moment) is asked again.
                    net::RoomOptions ro;
                    // Exactly the number of clients that share the name, so there is no spare
                    // seat.
                    ro.maxPlayers = o.players;
                    ro.playerTtlMs = 0;
                    c.JoinOrCreateRoom(want, ro);
                    sc.asked = true;
                    sc.askedNs = now;
                } else if (c.InRoom()) {
                    if (c.CurrentRoom()->name != want) {
                        // Only leaves here. The join follows in a later pass, once the client is
                        // on the master, and uses the name that is current by then.
                        c.LeaveRoom(false);
                        sc.asked = false;
                        counters.roomMoves.fetch_add(1, std::memory_order_relaxed);
                        continue;
                    }
                    if (now >= sc.nextStreamNs) {
                        // The buffer is reused by all clients of this thread; the time stamp
                        // changes its first 8 bytes from pass to pass and the other 32 stay zero.
                        std::memcpy(state.data(), &now, 8);
                        // The id is built from the actor number, so actor 7 sends as 7001 and
                        // players with different numbers do not share an id.
                        c.SendStream(c.LocalActor() * 1000 + 1, state);
                        // Adding to the due time keeps the mean rate: due at 1000 ms and served at
                        // 1030, the next is due at 1100. The second term limits catching up:
                        // served at 1500, the next is due at 1400, not 1100, so a long stall does
                        // not end in a burst of all missed sends.
                        sc.nextStreamNs = std::max(sc.nextStreamNs + streamPeriod, now - streamPeriod);
                    }
                    if (now >= sc.nextRpcNs) {
                        std::memcpy(rpc.data(), &now, 8);
                        c.Rpc(c.LocalActor() * 1000 + 1, "Tick", net::RpcTarget::Others, {net::Value(rpc)});
                        sc.nextRpcNs = std::max(sc.nextRpcNs + rpcPeriod, now - rpcPeriod);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Disconnects all clients, then gives them further Service calls before they are destroyed
        // with the list.
        for (auto& sc : mine) sc->client.Disconnect();
        for (int i = 0; i < 20; ++i)
            for (auto& sc : mine) sc->client.Service();
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker, t);

    std::printf("soak: %d rooms x %d @ %.1f/s, rooms move every %.0f s, %.0f min, sample every %.0f s, "
                "server pid %d\n",
                o.rooms, o.players, o.rate, o.churnSeconds, o.minutes, o.sampleSeconds, int(server.Pid()));
    std::printf("| min | RSS KiB | server CPU | tick mean / p99 ms | delivered/s | room moves | reconnects |\n"
                "|---|---|---|---|---|---|---|\n");
    // Output to a pipe or file is buffered in blocks; the flush makes each row visible while the
    // soak still runs.
    std::fflush(stdout);
    std::vector<std::pair<double, double>> rss;  // (minute, KiB)
    // Starting values for the first row, since ticks, CPU and messages are shown as differences
    // between two samples.
    Ticks lastTicks = ReadTicks(httpPort);
    double lastCpu = server.CpuSeconds();
    uint64_t lastDelivered = 0, lastMoves = 0;
    const auto begin = Clock::now();
    const int samples = std::max(1, int(std::lround(o.minutes * 60 / o.sampleSeconds)));
    bool died = false;
    for (int s = 1; s <= samples; ++s) {
        // Waits for a point counted from the start, so the time spent reading metrics does not add
        // up over the samples.
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(int64_t(s * o.sampleSeconds * 1000)));
        if (!server.Running()) {
            std::printf("the server exited\n");
            died = true;
            break;
        }
        const Ticks ticks = ReadTicks(httpPort);
        const double cpu = server.CpuSeconds();
        const uint64_t delivered = counters.delivered.load(), moves = counters.roomMoves.load();
        // Without new ticks there is nothing to divide by. A failed reading has a count of 0 and
        // also ends up here as 0.
        const double mean = ticks.count > lastTicks.count
                                ? (ticks.sum - lastTicks.sum) / double(ticks.count - lastTicks.count) * 1000.0
                                : 0;
        const double minute = s * o.sampleSeconds / 60.0;
        const long kb = server.RssKb();
        rss.emplace_back(minute, double(kb));
        // CPU is a share of one core, so 30 s used in a 60 s sample prints 50 %. Reconnects are
        // the running total, unlike the room moves beside them.
        std::printf("| %.1f | %ld | %.0f %% | %.3f / %.1f | %.0f | %llu | %llu |\n", minute, kb,
                    100.0 * (cpu - lastCpu) / o.sampleSeconds, mean, P99Ms(lastTicks, ticks),
                    double(delivered - lastDelivered) / o.sampleSeconds,
                    static_cast<unsigned long long>(moves - lastMoves),
                    static_cast<unsigned long long>(counters.reconnects.load()));
        std::fflush(stdout);
        lastTicks = ticks;
        lastCpu = cpu;
        lastDelivered = delivered;
        lastMoves = moves;
    }
    // The workers use counters, stop and the settings by reference, so they must be joined before
    // main leaves.
    stop = true;
    for (auto& th : pool) th.join();

    // The first sample holds the ramp-up; fit the rest.
    if (died || rss.size() < 3) {
        std::printf("verdict: not enough samples\n");
        return died ? 1 : 0;
    }
    // At least two points remain here, because fewer than three samples ended above.
    std::vector<std::pair<double, double>> fit(rss.begin() + 1, rss.end());
    double mx = 0, my = 0;
    for (auto [x, y] : fit) mx += x, my += y;
    mx /= double(fit.size());
    my /= double(fit.size());
    double sxy = 0, sxx = 0;
    for (auto [x, y] : fit) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
    // Minutes 2, 3, 4 with 1000, 1010, 1020 KiB give sxy = 20 and sxx = 2, so 10 KiB per minute.
    const double slope = sxx > 0 ? sxy / sxx : 0;  // KiB per minute
    const double span = fit.back().first - fit.front().first;
    // Taken from the fitted line and not from last minus first, so one noisy sample at either end
    // weighs less.
    const double grown = slope * span;
    // Allocator noise moves RSS by a few hundred KiB; a leak of one small
    // allocation per message or room would add megabytes over half an hour.
    const bool steady = grown < std::max(1024.0, 0.02 * my);
    std::printf("verdict: RSS %.0f -> %.0f KiB after the first sample; fitted slope %.1f KiB/min = %.0f KiB "
                "over %.0f min: %s\n",
                fit.front().second, fit.back().second, slope, grown, span,
                steady ? "no growth in memory" : "MEMORY GROWS");
    // Exit codes let a script tell the cases apart: 0 steady or too few samples, 1 server trouble,
    // 2 bad arguments, 3 growth.
    return steady ? 0 : 3;
}
