// Room-list benchmark: a lobby of 2,000 crew rooms on a real room server and
// 50 clients watching it while 10 rooms change a listed property once a
// second each (10 room changes per second). Reports the room-list delta
// traffic each watcher receives per second, and the time the menu's launcher
// (built as the game builds it) needs to apply one delta to lists that hold
// 2,000 rooms.
//
//   build/ci/bench/room_list_bench [--rooms 2000] [--watchers 50] [--seconds 10]
//                                  [--rate 10] [--lobby-ms <server's delta interval>]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_scene.h"
#include "net/client/client.h"
#include "net/protocol/message.h"
#include "net/protocol/room_list_delta.h"
#include "net/server/embedded_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Watcher : net::LobbyCallbacks {
    net::Client client;
    std::set<std::string> rooms;
    uint64_t entries = 0;  ///< room entries received after the lobby filled
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& changed) override {
        for (const net::RoomInfo& e : changed) {
            if (e.removedFromList)
                rooms.erase(e.name);
            else
                rooms.insert(e.name);
        }
        entries += changed.size();
    }
};

net::RoomOptions Options(int maxPlayers) {
    net::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = 30000;
    o.emptyRoomTtlMs = 5 * 60 * 1000;  // the empty rooms must outlive the run
    o.publishUserId = true;
    o.customRoomPropertiesForLobby = {"ImposterCount", "Passward", "30mode"};
    return o;
}

net::Table Props(int imp, bool mode30, const std::string& pass) {
    net::Table t;
    t.Set("ImposterCount", net::Value(int32_t(imp)));
    t.Set("Passward", net::Value(pass));
    t.Set("30mode", net::Value(mode30));
    return t;
}

template <class F>
bool PumpUntil(std::vector<net::Client*>& clients, F done, int maxMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
    while (Clock::now() < end) {
        for (net::Client* c : clients) c->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

std::string Pass(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%06d", i % 1000000);
    return b;
}

// Time for the menu's launcher to apply one delta to browsers holding `rooms` rooms.
void ApplyBench(int rooms) {
    engine::App app(engine::AppConfig{.name = "menu"});
    engine::App::Scope scope(app);
    engine::ui::AddInputAndUi(app);
    MenuScene::Register(app);
    app.LoadSceneNow(0);
    Launcher& l = *Launcher::Instance();
    std::vector<net::RoomInfo> all;
    for (int i = 0; i < rooms; ++i) {
        net::RoomInfo e;
        e.name = "room-" + std::to_string(i);
        e.maxPlayers = i % 4 == 0 ? 30 : 10;
        e.playerCount = 1 + i % 9;
        e.customProperties = Props(1 + i % 3, e.maxPlayers == 30, Pass(i));
        all.push_back(e);
    }
    const auto fill0 = Clock::now();
    l.OnRoomListUpdate(all);
    const double fillMs =
        std::chrono::duration<double, std::milli>(Clock::now() - fill0).count();
    // One changed entry per delta (a player count), the shape the server sends at 10 changes/s.
    const int n = 5000;
    const auto t0 = Clock::now();
    for (int k = 0; k < n; ++k) {
        net::RoomInfo& e = all[static_cast<size_t>((k * 7919) % rooms)];
        e.playerCount = 1 + (e.playerCount % 9);
        l.OnRoomListUpdate({e});
    }
    const double perUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
    // A room that leaves and another that arrives.
    const auto t1 = Clock::now();
    for (int k = 0; k < 200; ++k) {
        net::RoomInfo gone = all[static_cast<size_t>(k)];
        gone.removedFromList = true;
        l.OnRoomListUpdate({gone});
        l.OnRoomListUpdate({all[static_cast<size_t>(k)]});
    }
    const double churnUs =
        std::chrono::duration<double, std::micro>(Clock::now() - t1).count() / 400;
    // The client's own part before the launcher's: the frame and its delta decoded.
    net::RoomListDelta d;
    d.name = "room-1234";
    d.playerCount = 5;
    d.properties.Set("ImposterCount", net::Value(int32_t(2)));
    net::EventMessage ev;
    ev.code = net::EventCode::RoomListDelta;
    ev.params.Set(net::Param::RoomDeltas,
                  net::Value(std::vector<net::Value>{net::EncodeRoomListDelta(d)}));
    const net::Bytes frame = net::Encode(ev);
    const auto t2 = Clock::now();
    size_t decoded = 0;
    for (int k = 0; k < n; ++k) {
        auto f = net::DecodeFrame(frame, net::ClientDecodeLimits());
        const auto* list = f ? f->event.params.Get<std::vector<net::Value>>(net::Param::RoomDeltas)
                             : nullptr;
        if (list && net::DecodeRoomListDelta(list->front())) ++decoded;
    }
    const double decodeUs = std::chrono::duration<double, std::micro>(Clock::now() - t2).count() / n;
    std::printf("launcher with %d rooms listed (%zu+%zu entries): first list %.1f ms\n", rooms,
                l._listing.size(), l._listing3.size(), fillMs);
    std::printf("decode one delta frame (%zu bytes, %zu/%d decoded): %.2f us\n", frame.size(),
                decoded, n, decodeUs);
    std::printf("apply one changed-room delta: %.2f us in the launcher, %.2f us with its decoding "
                "(target < 50 us)\n", perUs, perUs + decodeUs);
    std::printf("apply one room leaving or arriving: %.2f us\n", churnUs);
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 2000, watchers = 50, seconds = 10, rate = 10, lobbyMs = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rooms")) rooms = std::max(20, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--watchers")) watchers = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--rate")) rate = std::max(0, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--lobby-ms")) lobbyMs = std::max(10, std::atoi(argv[i + 1]));
    }
    engine::log::SetConsoleLevel(engine::log::Level::Warn);

    net::EmbeddedServer server;
    auto cfg = net::EmbeddedServer::LocalConfig();
    cfg.regions = {{"eu", 0}};
    // One machine plays every player: lift the per-address and per-connection creation limits.
    cfg.limits.maxPeersPerAddress = 0;
    cfg.limits.roomCreatesPerMinute = 1 << 20;
    if (lobbyMs > 0) cfg.lobbyUpdateMs = lobbyMs;
    std::printf("server sends room-list deltas every %d ms\n", cfg.lobbyUpdateMs);
    if (!server.Start(cfg)) {
        std::fprintf(stderr, "room server did not start\n");
        return 1;
    }
    const net::ClientSettings settings = server.Settings("bench");

    // Ten hot rooms keep their creator inside (they change once a second); the rest are left
    // empty by creators that make one room after another.
    constexpr int kHot = 10, kCreators = 20;
    std::vector<std::unique_ptr<net::Client>> hot, creators;
    std::vector<std::unique_ptr<Watcher>> watch;
    std::vector<net::Client*> all;
    auto add = [&](std::vector<std::unique_ptr<net::Client>>& v, const std::string& id) {
        auto& c = *v.emplace_back(std::make_unique<net::Client>());
        c.SetUserId(id);
        c.ConnectUsingSettings(settings);
        all.push_back(&c);
        return &c;
    };
    for (int i = 0; i < kHot; ++i) add(hot, "hot-" + std::to_string(i));
    for (int i = 0; i < kCreators; ++i) add(creators, "maker-" + std::to_string(i));
    if (!PumpUntil(all, [&] {
            return std::all_of(all.begin(), all.end(),
                               [](net::Client* c) { return c->IsConnectedAndReady(); });
        }, 20000)) {
        std::fprintf(stderr, "clients did not connect\n");
        return 1;
    }
    const auto make0 = Clock::now();
    int made;
    for (int i = 0; i < kHot; ++i)
        hot[static_cast<size_t>(i)]->CreateRoom("hot-" + std::to_string(i), Options(10),
                                                 Props(1, false, Pass(i)));
    made = kHot;
    std::vector<int> next(kCreators, -1);
    while (made < rooms) {
        for (int i = 0; i < kCreators && made < rooms; ++i) {
            net::Client& c = *creators[static_cast<size_t>(i)];
            c.Service();
            if (c.InRoom()) {
                c.LeaveRoom(false);
            } else if (c.IsConnectedAndReady() && next[static_cast<size_t>(i)] != made) {
                const bool big = made % 4 == 0;
                c.CreateRoom("room-" + std::to_string(made), Options(big ? 30 : 10),
                             Props(1 + made % 3, big, Pass(made)));
                next[static_cast<size_t>(i)] = ++made;
            }
        }
        for (auto& h : hot) h->Service();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The last creations land; their creators leave too.
    PumpUntil(all, [&] {
        for (auto& c : creators)
            if (c->InRoom()) c->LeaveRoom(false);
        return false;
    }, 500);
    std::printf("%d rooms made in %.1f s\n", rooms,
                std::chrono::duration<double>(Clock::now() - make0).count());

    for (int i = 0; i < watchers; ++i) {
        auto& w = *watch.emplace_back(std::make_unique<Watcher>());
        w.client.SetUserId("watch-" + std::to_string(i));
        w.client.AddCallbackTarget(&w);
        w.client.ConnectUsingSettings(settings);
        all.push_back(&w.client);
    }
    PumpUntil(all, [&] {
        for (auto& w : watch) {
            if (w->client.IsConnectedAndReady() && !w->client.InLobby()) w->client.JoinLobby();
            if (static_cast<int>(w->rooms.size()) < rooms) return false;
        }
        return true;
    }, 60000);
    size_t least = SIZE_MAX;
    for (auto& w : watch) least = std::min(least, w->rooms.size());
    std::printf("%d watchers in the lobby; each lists at least %zu rooms\n", watchers, least);

    // The measured window: 10 room changes per second.
    std::vector<uint64_t> in0;
    for (auto& w : watch) {
        in0.push_back(w->client.LinkStats().bytesIn);
        w->entries = 0;
    }
    const auto t0 = Clock::now();
    int changes = 0;
    while (Clock::now() - t0 < std::chrono::seconds(seconds)) {
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        while (changes < static_cast<int>(t * rate)) {
            net::Client& h = *hot[static_cast<size_t>(changes % kHot)];
            // Every change really changes the listed count (the rooms start with 1 imposter).
            h.SetRoomProperties(Props(1 + (changes / kHot + 1) % 3, false, Pass(changes % kHot)));
            ++changes;
        }
        for (net::Client* c : all) c->Service();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    uint64_t bytes = 0, most = 0, entries = 0;
    for (size_t i = 0; i < watch.size(); ++i) {
        const uint64_t b = watch[i]->client.LinkStats().bytesIn - in0[i];
        bytes += b;
        most = std::max(most, b);
        entries += watch[i]->entries;
    }
    std::printf("%d room changes in %.1f s; per watcher %.0f room entries/s\n", changes, secs,
                double(entries) / double(watch.size()) / secs);
    std::printf("lobby traffic per watcher: %.0f B/s on average, %.0f B/s at most "
                "(target < 1024 B/s; link headers and pings included)\n",
                double(bytes) / double(watch.size()) / secs, double(most) / secs);
    for (net::Client* c : all) c->Disconnect();
    PumpUntil(all, [] { return false; }, 200);
    server.Stop();

    ApplyBench(rooms);
    return 0;
}
