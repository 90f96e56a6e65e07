// The HUD and kill-reach costs that run during play: the victim choice with a
// crowd in reach (it runs on every contact change), one HUD recompute, and a
// whole 30-character offline match frame with the HUD bound.

#include <benchmark/benchmark.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/actions/input_manager.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "offline_match.h"
#include "game/match/my_pv.h"
#include "game/player/kill_trigger.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"

namespace {

// One impostor with `inReach` other characters registered in its kill reach. GameData keeps a
// pointer to `setting`, so the struct has to stay alive while the game code runs.
struct Crowd {
    engine::App app{engine::AppConfig{.name = "actions-bench", .seed = 3}};
    engine::App::Scope scope{app};
    GameSetting setting;
    PlayerController* imp = nullptr;
    KillTrigger* reach = nullptr;
    explicit Crowd(int inReach) {
        GameData::mode() = NetworkMode::Offline;
        GameData::data() = &GameData::Asset(app);
        GameData::setting() = &setting;
        std::vector<PlayerController*> all;
        // The bound is inclusive: Arg(3) builds four characters, index 0 being the killer without
        // AI and 1 to 3 the AI candidates. At 0.05 apart, the last of 29 candidates stands at x =
        // 1.45.
        for (int i = 0; i <= inReach; ++i) {
            auto* pc = PlayerTemplate::Build(app).GetComponent<PlayerController>();
            pc->pv->NickName = "c" + std::to_string(i);
            pc->pv->AI = pc->AI = i > 0;
            pc->MainBody->transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
            all.push_back(pc);
        }
        // A first step lets the new components start up before the role is assigned and the
        // detector is read.
        app.Step(0.02f);
        imp = all[0];
        imp->SetimImposter(true);
        imp->SetCanInput(true);
        reach = dynamic_cast<KillTrigger*>(imp->_detector);
        // Contacts are entered by hand, so the crowd size does not depend on physics finding the
        // overlaps.
        for (size_t i = 1; i < all.size(); ++i) reach->EnterPlayer(*all[i]);
    }
};

void BM_VictimChoice(benchmark::State& state) {
    Crowd c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.reach->UpdateTrigs();
        // Keeps the result in use, so the compiler cannot drop the work that leads to it.
        benchmark::DoNotOptimize(c.imp->canKillcrewmate);
    }
}
// A small group, and the 29 others of a 30-character match.
BENCHMARK(BM_VictimChoice)->Arg(3)->Arg(29);

struct Match {
    engine::App app{engine::AppConfig{.name = "actions-match-bench", .seed = 5}};
    engine::App::Scope scope{app};
    Match() {
        // Registration comes first, because the next line loads the scene by its index.
        benchsetup::RegisterOfflineMatch(app, 30, 3);
        app.LoadSceneNow(SceneIndex::Match);
        app.RunFor(5.0f);  // windows closed, play under way
    }
};

void BM_HudUpdateUI(benchmark::State& state) {
    Match m;
    // Fetched after the match is built, since the scene load comes first.
    InputManager* hud = InputManager::manager();
    for (auto _ : state) hud->UpdateUI();
    // Shows in the results whether the HUD was bound; a 0 means the timing is not for a bound HUD.
    state.counters["bound"] = hud->cont ? 1 : 0;
}
BENCHMARK(BM_HudUpdateUI);

void BM_MatchFrameWithHud(benchmark::State& state) {
    Match m;
    // The match moves on with every iteration, so the figure averages over changing play, not one
    // repeated frame.
    for (auto _ : state) m.app.Step(1.0f / 60.0f);
}
BENCHMARK(BM_MatchFrameWithHud)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
