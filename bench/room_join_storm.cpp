// Join storm against the shipped room-server: N clients (default 200) start
// at the same instant, each connects (name server, ping, master) and joins a
// random room of 10 or creates one. Reports joins per second, time to join
// (p50/p99, from the start to being in a room), failures, and the server's
// resident memory per connection (its RSS growth over the storm / N).
//   build/release/bench/room_join_storm [--joins N] [--threads T] [--server BIN]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "net/client/client.h"
#include "net/server/child_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Joiner {
    std::unique_ptr<net::Client> client;
    bool asked = false;
    double joinedMs = -1;
};

}  // namespace

int main(int argc, char** argv) {
    int joins = 200, threads = 4;
    std::string binary = net::RoomServerInBuildTree();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--joins") joins = std::max(1, std::stoi(argv[i + 1]));
        if (a == "--threads") threads = std::max(1, std::stoi(argv[i + 1]));
        if (a == "--server") binary = argv[i + 1];
    }
    engine::log::SetConsoleLevel(engine::log::Level::Warn);
    net::ChildServer server;
    std::string error;
    // Every joiner comes from 127.0.0.1.
    if (!server.Start(binary, {"--max-peers-per-address", "0", "--http-port", "-1"}, error)) {
        std::fprintf(stderr, "room_join_storm: %s\n", error.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rssBefore = server.RssKb();

    std::vector<Joiner> all(static_cast<size_t>(joins));
    for (int i = 0; i < joins; ++i) {
        all[size_t(i)].client = std::make_unique<net::Client>();
        all[size_t(i)].client->SetUserId("storm-" + std::to_string(i));
        all[size_t(i)].client->SetNickname("storm-" + std::to_string(i));
    }
    const auto settings = server.Settings("storm");
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(20);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (size_t i = size_t(t); i < all.size(); i += size_t(threads))
                all[i].client->ConnectUsingSettings(settings);
            size_t left = 0;
            do {
                left = 0;
                for (size_t i = size_t(t); i < all.size(); i += size_t(threads)) {
                    Joiner& j = all[i];
                    if (j.joinedMs >= 0) {
                        j.client->Service();
                        continue;
                    }
                    ++left;
                    j.client->Service();
                    if (!j.asked && j.client->State() == net::ClientState::ConnectedToMaster) {
                        net::RoomOptions o;
                        o.maxPlayers = 10;
                        j.client->JoinRandomOrCreateRoom({}, 10, "", o);
                        j.asked = true;
                    }
                    if (j.client->InRoom())
                        j.joinedMs =
                            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } while (left > 0 && Clock::now() < deadline);
        });
    }
    for (auto& w : workers) w.join();
    const long rssAfter = server.RssKb();

    std::vector<double> times;
    for (const auto& j : all)
        if (j.joinedMs >= 0) times.push_back(j.joinedMs);
    std::sort(times.begin(), times.end());
    const int failures = joins - int(times.size());
    auto pct = [&](double p) {
        return times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(p * double(times.size())))];
    };
    const double lastMs = times.empty() ? 0 : times.back();
    std::printf("join storm: %d joins, %d threads | joined %zu, failures %d | %.0f joins/s | "
                "time to join p50 %.1f ms p99 %.1f ms max %.1f ms | server RSS %ld -> %ld KiB, "
                "%.1f KiB per connection\n",
                joins, threads, times.size(), failures,
                lastMs > 0 ? double(times.size()) * 1000.0 / lastMs : 0.0, pct(0.5), pct(0.99), lastMs,
                rssBefore, rssAfter, double(rssAfter - rssBefore) / double(joins));
    for (auto& j : all) j.client->Disconnect();
    return failures == 0 ? 0 : 2;
}
