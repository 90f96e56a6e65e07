// The simulator's frame: one frame of an offline all-bot match in play (10 and
// 30 participants, past the role window, bots walking, killing and doing
// tasks), as game-sim steps it. The match is rebuilt when it ends so every
// measured frame is a frame of play.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "game/sim/sim_offline.h"

namespace {

std::unique_ptr<sim::OfflineMatch> InPlay(int players, int& index) {
    sim::OfflineConfig cfg;
    cfg.players = players;
    cfg.imposters = players > 10 ? 3 : 2;
    cfg.seed = 11;
    auto m = std::make_unique<sim::OfflineMatch>(cfg, index++);
    while (m->time() < 30) m->Step();  // role window over, everyone under way
    return m;
}

void BM_SimMatchFrame(benchmark::State& state) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    const int players = static_cast<int>(state.range(0));
    int index = 0;
    auto m = InPlay(players, index);
    for (auto _ : state) {
        m->Step();
        if (m->over()) {
            state.PauseTiming();
            m.reset();
            m = InPlay(players, index);
            state.ResumeTiming();
        }
    }
    state.counters["sim_x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimMatchFrame)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
