// The drawn look of a real 30-participant offline match (the scene the game
// builds, seen through the camera a match starts with, free-look behind the
// local character, at 1280x720):
// - BuildFrame: the renderer's CPU work for the main camera (culling,
//   sorting, batching; no GL), the budget for a 30-character frame;
// - Submit: BuildFrame plus the GL calls on an offscreen Mesa context (CPU
//   time on the main thread), with draw calls reported;
// - Frame: the whole frame finished by the software rasteriser (glFinish
//   inside the timing): what a player on software GL waits for.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/app.h"
#include "engine/platform/offscreen_gl.h"
#include "engine/render/gl.h"
#include "engine/render/render_system.h"
#include "engine/scene/camera.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"
#include "offline_match.h"

namespace {

struct LookMatch {
    engine::App app{engine::AppConfig{.name = "look-bench", .seed = 5}};
    engine::App::Scope scope{app};
    engine::platform::OffscreenGl gl;
    engine::render::RenderSystem* rs = nullptr;
    std::string error;

    LookMatch() {
        if (!gl.Create(&error)) return;
        engine::Screen::Of(app).Set(1280, 720);
        benchsetup::RegisterOfflineMatch(app, 30, 3);
        rs = &app.AddSystem<engine::render::RenderSystem>(app);
        if (!rs->Init()) {
            error = "OpenGL 3.3 core unavailable";
            rs = nullptr;
            return;
        }
        rs->SetPresentToWindow(false);
        app.LoadSceneNow(SceneIndex::Match);
        app.RunFor(5.5f);  // the role window has closed; everyone still near the table
    }
    bool ok(benchmark::State& state) {
        if (!rs) state.SkipWithError(error.c_str());
        return rs != nullptr;
    }
};

void BM_LookBuildFrame30(benchmark::State& state) {
    LookMatch m;
    if (!m.ok(state)) return;
    engine::Camera* cam = engine::Camera::MainOf(m.app);
    engine::render::FrameData frame;
    for (auto _ : state) {
        m.rs->renderer().BuildFrame(m.app, *cam, frame);
        benchmark::DoNotOptimize(frame.batches.data());
    }
    state.counters["batches"] = static_cast<double>(frame.batches.size());
    state.counters["instances"] = static_cast<double>(frame.instances.size());
}
BENCHMARK(BM_LookBuildFrame30)->Unit(benchmark::kMicrosecond);

// With `waitInside` the rasteriser's finish counts; without it only the main thread's calls.
void DrawFrames(benchmark::State& state, LookMatch& m, bool waitInside) {
    for (auto _ : state) {
        m.rs->OnDraw();
        if (!waitInside) state.PauseTiming();
        glFinish();
        if (!waitInside) state.ResumeTiming();
    }
}

void BM_LookSubmit30(benchmark::State& state) {
    LookMatch m;
    if (!m.ok(state)) return;
    DrawFrames(state, m, false);
    const auto& st = m.rs->renderer().stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
}
BENCHMARK(BM_LookSubmit30)->Unit(benchmark::kMicrosecond);

void BM_LookFrame30(benchmark::State& state) {
    LookMatch m;
    if (!m.ok(state)) return;
    DrawFrames(state, m, true);
    state.counters["draw_calls"] = m.rs->renderer().stats().drawCalls;
}
BENCHMARK(BM_LookFrame30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
