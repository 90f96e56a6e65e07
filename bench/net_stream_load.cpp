// Load benchmark of the state streams: R rooms x P clients, each a full App
// with a view system, each owning one networked object whose transform it
// moves every frame and streams at 10 states per second. Reports server CPU
// (share of one core), delivery latency percentiles (from the owner writing a
// state to a remote copy applying it) and downstream bytes per client per
// second (UDP payload, link headers included).
//
//   build/release/bench/net_stream_load                       # 20 rooms x 30 clients
//   build/release/bench/net_stream_load --benchmark_filter=/5/  # a small run
//
// Apps step at 60 frames per second on up to 8 threads (BENCH_THREADS
// overrides; STREAM_BATCH_US sets the server's longest batch window under load); between frames
// each client's connection is serviced every ~0.5 ms, so the latency measures
// the network path and the server, not the receiver's frame rate. On a shared
// machine the tail follows the other load: run it on a quiet one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "net/server/embedded_server.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"
#include "net/view/view_system.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// One instance serves the main thread and every worker. rooms, players and sentNs are filled in
// before the first worker starts and keep their shape afterwards, so Slot can read them without a
// lock; the rest is atomic. The counters gate the phases: inRoom holds back spawning until every
// client has joined, seeingAll holds back the measurement until every client sees its whole room,
// and stop ends the workers.
struct Shared {
    int rooms = 0, players = 0;
    // Each row is a ring of 64 send times for one actor, so a state overwrites the one written 64
    // stamps earlier. Atomics can be neither copied nor moved, so the vector has to be built at
    // its full size and cannot grow.
    std::vector<std::array<std::atomic<int64_t>, 64>>
        sentNs;  ///< [room * (players+1) + actor][stamp % 64]
    // Both edges start at INT64_MAX, which rejects every send time until the main thread opens the
    // window.
    std::atomic<int64_t> windowStart{INT64_MAX}, windowEnd{INT64_MAX};
    std::atomic<int> inRoom{0}, seeingAll{0};
    std::atomic<bool> stop{false}, failed{false};
    // Sender and receiver meet here: both must arrive at the same room, actor and stamp. With 30
    // players, room 2, actor 5 and stamp 130 give row 2 * 31 + 5 = 67, column 2. The clamp keeps
    // an odd actor number inside its own room's rows. The stamp may wrap at 65536, because that is
    // a multiple of 64 and the columns carry on in sequence.
    std::atomic<int64_t>& Slot(int room, int actor, uint16_t stamp) {
        return sentNs[size_t(room * (players + 1) + std::clamp(actor, 0, players))][stamp % 64];
    }
};

struct LoadClient {
    std::unique_ptr<engine::App> app;
    net::ViewSystem* views = nullptr;
    engine::GameObject* mover = nullptr;
    int room = 0;
    float phase = 0;
    bool counted = false, asked = false, seesAll = false;
    uint64_t bytesAtStart = 0, bytesAtEnd = 0;
};

struct ThreadResult {
    std::vector<int64_t> latencies;
    uint64_t downBytes = 0;
    int clientsMeasured = 0;
};

// Runs one thread's share of the clients from connecting to disconnecting. Worker t takes clients
// t, t + threads, t + 2 * threads and so on: with 600 clients and 8 threads, worker 3 owns 3, 11,
// 19 and so on, 75 in all. A worker left without clients just idles until stop.
void Worker(Shared& sh, const net::ClientSettings& settings, int t, int threads,
            ThreadResult& out) {
    std::vector<std::unique_ptr<LoadClient>> mine;
    const int total = sh.rooms * sh.players;
    for (int i = t; i < total; i += threads) {
        // Allocated on the heap because the callbacks below keep the raw pointer self, which must
        // stay valid while the vector grows.
        auto c = std::make_unique<LoadClient>();
        c->app = std::make_unique<engine::App>(
            engine::AppConfig{.name = "load-" + std::to_string(i), .seed = uint64_t(i + 1)});
        c->views = &net::ViewSystem::Install(*c->app);
        // Consecutive indexes fill a room, so with 30 players client 65 goes to room 2. As workers
        // take clients in strides, the members of a room are spread over several threads.
        c->room = i / sh.players;
        c->phase = float(i) * 0.37f;
        c->views->client().SetUserId("load-" + std::to_string(i));
        LoadClient* self = c.get();
        // Records the send time under the state's server-time stamp. A receiver in the same room
        // finds it again through info.stamp, so no extra payload is needed. Both ends run in one
        // process and read the same steady clock, so their times can be subtracted directly.
        c->views->onStreamWritten = [&sh, self](const net::NetworkView& v, int64_t serverMs) {
            sh.Slot(self->room, v.OwnerActor(), uint16_t(serverMs / net::kStreamStampMs))
                .store(NowNs(), std::memory_order_relaxed);
        };
        c->views->onStreamApplied = [&sh, self, &out](const net::NetworkView& v,
                                                      const net::StreamInfo& info) {
            // States written inside the window count, wherever they land.
            int64_t now = NowNs();
            // Reads the slot the owner filled when it wrote this state. A slot still at zero lies
            // before any window start and is dropped by the test below.
            int64_t sent =
                sh.Slot(self->room, v.OwnerActor(), info.stamp).load(std::memory_order_relaxed);
            if (sent < sh.windowStart.load(std::memory_order_relaxed) ||
                sent >= sh.windowEnd.load(std::memory_order_relaxed))
                return;
            // Only delays under one second are kept, and the number of kept samples is also what
            // the delivery rate is worked out from. The main thread reads this vector after
            // joining the worker, so it needs no lock.
            if (now - sent < 1'000'000'000) out.latencies.push_back(now - sent);
        };
        mine.push_back(std::move(c));
    }
    for (auto& c : mine) c->views->client().ConnectUsingSettings(settings);
    const float dt = 1.0f / 60.0f;
    auto nextFrame = Clock::now();
    // A fallback behind the main thread's own 80 second limit. It applies only until measuring
    // begins, and setting failed lets the main thread stop waiting early.
    auto deadline = Clock::now() + std::chrono::seconds(90);
    bool measuring = false;
    while (!sh.stop.load(std::memory_order_relaxed)) {
        auto now = Clock::now();
        if (now > deadline && !measuring) {
            sh.failed = true;
            break;
        }
        for (auto& c : mine) {
            engine::App::Scope scope(*c->app);
            c->views->client().Service();
        }
        // Frames keep to a fixed schedule, but a backlog is dropped instead of being caught up in
        // a burst. A frame due at 100 ms and run at 110 ms leaves the next one at 116.7 ms; run at
        // 130 ms, the next is due at once, at 130 ms.
        if (now >= nextFrame) {
            nextFrame += std::chrono::microseconds(16667);
            if (nextFrame < now) nextFrame = now;
            // With 75 clients, the extra servicing sweep below runs at k = 15, 31, 47 and 63, four
            // times per frame.
            for (size_t k = 0; k < mine.size(); ++k) {
                auto& c = mine[k];
                // Stepping every App takes a few ms: keep servicing the others meanwhile.
                if (k % 16 == 15)
                    for (auto& o : mine) {
                        engine::App::Scope scope(*o->app);
                        o->views->client().Service();
                    }
                net::Client& cl = c->views->client();
                // Joining has to wait for the master connection, and asked keeps later frames from
                // sending the request again.
                if (!c->asked && cl.State() == net::ClientState::ConnectedToMaster) {
                    cl.JoinOrCreateRoom("room-" + std::to_string(c->room), net::RoomOptions{});
                    c->asked = true;
                }
                if (!c->counted && cl.InRoom()) {
                    c->counted = true;
                    sh.inRoom.fetch_add(1);
                }
                // Spawning waits for all rooms, not just this client's own, so that the full load
                // comes up together. It also needs the synced server clock, since stream stamps
                // are derived from server time.
                if (!c->mover && c->counted && sh.inRoom.load() == total && cl.ServerTimeSynced())
                    c->mover = c->views->Instantiate("Mover", {0, 0, 0});
                if (c->mover) {
                    // The mover circles at radius 20 with 0.8 radians per second, about 16 units
                    // per second and 7.9 seconds a lap. Position and yaw therefore change each
                    // frame, and phase sets the clients apart.
                    float a = float(c->app->time().time()) * 0.8f + c->phase;
                    c->mover->transform().SetPosition(
                        {20.0f * std::cos(a), 0, 20.0f * std::sin(a)});
                    c->mover->transform().SetRotation(
                        engine::QuatFromEuler({0, glm::degrees(a), 0}));
                }
                // Each client spawns one object, so a count equal to players means its own plus
                // all those of its room mates. The flag makes each client count once in seeingAll.
                if (!c->seesAll && c->views->InstantiatedCount() == size_t(sh.players)) {
                    c->seesAll = true;
                    sh.seeingAll.fetch_add(1);
                }
                c->app->Step(dt);
            }
        }
        int64_t ns = NowNs();
        // Each worker notices the window edges on its own pass through the loop, so the byte
        // totals start and end up to about one pass late. The latency samples are cut exactly, by
        // their send time.
        if (!measuring && ns >= sh.windowStart.load()) {
            measuring = true;
            for (auto& c : mine) c->bytesAtStart = c->views->client().LinkStats().bytesIn;
        }
        // clientsMeasured doubles as the latch: it is zero only until the first pass after the
        // window ends, so the bytes are added once.
        if (measuring && ns >= sh.windowEnd.load() && out.clientsMeasured == 0) {
            for (auto& c : mine) {
                out.downBytes += c->views->client().LinkStats().bytesIn - c->bytesAtStart;
                ++out.clientsMeasured;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(400));
    }
    for (auto& c : mine) c->views->client().Disconnect();
    // A few more sweeps after Disconnect let the connections be serviced before the Apps are
    // destroyed on return.
    for (int i = 0; i < 20; ++i)
        for (auto& c : mine) c->views->client().Service();
}

double Percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return double(v[k]) / 1e6;
}

// The time the library reports for this benchmark also covers set-up, warm-up and shutdown. The
// useful results are the counters, taken from the 8 second window.
void BM_StreamLoad(benchmark::State& state) {
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    engine::Templates::Register("Mover", [](engine::App& app) -> engine::GameObject& {
        auto& obj = app.CreateObject("Mover");
        obj.AddComponent<net::NetworkView>();
        obj.AddComponent<net::TransformView>();
        return obj;
    });
    const int rooms = int(state.range(0)), players = int(state.range(1));
    const double seconds = 8, warmup = 2;
    for (auto _ : state) {
        // Workers hold references to sh, settings and results, so every way out after the threads
        // start must set stop and join them first.
        Shared sh;
        sh.rooms = rooms;
        sh.players = players;
        sh.sentNs =
            std::vector<std::array<std::atomic<int64_t>, 64>>(size_t(rooms * (players + 1)));
        net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
        if (const char* w = std::getenv("STREAM_BATCH_US")) cfg.streamBatchUs = std::atoi(w);
        net::EmbeddedServer server;
        auto started = server.Start(cfg);
        if (!started) {
            state.SkipWithError(started.error().c_str());
            return;
        }
        net::ClientSettings settings = server.Settings("stream-bench");
        settings.fixedRegion = "local";
        const int total = rooms * players;
        // Leaves three hardware threads free and uses at most 8: 16 give 8, 6 give 3, and 2 or an
        // unknown count (0) give 1. BENCH_THREADS is not held to 8, and text that is not a number
        // counts as 1.
        int threads = std::max(1, std::min(int(std::thread::hardware_concurrency()) - 3, 8));
        if (const char* n = std::getenv("BENCH_THREADS")) threads = std::max(1, std::atoi(n));
        std::vector<ThreadResult> results(static_cast<size_t>(threads));
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(Worker, std::ref(sh), std::cref(settings), t, threads,
                              std::ref(results[size_t(t)]));
        auto setupEnd = Clock::now() + std::chrono::seconds(80);
        while (sh.seeingAll.load() < total && !sh.failed && Clock::now() < setupEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (sh.seeingAll.load() < total) {
            std::fprintf(stderr, "only %d of %d clients in place (%d in rooms)\n",
                         sh.seeingAll.load(), total, sh.inRoom.load());
            sh.stop = true;
            for (auto& th : pool) th.join();
            state.SkipWithError("set-up did not finish");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(int(warmup * 1000)));
        int64_t w0 = NowNs();
        double cpu0 = server.CpuSeconds();
        // The end is stored before the start, so the start is never set while the end still reads
        // INT64_MAX.
        sh.windowEnd = w0 + int64_t(seconds * 1e9);
        sh.windowStart = w0;
        std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
        // CPU time is read right at the end of the window. The 300 ms that follow let late states
        // land and give the workers time to take their byte totals, without adding to the CPU
        // figure.
        double cpu1 = server.CpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sh.stop = true;
        for (auto& th : pool) th.join();
        server.Stop();

        std::vector<int64_t> lat;
        uint64_t bytes = 0;
        int measured = 0;
        for (auto& r : results) {
            lat.insert(lat.end(), r.latencies.begin(), r.latencies.end());
            bytes += r.downBytes;
            measured += r.clientsMeasured;
        }
        double delivered = double(lat.size()) / seconds;
        // Each state should reach everyone else in the room: 20 rooms of 30 give 600 * 10 * 29 =
        // 174000 deliveries per second. With a single player this is 0, hence the guards on the
        // percentage.
        double expected = double(total) * 10.0 * double(players - 1);
        double cpu = (cpu1 - cpu0) / seconds;
        double perClient = measured > 0 ? double(bytes) / double(measured) / seconds : 0;
        double p50 = Percentile(lat, 0.50), p99 = Percentile(lat, 0.99),
               p999 = Percentile(lat, 0.999);
        state.counters["server_cpu_pct"] = 100.0 * cpu;
        state.counters["p50_ms"] = p50;
        state.counters["p99_ms"] = p99;
        state.counters["p999_ms"] = p999;
        state.counters["down_bytes_per_client_s"] = perClient;
        state.counters["delivered_per_s"] = delivered;
        state.counters["delivered_pct"] = expected > 0 ? 100.0 * delivered / expected : 0;
        std::printf(
            "%d rooms x %d clients @ 10/s: server CPU %.1f%% | latency p50 %.2f p99 %.2f p99.9 "
            "%.2f ms | "
            "downstream %.0f B/s per client | delivered %.0f/s (%.1f%% of %.0f)\n",
            rooms, players, 100.0 * cpu, p50, p99, p999, perClient, delivered,
            expected > 0 ? 100.0 * delivered / expected : 0, expected);
        std::fflush(stdout);
    }
}

// One iteration already runs for a fixed time and averages over it, so the library must not repeat
// it to find a stable count.
BENCHMARK(BM_StreamLoad)
    ->Args({20, 30})
    ->Args({5, 30})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
