// Abuse probes against the real room-server: each probe runs for a bounded
// time while a bystander room measures its round trip (a property write until
// its own change report arrives), the server's memory and CPU are sampled from
// /proc, and afterwards an honest client must still connect, list rooms and
// create one. Run: build/release/bench/room_abuse [--seconds S] [--server BIN]
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/client/client.h"
#include "net/server/child_server.h"
#include "tests/net/raw_peer.h"

using namespace net;
using nettest::RawPeer;
using Clock = std::chrono::steady_clock;

namespace {

using nettest::Req;

Bytes Auth(const std::string& user) { return nettest::AuthenticateAs(user, "abuse"); }
Bytes Join(const std::string& room) { return nettest::JoinOrCreate(room); }
Bytes Rpc(RpcTarget target, Value args) { return nettest::RpcFrame(target, std::move(args)); }

// The costliest decode a 16 KB message allows: 25 tables of 127 keys.
Value WideTables() {
    std::vector<Value> tables;
    for (int t = 0; t < 25; ++t) {
        Table table;
        for (int k = 0; k < 127; ++k) table.Set(std::string(1, char(k + 1)), Value());
        tables.emplace_back(std::move(table));
    }
    return Value(std::move(tables));
}

struct Recorder : ConnectionCallbacks, LobbyCallbacks, MatchmakingCallbacks, InRoomCallbacks {
    int updates = 0;
    bool failed = false;
    void OnRoomPropertiesUpdate(const Table&) override { ++updates; }
    void OnCreateRoomFailed(ErrorCode, const std::string&) override { failed = true; }
    void OnJoinRoomFailed(ErrorCode, const std::string&) override { failed = true; }
};

struct Honest {
    Client client;
    Recorder rec;
    explicit Honest(const std::string& user) {
        client.AddCallbackTarget(&rec);
        client.SetUserId(user);
        client.SetNickname(user);
    }
    bool Pump(const std::function<bool()>& done, int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            client.Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool EnterRoom(const ChildServer& s, const std::string& room) {
        client.ConnectUsingSettings(s.Settings("abuse"));
        if (!Pump([&] { return client.State() == ClientState::ConnectedToMaster; }, 3000)) return false;
        client.JoinLobby();
        if (!Pump([&] { return client.InLobby(); }, 3000)) return false;
        client.JoinOrCreateRoom(room, RoomOptions{});
        return Pump([&] { return client.InRoom(); }, 3000);
    }
};

/// One attack: `start` sets it up, `step` runs every millisecond or so.
struct Probe {
    const char* name;
    std::function<void(std::vector<std::unique_ptr<RawPeer>>&, uint16_t)> start;
    std::function<void(std::vector<std::unique_ptr<RawPeer>>&, uint16_t, int64_t)> step;
};

std::unique_ptr<RawPeer> Connect(uint16_t port, const char* from, const std::string& user,
                                 const std::string& room) {
    auto p = std::make_unique<RawPeer>(port, kProtocolVersion, from);
    if (!p->WaitConnected()) return p;
    if (!user.empty()) p->Send(Auth(user));
    if (!room.empty()) p->Send(Join(room));
    return p;
}

// Every attacker sends from 127.0.0.2; honest clients come from 127.0.0.1.
constexpr const char* kAttacker = "127.0.0.2";

std::vector<Probe> Probes() {
    static const Bytes kBig = Rpc(RpcTarget::AllBuffered, Value(Bytes(15000, 7)));
    static const Bytes kWide = Rpc(RpcTarget::Others, WideTables());
    static const Bytes kPing = [] {
        Params p;
        p.Set(Param::Timestamp, Value(int64_t(1)));
        return Req(OpCode::Ping, std::move(p));
    }();
    auto every = [](int64_t ms, int64_t periodMs, int64_t& last) {
        if (ms - last < periodMs) return false;
        last = ms;
        return true;
    };
    return {
        {"buffered calls, 8 senders x 15 KB",
         [](auto& peers, uint16_t port) {
             for (int i = 0; i < 8; ++i) peers.push_back(Connect(port, kAttacker, "flood" + std::to_string(i), "flood"));
         },
         [every, last = int64_t(0)](auto& peers, uint16_t, int64_t ms) mutable {
             // Just under the byte budget, so they stay connected and fill the buffer.
             if (!every(ms, 130, last)) return;
             for (auto& p : peers) p->Send(kBig);
         }},
        {"joiners that never read, 4 x full buffer",
         [](auto& peers, uint16_t port) {
             peers.push_back(Connect(port, kAttacker, "filler", "heavy"));
             for (int i = 0; i < 60; ++i) {
                 peers.back()->Send(kBig);
                 peers.back()->Pump(130);
             }
             for (int i = 0; i < 4; ++i) peers.push_back(Connect(port, kAttacker, "mute" + std::to_string(i), "heavy"));
         },
         [](auto& peers, uint16_t, int64_t) { peers.front()->Pump(0); }},
        {"decoding before login, 4 peers",
         [](auto&, uint16_t) {},
         [every, last = int64_t(0)](auto& peers, uint16_t port, int64_t ms) mutable {
             if (!every(ms, 20, last)) return;
             // A dropped peer is replaced by a new connection (the old one is kept for the count).
             size_t live = 0;
             for (auto& p : peers) live += p->disconnected ? 0 : 1;
             while (live < 4 && peers.size() < 300) {
                 peers.push_back(Connect(port, kAttacker, "", ""));
                 ++live;
             }
             for (auto& p : peers) {
                 if (p->disconnected) continue;
                 p->Send(kWide);
                 p->Send(kPing);
             }
         }},
        {"decoding after login, 4 peers at the byte budget",
         [](auto& peers, uint16_t port) {
             for (int i = 0; i < 4; ++i) peers.push_back(Connect(port, kAttacker, "wide" + std::to_string(i), "wide"));
         },
         [every, last = int64_t(0)](auto& peers, uint16_t, int64_t ms) mutable {
             if (!every(ms, 110, last)) return;
             for (auto& p : peers) p->Send(kWide);
         }},
        {"idle connections, 50 from one address",
         [](auto& peers, uint16_t port) {
             for (int i = 0; i < 50; ++i) peers.push_back(Connect(port, kAttacker, "idle" + std::to_string(i), ""));
         },
         [](auto&, uint16_t, int64_t) {}},
        {"room creation, 4 peers as fast as allowed",
         [](auto& peers, uint16_t port) {
             for (int i = 0; i < 4; ++i) peers.push_back(Connect(port, kAttacker, "maker" + std::to_string(i), ""));
         },
         [every, last = int64_t(0), n = 0](auto& peers, uint16_t, int64_t ms) mutable {
             if (!every(ms, 10, last)) return;
             for (auto& p : peers) {
                 RoomOptions o;
                 o.emptyRoomTtlMs = 300000;
                 Params c;
                 c.Set(Param::RoomName, Value("spam" + std::to_string(n++)));
                 c.Set(Param::Options, Value(o.ToTable()));
                 p->Send(Req(OpCode::CreateRoom, c));
                 Params l;
                 l.Set(Param::BecomeInactive, Value(false));
                 p->Send(Req(OpCode::LeaveRoom, l));
             }
         }},
        {"oversized state, 5 x 15 KB room properties",
         [](auto& peers, uint16_t port) {
             peers.push_back(Connect(port, kAttacker, "big", "big"));
             for (int i = 0; i < 5; ++i) {
                 Params p;
                 p.Set(Param::TargetActor, Value(int32_t(0)));
                 p.Set(Param::Properties, Value(Table{{"b" + std::to_string(i), Value(std::string(15000, 'a'))}}));
                 peers.back()->Send(Req(OpCode::SetProperties, p));
                 peers.back()->Pump(130);
             }
         },
         [every, last = int64_t(0)](auto& peers, uint16_t port, int64_t ms) mutable {
             // Joiners keep coming: every one must get its answer.
             if (!every(ms, 200, last)) return;
             peers.push_back(Connect(port, kAttacker, "joiner" + std::to_string(ms), "big"));
             if (peers.size() > 12) peers.erase(peers.begin() + 1);
         }},
    };
}

struct Row {
    std::string name;
    double p50 = 0, p99 = 0, max = 0;
    long rssPeakKb = 0;
    double cpuPercent = 0;
    bool honestOk = false;
    int samples = 0;
    int attackers = 0, dropped = 0, refused = 0;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    std::string binary = net::RoomServerInBuildTree();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = std::stod(argv[i + 1]);
        if (a == "--server") binary = argv[i + 1];
    }
    enet_initialize();
    std::vector<Row> rows;
    for (const Probe& probe : Probes()) {
        ChildServer server;
        std::string error;
        if (!server.Start(binary, {}, error)) {
            std::fprintf(stderr, "room_abuse: %s\n", error.c_str());
            return 1;
        }
        Honest bystander("bystander");
        if (!bystander.EnterRoom(server, "bystander")) {
            std::fprintf(stderr, "room_abuse: the bystander could not enter its room\n");
            return 1;
        }
        Row row;
        row.name = probe.name;
        std::atomic<bool> stop{false};
        std::thread attacker([&] {
            std::vector<std::unique_ptr<RawPeer>> peers;
            probe.start(peers, server.RegionPort());
            auto t0 = Clock::now();
            while (!stop) {
                int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
                probe.step(peers, server.RegionPort(), ms);
                for (auto& p : peers)
                    if (std::string(probe.name).find("never read") == std::string::npos || p == peers.front())
                        p->Pump(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            row.attackers = int(peers.size());
            for (auto& p : peers) {
                row.dropped += p->disconnected ? 1 : 0;
                for (const auto& r : p->responses) row.refused += r.Ok() ? 0 : 1;
            }
        });
        std::vector<double> rtts;
        const double cpu0 = server.CpuSeconds();
        const auto begin = Clock::now();
        int n = 0;
        while (Clock::now() - begin < std::chrono::duration<double>(seconds)) {
            int before = bystander.rec.updates;
            auto sent = Clock::now();
            bystander.client.SetRoomProperties(Table{{"n", Value(int32_t(++n))}});
            if (bystander.Pump([&] { return bystander.rec.updates > before; }, 1000))
                rtts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            else
                rtts.push_back(1000);
            row.rssPeakKb = std::max(row.rssPeakKb, server.RssKb());
            bystander.Pump([] { return false; }, 10);
        }
        row.cpuPercent = 100.0 * (server.CpuSeconds() - cpu0) / seconds;
        // An honest newcomer during the attack.
        Honest newcomer("newcomer");
        row.honestOk = newcomer.EnterRoom(server, "fresh") && !newcomer.rec.failed;
        stop = true;
        attacker.join();
        row.p50 = Percentile(rtts, 0.5);
        row.p99 = Percentile(rtts, 0.99);
        row.max = Percentile(rtts, 1.0);
        row.samples = int(rtts.size());
        rows.push_back(row);
        std::printf("%-48s p50 %5.2f  p99 %5.2f  max %6.2f ms  rss %5.1f MB  cpu %5.1f %%  honest %s"
                    "  attackers %d (dropped %d, refusals %d)\n",
                    row.name.c_str(), row.p50, row.p99, row.max, double(row.rssPeakKb) / 1024.0,
                    row.cpuPercent, row.honestOk ? "ok" : "REFUSED", row.attackers, row.dropped, row.refused);
        std::fflush(stdout);
    }
    std::printf("\n| Probe (%.0f s each) | Bystander p50 / p99 / max | Server RSS peak | Server CPU | Honest client "
                "| Attackers left (dropped) / refusals |\n",
                seconds);
    std::printf("|---|---|---|---|---|---|\n");
    bool ok = true;
    for (const Row& r : rows) {
        std::printf("| %s | %.2f / %.2f / %.2f ms | %.1f MB | %.0f %% | %s | %d (%d) / %d |\n", r.name.c_str(),
                    r.p50, r.p99, r.max, double(r.rssPeakKb) / 1024.0, r.cpuPercent,
                    r.honestOk ? "served" : "REFUSED", r.attackers, r.dropped, r.refused);
        ok = ok && r.honestOk && r.p99 < 5.0 && r.rssPeakKb < 64 * 1024;
    }
    std::printf("\nTargets: bystander p99 < 5 ms, server RSS < 64 MB, every honest client served: %s\n",
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
