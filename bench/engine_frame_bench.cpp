// Per-frame cost of a headless App: ns per component tick with N active,
// empty components (each frame runs Update, one FixedUpdate and LateUpdate).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

struct Empty : engine::Component {};

struct Busy : engine::Component {
    float acc = 0;
    void Update() override { acc += app().time().deltaTime(); }
    void FixedUpdate() override { transform().Translate({0.001f, 0, 0}); }
};

template <class C>
void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::App app;
    for (int i = 0; i < n; ++i) app.CreateObject("o").AddComponent<C>();
    app.Step(0.02f);  // Awake/Start out of the way
    for (auto _ : state) app.Step(0.02f);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Frame<Empty>)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Frame<Busy>)->Arg(1000);
BENCHMARK_MAIN();
