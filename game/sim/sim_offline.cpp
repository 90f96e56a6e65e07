/*
 * Plays bot matches without a display and checks each one's event log. `OfflineMatch` builds an
 * App, goes through the menu's static entry points to load the match scene and attaches an
 * observer, which fills the log and outcome that `over()` and `Finish()` read. `RunOfflineMatch`
 * steps one match until it is over or out of simulated time, and `RunOffline` spreads the match
 * indexes over threads. An App is stepped only by the thread that built it, so workers share just
 * the counters, the config and the result slots.
 */
#include "game/sim/sim_offline.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/actions/task_manager.h"
#include "game/bots/bot_template.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/mode_selection.h"
#include "game/match/player_manager_local.h"
#include "game/sim/sim_observer.h"

namespace sim {

void CheckMatch(MatchResult& r, double limitMinutes) {
    if (!r.finished)
        r.failures.push_back(
            fmt::format("match {} (seed {}) did not end within {:g} simulated minutes", r.index,
                        r.seed, limitMinutes));
    // An unfinished match already has its failure from above, so the missing "GameOver" is dropped
    // here. The filter compares the exact text, so it must stay equal to the one `CheckInvariants`
    // returns.
    for (std::string& v : CheckInvariants(r.events))
        if (r.finished || v != "no \"GameOver\"")
            r.failures.push_back(fmt::format("match {} (seed {}): {}", r.index, r.seed, v));
}

OfflineMatch::OfflineMatch(const OfflineConfig& cfg, int index)
    : m_cfg(cfg), m_log(std::make_unique<MatchLog>()), m_seen(std::make_unique<SeenOutcome>()) {
    m_result.index = index;
    m_result.seed = cfg.seed + static_cast<std::uint64_t>(index);
    m_app = std::make_unique<engine::App>(engine::AppConfig{
        .name = fmt::format("sim-{}", index), .seed = m_result.seed, .assetsDir = cfg.assetsDir});
    engine::App& app = *m_app;
    engine::App::Scope scope(app);
    if (cfg.design.data) GameData::Use(app, *cfg.design.data);
    BotTemplate::Design& bots = BotTemplate::Design::Of(app);
    // A negative design value means "not set" and keeps the App's own.
    if (cfg.design.taskDurationAI >= 0) bots.TaskDurationAI = cfg.design.taskDurationAI;
    if (cfg.design.maxNodeDistance >= 0) bots.MaxNodeDistance = cfg.design.maxNodeDistance;
    GameData& data = GameData::Asset(app);
    app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
    MatchScene::Register(app);
    app.LoadSceneNow(SceneIndex::Menu);
    // The menu's own way in: designer data, then the room-list offline entry.
    ModeSelection::MenuStart(data);
    GameData::NickName() = "Me";
    ModeSelection::MenuActivated();
    PlayerManagerLocal::localBot() = true;
    if (cfg.onlineRules) {
        // An online room keeps its record's cooldown and the bots' ratios as they are.
        GameSetting& record =
            cfg.players <= 10 ? data.defaultsetting10online : data.defaultsetting30online;
        // `record` refers into the App's game data, so these three values are saved before
        // `OfflineStart` and written back after it; whatever it stores in them does not last into
        // the match.
        const float cooldown = record.KillCoolDown;
        const int killRatio = GameData::AiKillRatio();
        const int taskRatio = GameData::AiTaskSubmitRatio();
        ModeSelection::OfflineStart(cfg.players, cfg.imposters, record);
        record.KillCoolDown = cooldown;
        GameData::AiKillRatio() = killRatio;
        GameData::AiTaskSubmitRatio() = taskRatio;
        GameManager::hooks().winRules = [] { return NetworkMode::Online; };
    } else {
        ModeSelection::RoomListOffline(cfg.players, cfg.imposters);
    }
    app.Step(cfg.dt);  // the load happens at the end of this frame
    // The HUD sets the task goal when it binds the local human; with no human, do it here.
    if (TaskManager* tasks = TaskManager::instance()) tasks->InitlizeMe();
    // Needs the match scene, and so the step above that loads it.
    Observe(app, *m_log, *m_seen, true);
    // The game carries on with built-in stand-ins for a broken file; a measurement must not.
    if (!cfg.design.data && GameData::AssetIsBuiltIn(app))
        m_setupFailures.push_back(
            fmt::format("match {} (seed {}) played the built-in game data: {} did not load", index,
                        m_result.seed, GameData::kAssetPath));
    const MatchMapScene* map = MatchMapScene::Find(app);
    if (!map || map->map().file.file != MatchMap::kBaseMapPath)
        m_setupFailures.push_back(
            fmt::format("match {} (seed {}) played the built-in fallback map: {} did not load",
                        index, m_result.seed, MatchMap::kBaseMapPath));
}

// Defined here because the header only forward-declares the types held by `unique_ptr`, and
// deleting them needs their full definitions.
OfflineMatch::~OfflineMatch() = default;

void OfflineMatch::Step() { m_app->Step(m_cfg.dt); }
bool OfflineMatch::over() const { return m_seen->gameOvers > 0; }
double OfflineMatch::time() const { return m_app->time().time(); }

// Call it once, last: it destroys the App, which `Step()` and `time()` dereference. Time and
// character states are therefore read first, and the log is moved out only when no observer can
// still write to it.
MatchResult OfflineMatch::Finish() {
    m_result.simSeconds = time();
    const std::vector<std::string> state =
        over() ? std::vector<std::string>{} : DescribeCharacters(*m_app);
    m_app.reset();
    m_result.events = std::move(m_log->events);
    Summarize(m_result);
    CheckMatch(m_result, m_cfg.limitMinutes);
    m_result.failures.insert(m_result.failures.end(), m_setupFailures.begin(),
                             m_setupFailures.end());
    for (const std::string& line : state)
        m_result.notes.push_back(fmt::format("match {} at the limit: {}", m_result.index, line));
    return std::move(m_result);
}

MatchResult RunOfflineMatch(const OfflineConfig& cfg, int index) {
    const auto wallStart = std::chrono::steady_clock::now();
    OfflineMatch match(cfg, index);
    const double limit = cfg.limitMinutes * 60.0;
    while (match.time() < limit && !match.over()) match.Step();
    if (match.over()) {
        // The extra time may run past the limit: an end at 3599 s with `afterSeconds` 2 steps on
        // to about 3601 s.
        const double until = match.time() + cfg.afterSeconds;
        while (match.time() < until) match.Step();
    }
    MatchResult r = match.Finish();
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
}

std::vector<MatchResult> RunOffline(const OfflineConfig& cfg) {
    // Sized up front so that each worker writes its own element without a lock and nothing
    // reallocates.
    std::vector<MatchResult> results(static_cast<size_t>(std::max(cfg.matches, 0)));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex progressLock;
    auto worker = [&] {
        for (int i = next++; i < cfg.matches; i = next++) {
            results[static_cast<size_t>(i)] = RunOfflineMatch(cfg, i);
            // Counted outside the lock, so two workers finishing together may report 2 before 1.
            const int d = ++done;
            if (cfg.progress) {
                std::lock_guard lock(progressLock);
                cfg.progress(d);
            }
        }
    };
    // With 8 threads and 3 matches this gives 3; with no matches, one worker that finds nothing to
    // do.
    const int threads = std::clamp(cfg.threads, 1, std::max(cfg.matches, 1));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace sim
