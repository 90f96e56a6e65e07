/*
 * Plays whole find-blocks matches without a display and records how each ended and which rules it
 * broke. RunFindBlocks hands match indices to worker threads, and each match is played by
 * RunFindBlocksMatch on an App of its own. That function loads the scene, puts the local seat on
 * autopilot and steps until an outcome or a time limit, calling CheckBlocks at intervals.
 * Afterwards it compares the announced outcome with the blocks delivered at that moment.
 */
#include "game/sim/sim_findblocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/match/game_data.h"
#include "game/match/network_mode.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/find_blocks_player_agent_behaviour.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/modes/find_blocks/player_character.h"
#include "game/ui/ui_timer.h"

namespace sim {
namespace {

using GameFinish = FindBlocksGameManager::GameFinish;
using GameState = FindBlocksGameManager::GameState;

// RunFindBlocksMatch compares its outcome with these exact strings, so a changed spelling has to
// be changed there too.
const char* Name(GameFinish f) {
    switch (f) {
        case GameFinish::TimeUp: return "time up";
        case GameFinish::Death: return "death";
        case GameFinish::Win: return "win";
        case GameFinish::Lose: return "lose";
    }
    return "?";
}

// Every block is in exactly one place: on the map, on a living carrier's back, or delivered.
void CheckBlocks(engine::App& app, FindBlocksResult& r, double t) {
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    // Without both managers there is nothing to compare, so the check ends with no failure
    // recorded.
    if (!gm || !pm) return;
    // Collects the blocks found on characters' backs; the loop over all blocks below uses it to
    // tell a carried block from a delivered one.
    std::set<const Block*> carried;
    std::set<const Agent*> claimants;
    for (BaseCharacter* c : pm->Players) {
        auto* fbc = c->gameObject().GetComponent<FindBlocksCharacter>();
        if (!fbc) continue;
        if (!c->IsAlive && fbc->HasBlocks())
            r.failures.push_back(fmt::format("t={:.1f}: dead '{}' carries blocks", t, c->Nickname));
        if (fbc->IsEnemy && fbc->HasBlocks())
            r.failures.push_back(fmt::format("t={:.1f}: the enemy carries blocks", t));
        for (const Block* b : fbc->Blocks)
            if (!carried.insert(b).second)
                r.failures.push_back(fmt::format("t={:.1f}: a block on two backs", t));
        // A claim counts only if both sides agree: the brain names the block and the block names
        // that brain's agent.
        if (auto* brain = c->gameObject().GetComponent<FindBlocksPlayerAgentBehaviour>())
            if (Block* claim = brain->ReservedBlock(); claim && claim->ReservedBy == brain->m_Agent)
                if (!claimants.insert(brain->m_Agent).second)
                    r.failures.push_back(fmt::format("t={:.1f}: one bot holds two claims", t));
    }
    std::map<const Agent*, int> claims;
    int onMap = 0, delivered = 0;
    for (const Block* b : gm->Blocks) {
        // Looks at claims from the blocks' side, and before carried blocks are skipped, so a claim
        // on a carried block counts as well.
        if (b->ReservedBy && ++claims[b->ReservedBy] > 1)
            r.failures.push_back(fmt::format("t={:.1f}: one agent claims two blocks", t));
        if (carried.count(b)) continue;
        // A block on nobody's back is on the map if active and delivered if not. With 10 blocks, 2
        // carried and 5 active, 3 remain, and the bay's count must be 3.
        if (b->IsActive) ++onMap;
        else ++delivered;
    }
    const int count = gm->BlockReciever() ? gm->BlockReciever()->BlockCount() : 0;
    if (delivered != count)
        r.failures.push_back(fmt::format("t={:.1f}: {} blocks lie in the bay but the count is {}",
                                         t, delivered, count));
    (void)app;
    (void)onMap;
}

}  // namespace

// Plays the match to its end on the calling thread. Broken rules do not stop it; they are gathered
// in `failures`.
FindBlocksResult RunFindBlocksMatch(const FindBlocksConfig& cfg, int index) {
    const auto wallStart = std::chrono::steady_clock::now();
    FindBlocksResult r;
    r.index = index;
    // The seed depends only on the base seed and the index, so a match gets the same one on any
    // thread: base 100 and index 3 give 103.
    r.seed = cfg.seed + static_cast<std::uint64_t>(index);
    engine::App app(engine::AppConfig{.name = fmt::format("fb-{}", index), .seed = r.seed});
    engine::App::Scope scope(app);
    GameData::data() = &GameData::Asset(app);
    GameData::NickName() = "Me";
    // The device's side alternates match by match; half the table is played as the enemy.
    app.prefs().SetInt(GameModePlayerManager::kIsEnemyKey, index % 2);
    // The menu is registered with nothing to build, so only the match scene has content.
    app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
    FindBlocksScene::Register(app);
    app.LoadSceneNow(SceneIndex::FindBlocks);

    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    GameFinish seen = GameFinish::TimeUp;
    // Taken inside the handler because stepping goes on after the outcome and the bay's count may
    // still rise.
    int deliveredAtOutcome = 0;
    gm->OnGameFinished.Subscribe([&](GameFinish f) {
        seen = f;
        ++r.outcomes;
        deliveredAtOutcome = gm->BlockReciever() ? gm->BlockReciever()->BlockCount() : 0;
    });
    gm->OnPlayerKilled.Subscribe([&](BaseCharacter*) { ++r.kills; });
    // Preparation plus play time, with five seconds of slack, all in simulated time. It ends the
    // loop when no outcome ever comes.
    const double limit = gm->m_PrepareTime + gm->m_GameTime + 5.0;
    bool seated = false;
    while (app.time().time() < limit) {
        app.Step(cfg.dt);
        // The characters may not exist on the first frames, so this waits for them and then runs
        // once. Head counts are taken here, before later events can change the list.
        if (!seated && pm->Spawned() && pm->LocalPlayer()) {
            seated = true;
            // The seat's person is the bots' brain.
            BaseCharacter* me = pm->LocalPlayer();
            if (auto* pc = dynamic_cast<PlayerCharacter*>(me)) pc->m_Autopilot = true;
            if (auto* agent = me->gameObject().GetComponent<Agent>()) agent->Activate();
            r.characters = static_cast<int>(pm->Players.size());
            for (BaseCharacter* c : pm->Players)
                if (auto* fbc = c->gameObject().GetComponent<FindBlocksCharacter>()) {
                    if (!fbc->IsEnemy) ++r.runners;
                    if (c == me) r.localEnemy = fbc->IsEnemy;
                }
        }
        // With the default `dt` of 0.02 this is every half simulated second. A fault that lasts is
        // reported again at each check.
        if (app.time().frameCount() % 25 == 0) CheckBlocks(app, r, app.time().time());
        if (r.outcomes > 0 && gm->State() == GameState::Finish) {
            // Two more seconds: a second announcement would show.
            const double until = app.time().time() + 2.0;
            while (app.time().time() < until) app.Step(cfg.dt);
            break;
        }
    }
    // Covers the frames since the last periodic check.
    CheckBlocks(app, r, app.time().time());
    r.ended = r.outcomes > 0;
    r.outcome = r.ended ? Name(seen) : "none";
    r.blocks = static_cast<int>(gm->Blocks.size());
    r.delivered = gm->BlockReciever() ? gm->BlockReciever()->BlockCount() : 0;
    r.simSeconds = app.time().time();

    auto fail = [&](std::string m) { r.failures.push_back(fmt::format("match {} (seed {}): {}", index, r.seed, m)); };
    if (!r.ended) fail("no outcome within the match time");
    if (r.outcomes > 1) fail(fmt::format("{} outcomes announced", r.outcomes));
    if (r.characters != 11) fail(fmt::format("{} characters instead of 11", r.characters));
    if (r.runners != 10) fail(fmt::format("{} runners instead of 10", r.runners));
    // Deliveries after the outcome (bots finishing the job) do not change what was shown.
    const bool all = deliveredAtOutcome >= r.blocks;
    if (r.ended) {
        // "lose" for the enemy and "win" for a runner both mean that every block was delivered.
        // The comparison works both ways: a win with 9 of 10 blocks fails, and so does a time-up
        // with 10 of 10.
        const bool wantAll = r.localEnemy ? r.outcome == "lose" : r.outcome == "win";
        if (wantAll != all)
            fail(fmt::format("outcome '{}' as {} with {}/{} blocks in", r.outcome,
                             r.localEnemy ? "enemy" : "runner", deliveredAtOutcome, r.blocks));
        if (r.outcome == "time up" && gm->m_Timer && gm->m_Timer->Value() != 0)
            fail("time up with time left");
        if (r.localEnemy && r.outcome == "death") fail("the enemy saw a death panel");
        if (!r.localEnemy && r.outcome == "lose") fail("a runner saw the lose panel");
    }
    // CheckBlocks writes messages without the match and seed. `rfind` from position 0 tests for
    // the prefix, so messages made by `fail` do not get it twice.
    for (size_t i = 0; i < r.failures.size(); ++i)
        if (r.failures[i].rfind("match ", 0) != 0)
            r.failures[i] = fmt::format("match {} (seed {}): {}", index, r.seed, r.failures[i]);
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
}

std::vector<FindBlocksResult> RunFindBlocks(const FindBlocksConfig& cfg) {
    // Sized up front so that each worker writes only its own element; no lock is needed and the
    // results stay in index order whichever match ends first.
    std::vector<FindBlocksResult> results(static_cast<size_t>(cfg.matches));
    std::atomic<int> next{0}, done{0};
    std::mutex progressLock;
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker, and a worker stops at the
        // first index past the end.
        for (int i = next++; i < cfg.matches; i = next++) {
            results[static_cast<size_t>(i)] = RunFindBlocksMatch(cfg, i);
            const int d = ++done;
            if (cfg.progress) {
                // The lock keeps progress calls from overlapping. The count is taken before it, so
                // a higher number can arrive ahead of a lower one.
                std::lock_guard lock(progressLock);
                cfg.progress(d);
            }
        }
    };
    // No more threads than matches, and at least one: 8 threads for 3 matches become 3. The
    // calling thread is one of them, which is why the pool starts at 1.
    const int threads = std::max(1, std::min(cfg.threads, cfg.matches));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return results;
}

}  // namespace sim
