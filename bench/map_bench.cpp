// Loading the base map: parsing and checking the file, and building the whole
// scene headless (floors, walls, ceilings, stations, vents, doors, spawns).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/app.h"
#include "engine/core/resources.h"
#include "game/map/match_map_scene.h"

namespace {

void BM_ParseAndValidateBaseMap(benchmark::State& state) {
    engine::Resources res;
    const auto text = res.ReadText(MatchMap::kBaseMapPath);
    if (!text) {
        state.SkipWithError("base map missing");
        return;
    }
    for (auto _ : state) {
        MatchMapLoad load = MatchMap::FromText(*text, "base.map");
        if (!load.ok()) state.SkipWithError("base map invalid");
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_ParseAndValidateBaseMap)->Unit(benchmark::kMillisecond);

// From the file on disk to a built scene in a fresh App, as a scene load does.
void BM_LoadAndBuildBaseMapScene(benchmark::State& state) {
    for (auto _ : state) {
        // Making and tearing down the App is not part of a load.
        state.PauseTiming();
        auto app = std::make_unique<engine::App>();
        state.ResumeTiming();
        {
            engine::App::Scope scope(*app);
            MatchMapLoad load = MatchMap::Load(app->resources());
            if (!load.ok()) {
                state.SkipWithError("base map invalid");
                return;
            }
            MatchMapScene& scene = MatchMapScene::Build(*app, std::move(*load.map));
            benchmark::DoNotOptimize(&scene);
        }
        state.PauseTiming();
        state.counters["objects"] = static_cast<double>(app->ObjectCount());
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildBaseMapScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
