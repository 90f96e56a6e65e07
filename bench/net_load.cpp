// Load benchmark of the room server: R rooms x P clients; every client sends
// a 40-byte unreliable state message F times per second and a 16-byte
// reliable RPC to the others once per second; the server relays each to the
// other members of the room. Reports delivered messages per second, server
// CPU (share of one core) and one-way latency percentiles.
//
//   build/release/bench/net_load                  # the standard scenarios and the knee
//   build/release/bench/net_load --rooms 30 --players 10 --rate 20 --seconds 10
//
// Clients are real net::Client instances on worker threads; the server is an
// EmbeddedServer on its own thread, so its CPU time is measured exactly.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "engine/core/log.h"
#include "net/client/client.h"
#include "net/server/embedded_server.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Window {
    std::atomic<int64_t> startNs{INT64_MAX};
    std::atomic<int64_t> sendEndNs{INT64_MAX};  ///< messages sent after this are not counted
    std::atomic<int64_t> endNs{INT64_MAX};
};

struct Sample {
    std::vector<int64_t> stream, rpc;  // latencies in ns
};

class LoadClient : public net::RpcHandler {
public:
    LoadClient(int index, Sample& sample, const Window& window)
        : m_index(index), m_sample(sample), m_window(window) {
        client.SetRpcHandler(this);
        client.SetUserId("load-" + std::to_string(index));
    }
    void OnRpc(const net::RpcCall& call) override {
        if (call.args.empty()) return;
        const auto* b = call.args[0].Get<net::Bytes>();
        if (b && b->size() == 16) Record(m_sample.rpc, *b);
    }
    void OnStream(int, int, const net::Bytes& data) override {
        if (data.size() == 40) Record(m_sample.stream, data);
    }
    net::Client client;
    int64_t nextStreamNs = 0, nextRpcNs = 0;

private:
    void Record(std::vector<int64_t>& into, const net::Bytes& b) {
        int64_t sent;
        std::memcpy(&sent, b.data(), 8);
        int64_t now = NowNs();
        if (sent >= m_window.startNs.load(std::memory_order_relaxed) &&
            sent < m_window.sendEndNs.load(std::memory_order_relaxed) &&
            now <= m_window.endNs.load(std::memory_order_relaxed))
            into.push_back(now - sent);
    }
    int m_index;
    Sample& m_sample;
    const Window& m_window;
};

struct Scenario {
    int rooms = 30, players = 10;
    double rate = 20;
    double seconds = 8, warmup = 2;
    int threads = 0;
};

struct Result {
    Scenario s;
    double deliveredPerSec = 0, streamPerSec = 0, rpcPerSec = 0, expectedPerSec = 0;
    double serverCpu = 0, clientCpu = 0;
    double streamP50 = 0, streamP99 = 0, rpcP50 = 0, rpcP99 = 0;
    bool ok = false;
};

double Percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return double(v[k]) / 1e6;
}

Result Run(const Scenario& s) {
    Result res;
    res.s = s;
    net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
    cfg.limits.maxPeersPerHost = 4000;
    net::EmbeddedServer server;
    auto started = server.Start(cfg);
    if (!started) {
        std::fprintf(stderr, "server: %s\n", started.error().c_str());
        return res;
    }
    net::ClientSettings settings = server.Settings("bench");
    settings.fixedRegion = "local";

    const int total = s.rooms * s.players;
    int threads = s.threads > 0 ? s.threads
                                : std::max(1, std::min(int(std::thread::hardware_concurrency()) - 2, 12));
    threads = std::min(threads, total);
    Window window;
    std::vector<Sample> samples(static_cast<size_t>(threads));
    std::vector<double> clientCpu(static_cast<size_t>(threads), 0.0);
    std::atomic<int> inRoom{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    const int64_t streamPeriod = int64_t(1e9 / s.rate), rpcPeriod = 1'000'000'000;

    auto worker = [&](int t) {
        std::vector<std::unique_ptr<LoadClient>> mine;
        for (int i = t; i < total; i += threads)
            mine.push_back(std::make_unique<LoadClient>(i, samples[size_t(t)], window));
        // Connect and join a few at a time (a storm of thousands of handshakes
        // only measures the kernel); a client whose attempt failed tries again.
        auto deadline = Clock::now() + std::chrono::seconds(90);
        std::vector<bool> asked(mine.size(), false), counted(mine.size(), false);
        size_t next = 0;
        int inFlight = 0, done = 0;
        while (done < int(mine.size()) && Clock::now() < deadline) {
            while (inFlight < 16 && next < mine.size()) {
                mine[next++]->client.ConnectUsingSettings(settings);
                ++inFlight;
            }
            for (size_t k = 0; k < next; ++k) {
                if (counted[k]) {
                    mine[k]->client.Service();
                    continue;
                }
                auto& c = mine[k]->client;
                c.Service();
                int index = t + int(k) * threads;
                if (c.State() == net::ClientState::Disconnected) {
                    c.ConnectUsingSettings(settings);
                    asked[k] = false;
                } else if (!asked[k] && c.State() == net::ClientState::ConnectedToMaster) {
                    c.JoinOrCreateRoom("room-" + std::to_string(index / s.players), net::RoomOptions{});
                    asked[k] = true;
                } else if (c.InRoom()) {
                    counted[k] = true;
                    --inFlight;
                    ++done;
                    inRoom.fetch_add(1);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (done < int(mine.size())) failed = true;
        while (inRoom.load() < total && !failed && Clock::now() < deadline) {
            for (auto& c : mine) c->client.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Stagger the senders across one period.
        int64_t start = NowNs();
        for (size_t k = 0; k < mine.size(); ++k) {
            mine[k]->nextStreamNs = start + int64_t(k * 7919 % 1000) * streamPeriod / 1000;
            mine[k]->nextRpcNs = start + int64_t(k * 104729 % 1000) * rpcPeriod / 1000;
        }
        net::Bytes state(40, 0), rpc(16, 0);
        double cpu0 = ThreadCpuSeconds();
        bool cpuStarted = false;
        while (!stop.load(std::memory_order_relaxed)) {
            int64_t now = NowNs();
            if (!cpuStarted && now >= window.startNs.load()) {
                cpu0 = ThreadCpuSeconds();
                cpuStarted = true;
            }
            for (auto& lc : mine) {
                auto& c = lc->client;
                if (now >= lc->nextStreamNs) {
                    std::memcpy(state.data(), &now, 8);
                    c.SendStream(c.LocalActor() * 1000 + 1, state);
                    lc->nextStreamNs += streamPeriod;
                }
                if (now >= lc->nextRpcNs) {
                    std::memcpy(rpc.data(), &now, 8);
                    c.Rpc(c.LocalActor() * 1000 + 1, "Tick", net::RpcTarget::Others, {net::Value(rpc)});
                    lc->nextRpcNs += rpcPeriod;
                }
                c.Service();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        clientCpu[size_t(t)] = ThreadCpuSeconds() - cpu0;
        for (auto& c : mine) c->client.Disconnect();
        for (int i = 0; i < 20; ++i)
            for (auto& c : mine) c->client.Service();
    };

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker, t);
    auto setupDeadline = Clock::now() + std::chrono::seconds(100);
    while (inRoom.load() < total && !failed && Clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (inRoom.load() < total) {
        std::fprintf(stderr, "only %d of %d clients reached their rooms\n", inRoom.load(), total);
        stop = true;
        for (auto& th : pool) th.join();
        return res;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(int(s.warmup * 1000)));
    int64_t w0 = NowNs();
    double cpu0 = server.CpuSeconds();
    window.startNs = w0;
    std::this_thread::sleep_for(std::chrono::milliseconds(int(s.seconds * 1000)));
    int64_t w1 = NowNs();
    double cpu1 = server.CpuSeconds();
    // Messages sent before the end may still be in flight: give them 200 ms.
    window.sendEndNs = w1;
    window.endNs = w1 + 200'000'000;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    stop = true;
    for (auto& th : pool) th.join();
    server.Stop();

    double secs = double(w1 - w0) / 1e9;
    std::vector<int64_t> st, rp;
    for (auto& smp : samples) {
        st.insert(st.end(), smp.stream.begin(), smp.stream.end());
        rp.insert(rp.end(), smp.rpc.begin(), smp.rpc.end());
    }
    res.streamPerSec = double(st.size()) / secs;
    res.rpcPerSec = double(rp.size()) / secs;
    res.deliveredPerSec = res.streamPerSec + res.rpcPerSec;
    res.expectedPerSec = double(total) * (s.rate + 1.0) * double(s.players - 1);
    res.serverCpu = (cpu1 - cpu0) / secs;
    for (double c : clientCpu) res.clientCpu += c;
    res.clientCpu /= secs + 0.45;
    res.streamP50 = Percentile(st, 0.50);
    res.streamP99 = Percentile(st, 0.99);
    res.rpcP50 = Percentile(rp, 0.50);
    res.rpcP99 = Percentile(rp, 0.99);
    res.ok = true;
    return res;
}

void Print(const Result& r) {
    double perCore = r.serverCpu > 0 ? r.deliveredPerSec / r.serverCpu : 0;
    std::printf(
        "%3d rooms x %2d @ %4.1f/s | delivered %9.0f/s (%5.1f%% of %9.0f) | server CPU %5.1f%% "
        "| %9.0f per core | unreliable p50 %6.2f p99 %7.2f ms | reliable p50 %6.2f p99 %7.2f ms "
        "| client threads %.1f cores\n",
        r.s.rooms, r.s.players, r.s.rate, r.deliveredPerSec,
        r.expectedPerSec > 0 ? 100.0 * r.deliveredPerSec / r.expectedPerSec : 0, r.expectedPerSec,
        100.0 * r.serverCpu, perCore, r.streamP50, r.streamP99, r.rpcP50, r.rpcP99, r.clientCpu);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    Scenario one;
    bool single = false, knee = true;
    int kneeStep = 5, kneeMaxClients = 3000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> double { return i + 1 < argc ? std::atof(argv[++i]) : 0; };
        if (a == "--rooms") one.rooms = int(next()), single = true;
        else if (a == "--players") one.players = int(next()), single = true;
        else if (a == "--rate") one.rate = next(), single = true;
        else if (a == "--seconds") one.seconds = next();
        else if (a == "--warmup") one.warmup = next();
        else if (a == "--threads") one.threads = int(next());
        else if (a == "--no-knee") knee = false;
        else if (a == "--knee-step") kneeStep = int(next());
        else if (a == "--knee-max-clients") kneeMaxClients = int(next());
        else {
            std::fprintf(stderr,
                         "usage: net_load [--rooms R --players P --rate F] [--seconds S] [--warmup W]\n"
                         "                [--threads T] [--no-knee] [--knee-step N] [--knee-max-clients N]\n");
            return 2;
        }
    }
    if (single) {
        Result r = Run(one);
        if (!r.ok) return 1;
        Print(r);
        return 0;
    }
    Scenario a = one, b = one;
    a.rooms = 30, a.players = 10, a.rate = 20;
    b.rooms = 10, b.players = 30, b.rate = 10;
    for (const auto& s : {a, b}) {
        Result r = Run(s);
        if (!r.ok) return 1;
        Print(r);
    }
    if (!knee) return 0;
    // The knee: add rooms of 30 @ 10/s until the reliable p99 passes 100 ms or
    // the server no longer delivers what is offered.
    std::printf("knee search (rooms of 30 @ 10/s):\n");
    Result last;
    for (int rooms = 10; rooms * 30 <= kneeMaxClients; rooms += kneeStep) {
        Scenario s = b;
        s.rooms = rooms;
        s.seconds = 5;
        Result r = Run(s);
        if (!r.ok) break;
        Print(r);
        if (r.rpcP99 > 100.0 || r.deliveredPerSec < 0.9 * r.expectedPerSec) {
            std::printf("knee: past %d rooms (last good %d rooms: %.0f delivered/s, %.0f per server core)\n",
                        rooms, last.s.rooms, last.deliveredPerSec,
                        last.serverCpu > 0 ? last.deliveredPerSec / last.serverCpu : 0);
            return 0;
        }
        last = r;
    }
    std::printf("no knee below %d clients (last: %d rooms, %.0f delivered/s, %.0f per server core)\n",
                kneeMaxClients, last.s.rooms, last.deliveredPerSec,
                last.serverCpu > 0 ? last.deliveredPerSec / last.serverCpu : 0);
    return 0;
}
