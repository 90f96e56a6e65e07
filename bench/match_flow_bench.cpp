// The match's own cost on top of the characters: building the match scene
// and dealing (10 and 30 participants, offline), one frame of a 30-character
// offline match in play (managers, characters, physics, windows closed), and
// the once-per-second win count.

#include <benchmark/benchmark.h>

#include "engine/core/app.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"

namespace {

struct Match {
    engine::App app;
    engine::App::Scope scope{app};
    explicit Match(int players) : app(engine::AppConfig{.name = "match-bench", .seed = 5}) {
        GameData& d = GameData::Asset(app);
        GameData::data() = &d;
        d.BotCountOffline = players - 1;
        d.ImposterCountOffline = players > 10 ? 3 : 2;
        GameData::mode() = NetworkMode::Offline;
        GameData::setting() = &d.defaultsetting10offline;
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        MatchScene::Register(app);
        app.LoadSceneNow(SceneIndex::Match);
    }
};

void BM_OfflineMatchStart(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Match m(players);
        m.app.RunFor(0.6f);  // spawned, dealt, role window open
        benchmark::DoNotOptimize(GameManager::inloading());
    }
}
BENCHMARK(BM_OfflineMatchStart)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_MatchFrame30(benchmark::State& state) {
    Match m(30);
    m.app.RunFor(5);  // the role window has closed: everyone may move
    for (auto _ : state) m.app.Step(1.0f / 60.0f);
    state.counters["GameStart"] = GameManager::GameStart() ? 1 : 0;
}
BENCHMARK(BM_MatchFrame30)->Unit(benchmark::kMicrosecond);

void BM_WinCount30(benchmark::State& state) {
    Match m(30);
    m.app.RunFor(5);
    GameManager& gm = *GameManager::manager();
    for (auto _ : state) benchmark::DoNotOptimize(gm.Impostercount() + gm.Crewmatecount());
}
BENCHMARK(BM_WinCount30);

}  // namespace
BENCHMARK_MAIN();
