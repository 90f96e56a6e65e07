// Loading the base map: parsing and checking the file, and building the whole
// scene headless (floors, walls, ceilings, stations, vents, doors, spawns).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/resources.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_nav.h"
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

// A whole scene load as the match does it: file, scene, then the navigation
// mesh, built by Recast (cold) or read from a matching bake (warm).
void BM_LoadBaseMapWithNavMesh(benchmark::State& state) {
    const bool baked = state.range(0) != 0;
    const auto bake = std::filesystem::temp_directory_path() /
                      ("map-bench-" + std::to_string(::getpid()) + ".nav");
    std::filesystem::remove(bake);
    for (auto _ : state) {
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
            auto nav = BuildMatchMapNav(*app, scene, baked ? bake : std::filesystem::path());
            if (!nav.ok()) {
                state.SkipWithError("navigation mesh failed");
                return;
            }
            state.counters["polygons"] = static_cast<double>((*nav)->polygonCount());
        }
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(bake);
}
BENCHMARK(BM_LoadBaseMapWithNavMesh)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("baked")
    ->Unit(benchmark::kMillisecond);

// Everything the match scene asks for: scene, meshes and the navigation mesh from its bake.
void BM_LoadMatchMapScene(benchmark::State& state) {
    const auto bake = std::filesystem::temp_directory_path() /
                      ("map-bench-full-" + std::to_string(::getpid()) + ".nav");
    std::filesystem::remove(bake);
    MatchMapLoadOptions options;
    options.navBake = bake;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<engine::App>();
        state.ResumeTiming();
        {
            engine::App::Scope scope(*app);
            benchmark::DoNotOptimize(&LoadMatchMapScene(*app, options));
        }
        state.PauseTiming();
        state.counters["objects"] = static_cast<double>(app->ObjectCount());
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(bake);
}
BENCHMARK(BM_LoadMatchMapScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
