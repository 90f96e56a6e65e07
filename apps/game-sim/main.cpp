// game-sim: plays whole bot matches headless with the game's own scene and
// bot brains. `offline` runs offline matches on threads, `online` runs rooms
// of headless clients against a room server; both print the results table
// (docs/game-sim.md). `demo` steps a small scene of wandering characters.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>

#include "apps/game-sim/findblocks_cmd.h"
#include "apps/game-sim/report.h"
#include "apps/game-sim/server_process.h"
#include "apps/game-sim/sweep.h"
#include "engine/core/engine.h"
#include "game/match/game_data.h"
#include "game/match/mode_selection.h"
#include "game/sim/sim_offline.h"
#include "game/sim/sim_online.h"

namespace {

// Totals of the whole demo: every Wanderer holds a reference to the same object, so the figures
// are sums over all characters.
struct DemoStats {
    int arrivals = 0;
    int pauses = 0;
    double distance = 0;
};

// Walks to random points of a 60 x 40 floor, pausing a moment at each.
class Wanderer : public engine::Component {
public:
    explicit Wanderer(DemoStats& stats) : m_stats(stats) {}

    void Start() override { PickTarget(); }

    // Moves at a constant speed straight towards the target, or does nothing during a pause. With
    // speedmultiple 1 and a time step of 0.02 s, one step is 3.5 * 0.02 = 0.07 units.
    void FixedUpdate() override {
        if (m_resting) return;
        const float speed = 3.5f * GameData::setting()->speedmultiple;
        const glm::vec3 pos = transform().position();
        const glm::vec3 to = m_target - pos;
        const float dist = glm::length(to);
        const float step = speed * app().time().deltaTime();
        // The last, shorter leg snaps to the target instead of overshooting it, and only the
        // ground really left is added to the distance. This branch also catches a distance of 0,
        // which would make the division by dist below produce nan.
        if (dist <= step) {
            transform().SetPosition(m_target);
            m_stats.distance += dist;
            ++m_stats.arrivals;
            StartRoutine(Rest());
            return;
        }
        transform().SetPosition(pos + to / dist * step);
        transform().SetRotation(engine::LookRotation(to));
        m_stats.distance += step;
    }

private:
    // The flag keeps FixedUpdate idle while the coroutine waits. The new target has to be set
    // before walking resumes: with the old one the character would be at distance 0 and count a
    // second arrival on the spot.
    engine::Routine Rest() {
        m_resting = true;
        ++m_stats.pauses;
        co_await engine::WaitSeconds{app().random().Range(0.2f, 1.0f)};
        PickTarget();
        m_resting = false;
    }
    void PickTarget() {
        auto& r = app().random();
        m_target = {r.Range(-30.0f, 30.0f), 0, r.Range(-20.0f, 20.0f)};
    }

    DemoStats& m_stats;
    glm::vec3 m_target{0};
    bool m_resting = false;
};

// Goes through the menu scene and a quick offline start, then lets the match scene run for the
// asked simulated time. stats is declared before app, so it outlives the App whose wanderers refer
// to it.
int RunDemo(float seconds, std::uint64_t seed, int players) {
    DemoStats stats;
    engine::App app({.name = "demo", .seed = seed});
    engine::App::Scope scope(app);
    GameData& data = GameData::Asset(app);

    app.RegisterScene(SceneIndex::Menu, "Menu", [](engine::App&) {});
    app.RegisterScene(SceneIndex::Match, "Match", [&stats](engine::App& a) {
        // Runs when the scene is loaded, after QuickOffline below, so it reads the bot count as it
        // stands by then. Character 0 is the player; character i takes AiNames[i], so the list
        // must hold more names than BotCountOffline.
        const int count = GameData::data()->BotCountOffline + 1;
        for (int i = 0; i < count; ++i) {
            auto& go = a.CreateObject(i == 0 ? GameData::NickName()
                                             : GameData::data()->AiNames[size_t(i)]);
            go.transform().SetPosition(
                {a.random().Range(-5.0f, 5.0f), 0, a.random().Range(-5.0f, 5.0f)});
            go.AddComponent<Wanderer>(stats);
        }
    });
    app.LoadSceneNow(SceneIndex::Menu);
    ModeSelection::MenuStart(data);
    if (GameData::NickName().empty()) GameData::NickName() = "Player";
    ModeSelection::MenuActivated();
    ModeSelection::QuickOffline(players);
    app.Step(1.0f / 60);  // the load happens at the end of this frame

    std::printf("seed %llu; game data: %zu colours, %d avatars, %zu bot names, %zu regions\n",
                static_cast<unsigned long long>(seed), data.skincolors.size(), data.AvatarCount(),
                data.AiNames.size(), data.RegionsList.size());
    std::printf("mode %s, scene %d '%s', %d characters (%d imposters asked)\n",
                std::string(ToString(GameData::mode())).c_str(), app.activeScene(),
                std::string(app.activeSceneName()).c_str(), data.BotCountOffline + 1,
                data.ImposterCountOffline);
    const GameSetting& s = *GameData::setting();
    std::printf(
        "settings: speed %.2f, discussion %.0f s, voting %.0f s, kill cooldown %.0f s, bot kill "
        "ratio %d\n",
        s.speedmultiple, s.DisscussionTime, s.VotingTime, s.KillCoolDown, GameData::AiKillRatio());

    app.RunFor(seconds, 1.0f / 60);
    std::printf("ran %.1f s simulated in %llu frames: %d arrivals, %d pauses, %.0f m walked\n",
                seconds, static_cast<unsigned long long>(app.time().frameCount()), stats.arrivals,
                stats.pauses, stats.distance);
    return 0;
}

struct Common {
    int players = 10;
    int imposters = 1;
    std::uint64_t seed = 1;
    std::string json;
    std::string record;
    bool check = false;
    double limitMinutes = 60;
    bool verbose = false;
    float dt = 1.0f / 60.0f;
};

// CLI11 keeps references to these fields and fills them while parsing, so c has to live until
// CLI11_PARSE in main is done. The checks cover one value at a time; imposters against players is
// tested in main.
void AddCommon(CLI::App& cmd, Common& c) {
    cmd.add_option("--players", c.players, "participants: 10 or 30")
        ->check(CLI::IsMember({10, 30}));
    cmd.add_option("--imposters", c.imposters, "imposters per match")->check(CLI::Range(1, 9));
    cmd.add_option("--seed", c.seed, "seed of match 0; match i uses seed + i");
    cmd.add_option("--json", c.json, "also write the figures as JSON to FILE (- for stdout)");
    cmd.add_option("--record", c.record, "write every match's event log to FILE");
    cmd.add_flag("--check", c.check,
                 "fail (exit 1) on any broken match invariant or unfinished match");
    cmd.add_option("--limit", c.limitMinutes, "simulated minutes after which a match is unfinished")
        ->check(CLI::Range(0.1, 600.0));
    cmd.add_option("--dt", c.dt, "frame step in simulated seconds (default 1/60)")
        ->check(CLI::Range(0.005f, 0.05f));
    cmd.add_flag("--verbose", c.verbose, "let the game's warnings through to stderr");
}

// Prints, writes and checks; the exit code of the run.
int Report(const Common& c, const std::vector<sim::MatchResult>& results, double wall,
           const simapp::NetFigures* net) {
    // Offline and online runs both end here. The peak memory is read after the matches, since it
    // is a high-water mark of the whole process.
    sim::Table t = sim::Aggregate(results, wall);
    t.peakRssKb = simapp::PeakRssKb();
    simapp::PrintTable(stdout, t, net);
    // Exit code 2 means a file could not be written and comes before any verdict on the matches.
    // WriteText reports its own error, WriteRecord does not, hence the message here.
    if (!c.json.empty() && !simapp::WriteText(c.json, simapp::TableJson(t, net, results)))
        return 2;
    if (!c.record.empty() && !simapp::WriteRecord(c.record, results)) {
        std::fprintf(stderr, "game-sim: cannot write %s\n", c.record.c_str());
        return 2;
    }
    // All failures are counted, but without --check only the first 5 are printed, as notes, and
    // they leave the exit code alone. With --check each one is printed as FAIL.
    int failures = 0;
    for (const sim::MatchResult& r : results)
        for (const std::string& f : r.failures) {
            ++failures;
            if (c.check || failures <= 5)
                std::fprintf(stderr, "%s: %s\n", c.check ? "FAIL" : "note", f.c_str());
        }
    for (const sim::MatchResult& r : results)
        for (const std::string& n : r.notes) std::fprintf(stderr, "  %s\n", n.c_str());
    // Clients that disagree on the outcome fail the run even without --check. Offline runs pass no
    // net figures and skip this.
    if (net && net->disagreements > 0) return 1;
    if (c.check && failures > 0) {
        std::fprintf(stderr, "game-sim: %d failure(s) in %zu matches\n", failures, results.size());
        return 1;
    }
    return 0;
}

// Copies the options into the config, plays, and hands the results to Report. The map check comes
// first, so a bad map ends the run with exit code 2 before any match starts.
int RunOfflineCmd(const Common& c, int matches, int threads) {
    if (auto map = sim::CheckShippedMap(); !map) {
        std::fprintf(stderr, "game-sim: %s\n", map.error().c_str());
        return 2;
    }
    sim::OfflineConfig cfg;
    cfg.players = c.players;
    cfg.imposters = c.imposters;
    cfg.matches = matches;
    cfg.seed = c.seed;
    cfg.threads = threads;
    cfg.limitMinutes = c.limitMinutes;
    cfg.dt = c.dt;
    simapp::Progress bar(matches, "matches");
    cfg.progress = [&bar](int done) { bar.Update(done); };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<sim::MatchResult> results = sim::RunOffline(cfg);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bar.Finish();
    std::printf("offline: %d matches, %d participants, %d imposters, seed %llu, %d thread(s)\n",
                matches, c.players, c.imposters, static_cast<unsigned long long>(c.seed), threads);
    return Report(c, results, wall, nullptr);
}

// An empty server means a child room-server is started, from serverBin or, if that is empty too,
// from the default place. With server given, serverBin and serverLog have no effect.
struct OnlineArgs {
    int rooms = 1;
    int humans = 0;
    std::string server;
    std::string serverBin;
    double speed = 1;
    bool serverLog = false;
};

// Splits at the last colon: "localhost:5055" gives host "localhost" and port 5055. A missing host,
// a missing colon or a port outside 1 to 65535 answers false, and so does a port without digits,
// where stoi throws. host and port are written only once the port has passed, so a failure leaves
// both as they were.
bool ParseHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    try {
        const int p = std::stoi(text.substr(colon + 1));
        if (p <= 0 || p > 65535) return false;
        port = static_cast<std::uint16_t>(p);
    } catch (...) {
        return false;
    }
    host = text.substr(0, colon);
    return true;
}

// Nearest-rank quantile, on a copy because it has to sort. 50 samples at 0.99 give ceil(49.5) =
// rank 50, so index 49, the largest. The clamp lifts the rank 0 that q = 0 gives to 1, and an
// empty list answers 0.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Starts or addresses a server, plays the rooms against it, then boils their network samples down
// to one NetFigures for Report. A bad address or a server that fails to start ends with exit code
// 2.
int RunOnlineCmd(const Common& c, const OnlineArgs& o) {
    sim::OnlineConfig cfg;
    cfg.rooms = o.rooms;
    cfg.players = c.players;
    cfg.humans = o.humans;
    cfg.imposters = c.imposters;
    cfg.seed = c.seed;
    cfg.limitMinutes = c.limitMinutes;
    cfg.speed = o.speed;
    // Only a step other than the default is passed on; otherwise OnlineConfig keeps its own. The
    // exact float comparison works because Common::dt is initialised from the same expression.
    if (c.dt != 1.0f / 60.0f) cfg.dt = c.dt;
    // The process id gives two runs at once on one machine different prefixes, even on a shared
    // server.
    cfg.roomPrefix = "sim" + std::to_string(getpid());
    simapp::ServerProcess server;
    if (o.server.empty()) {
        const std::string bin = o.serverBin.empty() ? simapp::DefaultServerBinary() : o.serverBin;
        std::string error;
        if (bin.empty() || !server.Start(bin, o.serverLog, error)) {
            std::fprintf(stderr, "game-sim: %s\n",
                         bin.empty()
                             ? "no room-server next to game-sim; give --server-bin or --server"
                             : error.c_str());
            return 2;
        }
        cfg.server.nameServerHost = "127.0.0.1";
        cfg.server.nameServerPort = server.nameServerPort();
    } else if (!ParseHostPort(o.server, cfg.server.nameServerHost, cfg.server.nameServerPort)) {
        std::fprintf(stderr, "game-sim: bad --server '%s' (expected HOST:PORT)\n",
                     o.server.c_str());
        return 2;
    }
    cfg.server.appVersion = "game-sim";
    simapp::Progress bar(o.rooms, "rooms");
    cfg.progress = [&bar](int done) { bar.Update(done); };
    const double cpu0 = server.CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<sim::RoomResult> rooms = sim::RunOnline(cfg);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Has to be read before Stop, which reaps the child and clears its pid. Subtracting cpu0
    // leaves out what the server used while starting.
    const double cpu = server.CpuSeconds() - cpu0;
    server.Stop();
    bar.Finish();

    simapp::NetFigures net;
    net.rooms = o.rooms;
    std::vector<sim::MatchResult> results;
    std::vector<double> rtt;
    double bytes = 0, clientSeconds = 0;
    // The byte rate is formed from totals over all rooms, not averaged room by room. Two rooms
    // with 4 clients and 100 s each make 800 client seconds, so 1,600,000 bytes come to 2000 per
    // client second.
    for (const sim::RoomResult& r : rooms) {
        results.push_back(r.match);
        net.clients = std::max(net.clients, r.clients);
        rtt.insert(rtt.end(), r.rttMs.begin(), r.rttMs.end());
        bytes += r.bytes;
        clientSeconds += r.netSeconds * r.clients;
        if (r.match.finished && !r.agreed) ++net.disagreements;
    }
    // -1 marks the figure as absent, and PrintTable then shows n/a. A child that used 3 s of CPU
    // in 10 s of wall time gives 30 % of one core; several busy threads can take it past 100.
    net.serverCpuSeconds = o.server.empty() ? cpu : -1;  // not ours to measure
    net.serverCpuPercent = wall > 0 && o.server.empty() ? 100.0 * cpu / wall : -1;
    net.p99LatencyMs = Quantile(rtt, 0.99);
    net.bytesPerClientSecond = clientSeconds > 0 ? bytes / clientSeconds : 0;
    std::printf(
        "online: %d rooms x %d clients, %d participants, %d imposters, speed %gx, server %s\n",
        o.rooms, net.clients, c.players, c.imposters, o.speed,
        o.server.empty() ? "child room-server" : o.server.c_str());
    return Report(c, results, wall, &net);
}

}  // namespace

// Declares the options, parses, then dispatches to the chosen subcommand. Every variable bound to
// an option lives in main, because CLI11 writes through references during the parse.
int main(int argc, char** argv) {
    CLI::App cli{"Deep Station headless simulator"};
    cli.require_subcommand(1);
    auto* demo = cli.add_subcommand("demo", "step a small offline scene headless and report");
    float seconds = 5;
    std::uint64_t seed = 1;
    int players = 10;
    demo->add_option("--seconds", seconds, "simulated seconds")->check(CLI::Range(0.1f, 3600.0f));
    demo->add_option("--seed", seed, "random seed (printed, so a run replays)");
    demo->add_option("--players", players, "10 or 30")->check(CLI::IsMember({10, 30}));

    Common common;
    auto* offline = cli.add_subcommand("offline", "play offline bot matches headless and report");
    AddCommon(*offline, common);
    int matches = 1;
    int threads = 1;
    offline->add_option("--matches", matches, "number of matches")->check(CLI::Range(1, 100000));
    offline->add_option("--threads", threads, "matches played at once")->check(CLI::Range(1, 256));

    auto* online = cli.add_subcommand(
        "online", "play bot matches in rooms of headless clients on a room server");
    AddCommon(*online, common);
    OnlineArgs onlineArgs;
    online->add_option("--rooms", onlineArgs.rooms, "rooms played at once")
        ->check(CLI::Range(1, 200));
    online
        ->add_option(
            "--humans", onlineArgs.humans,
            "client Apps per room (default: every participant); the rest are the room's bots")
        ->check(CLI::Range(1, 30));
    online->add_option(
        "--server", onlineArgs.server,
        "use this room service (name server HOST:PORT) instead of a child room-server");
    online->add_option("--server-bin", onlineArgs.serverBin,
                       "room-server binary (default: next to game-sim in the build tree)");
    online
        ->add_option("--speed", onlineArgs.speed,
                     "simulated seconds per wall second the clients are paced to")
        ->check(CLI::Range(0.1, 20.0));
    online->add_flag("--server-log", onlineArgs.serverLog,
                     "let the child room-server's log through");

    auto* sweep = cli.add_subcommand(
        "sweep", "play a grid of offline matches over imposter counts and designer values");
    simapp::SweepArgs sweepArgs;
    sweep->add_option("--players", sweepArgs.players, "participants: 10 or 30")
        ->check(CLI::IsMember({10, 30}));
    sweep->add_option("--imposters", sweepArgs.imposters,
                      "imposter counts, comma-separated; 'default' is the quick match's count");
    sweep->add_option("--param", sweepArgs.params,
                      "NAME=V1,V2,...: a gamedata.json field (bare name: every field of that "
                      "name; dotted path: one) or TaskDurationAI / MaxNodeDistance; repeatable");
    sweep->add_option("--matches", sweepArgs.matches, "matches per cell")
        ->check(CLI::Range(1, 100000));
    sweep->add_option("--seed", sweepArgs.seed, "seed of match 0 in every cell");
    sweep->add_option("--threads", sweepArgs.threads, "matches played at once")
        ->check(CLI::Range(1, 256));
    sweep->add_option("--limit", sweepArgs.limitMinutes, "simulated minutes per match at most")
        ->check(CLI::Range(0.1, 600.0));
    sweep->add_option("--dt", sweepArgs.dt, "frame step in simulated seconds")
        ->check(CLI::Range(0.005f, 0.05f));
    sweep->add_option("--json", sweepArgs.json, "write the figures as JSON to FILE (- for stdout)");
    sweep->add_option("--chart", sweepArgs.chart, "draw the crew win rate chart (FILE.svg or .png)");
    sweep->add_option("--title", sweepArgs.title, "the chart's title");
    sweep->add_flag("--model", sweepArgs.model, "also show the death-process model");
    sweep->add_flag("--check", sweepArgs.check, "fail (exit 1) on any broken match invariant");
    sweep->add_flag("--online-rules", sweepArgs.onlineRules,
                    "play the online records and rules (no parity win, the bots' default ratios) "
                    "at simulation pace: a room half of bots without the network");

    auto* findblocks =
        cli.add_subcommand("findblocks", "play find-blocks matches headless and report");
    simapp::FindBlocksArgs fb;
    findblocks->add_option("--matches", fb.matches, "number of matches")
        ->check(CLI::Range(1, 100000));
    findblocks->add_option("--seed", fb.seed, "random seed (match i plays seed + i)");
    findblocks->add_option("--threads", fb.threads, "matches played at once")
        ->check(CLI::Range(1, 256));
    findblocks->add_flag("--check", fb.check, "check every match's invariants; exit 1 on a failure");
    bool fbVerbose = false;
    findblocks->add_flag("--verbose", fbVerbose, "let warnings through");

    // Returns from main at once on a bad command line or on --help, so the lines below can rely on
    // values that passed their checks.
    CLI11_PARSE(cli, argc, argv);
    // The demo returns before any console log level is set here, so it keeps the engine's default.
    if (*demo) return RunDemo(seconds, seed, players);
    if (*sweep) {
        engine::log::SetConsoleLevel(engine::log::Level::Error);
        return simapp::RunSweepCmd(sweepArgs);
    }
    if (*findblocks) {
        engine::log::SetConsoleLevel(fbVerbose ? engine::log::Level::Warn
                                               : engine::log::Level::Error);
        return simapp::RunFindBlocksCmd(fb);
    }
    engine::log::SetConsoleLevel(common.verbose ? engine::log::Level::Warn
                                                : engine::log::Level::Error);
    // Needs both values, so no single option check can do it. 5 imposters among 10 are refused (10
    // >= 10), 4 are accepted; among 30 even the maximum of 9 passes (18 < 30). Sweep and
    // findblocks have returned by now and are not subject to it.
    if (common.imposters * 2 >= common.players) {
        std::fprintf(stderr, "game-sim: %d imposters leave no match to play with %d participants\n",
                     common.imposters, common.players);
        return 2;
    }
    if (*offline) return RunOfflineCmd(common, matches, threads);
    if (*online) {
        // Must come before the child server starts, so that Ctrl-C during the run takes it down
        // too.
        simapp::InstallSignalCleanup();
        return RunOnlineCmd(common, onlineArgs);
    }
    return 1;
}
