// The sweep's speed: whole offline 10-player bot matches with the shipped
// designer data at the quick match's imposter count, one after another on one
// thread, as each of a sweep's threads plays them. The counter is matches per
// minute per core; match i uses seed 100 + i, so runs compare like for like.

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "game/sim/sim_offline.h"
#include "game/sim/sim_sweep.h"

namespace {

void BM_SweepMatchesPerMinute(benchmark::State& state) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sim::OfflineConfig cfg;
    cfg.players = static_cast<int>(state.range(0));
    auto text = sim::ShippedGameDataText();
    auto imps = sim::ParseImposters("default", cfg.players, text ? *text : std::string("{}"));
    cfg.imposters = imps ? imps->front() : 2;
    cfg.seed = 100;
    int index = 0;
    double simSeconds = 0;
    for (auto _ : state) {
        const sim::MatchResult r = sim::RunOfflineMatch(cfg, index++);
        simSeconds += r.simSeconds;
        benchmark::DoNotOptimize(r.kills);
    }
    state.counters["matches_per_min"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 60.0, benchmark::Counter::kIsRate);
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(simSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweepMatchesPerMinute)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
