// CPU cost of one drawn frame of a full match: 30 characters, about 300 wall
// boxes and a HUD of about 40 widgets. BuildFrame is the engine's own work
// (culling, sorting, batching, interface layout) with no GL; DrawFrame adds
// the GL submission on an offscreen Mesa context (main-thread CPU time; the
// rasteriser's worker threads are not counted).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/app.h"
#include "engine/platform/offscreen_gl.h"
#include "engine/render/gl.h"
#include "engine/render/render_system.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui_system.h"

namespace {
using namespace engine;

// Builds the scene the three benchmarks share, so their figures describe the same content. The
// constructor's scope ends with it, so each benchmark opens its own scope on app before using the
// scene. camera points to a component that app owns.
struct MatchScene {
    App app;
    Camera* camera = nullptr;
    int widgets = 0;

    MatchScene() {
        App::Scope scope(app);
        // The screen size is fixed before the interface is built, since there is no window here to
        // take one from.
        Screen::Of(app).Set(1280, 720);
        ui::AddInputAndUi(app);
        // All 300 walls share this one mesh and take turns over three materials, 100 walls each.
        // One wall in five, 60 in all, also gets its own colour, so the renderer has to handle
        // overrides among otherwise equal objects.
        auto cube = meshes::Box();
        MaterialPtr wall[3] = {Material::Lit("wall a", {0.2f, 0.3f, 0.4f, 1}),
                               Material::Lit("wall b", {0.3f, 0.3f, 0.35f, 1}),
                               Material::Lit("prop", {0.7f, 0.5f, 0.3f, 1})};
        app.CreateObject("Floor").AddComponent<MeshRenderer>(
            meshes::Plane({60, 60}), Material::Lit("floor", {0.5f, 0.7f, 0.75f, 1}));
        Random& rnd = app.random();
        for (int i = 0; i < 300; ++i) {
            GameObject& w = app.CreateObject("Wall");
            w.transform().SetPosition({rnd.Range(-30.0f, 30.0f), 1.25f, rnd.Range(-30.0f, 30.0f)});
            w.transform().SetLocalScale({rnd.Range(0.3f, 6.0f), 2.5f, rnd.Range(0.3f, 6.0f)});
            auto& r = w.AddComponent<MeshRenderer>(cube, wall[i % 3]);
            if (i % 5 == 0) r.SetColor({0.25f, 0.35f, 0.5f, 1});
        }
        for (int i = 0; i < 30; ++i) {
            GameObject& c = app.CreateObject("Player");
            // Six columns and five rows, 2 units apart and centred on the origin: character 17 has
            // column 5 and row 2, which puts it at x = 5, z = 0.
            c.transform().SetPosition(
                {static_cast<float>(i % 6) * 2.0f - 5, 0, static_cast<float>(i / 6) * 2.0f - 4});
            // Shapes repeat every kAvatarShapeCount characters, while red takes 3 values and green
            // 5, giving 15 different colours that each appear twice.
            c.AddComponent<CharacterModel>().Build(
                static_cast<AvatarShape>(i % kAvatarShapeCount),
                {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4, 0.5f, 1});
        }
        app.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, 30, 0});
        GameObject& cam = app.CreateObject("Main Camera");
        cam.transform().SetPosition({0, 14, -10});
        cam.transform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();

        ui::Canvas& canvas = ui::MakeCanvas(app, "HUD");
        GameObject& root = canvas.gameObject();
        // Moves a finished widget to a new anchor and offset but passes its current size back in,
        // so the size chosen by the Make function survives. The widget's object must already have
        // a RectTransform, as the pointer is used unchecked.
        auto place = [](Component& c, glm::vec2 anchor, glm::vec2 pos) {
            auto* rt = c.gameObject().GetComponent<ui::RectTransform>();
            rt->Place(anchor, pos, rt->sizeDelta);
        };
        ui::MakeJoystick(root, "Joystick");
        // widgets is a tally kept by hand, not counted from the scene: 1 + 18 + 2 + 10 + 8 + 4 =
        // 43. Whoever adds or removes a widget must adjust it, or the reported counter drifts from
        // the real HUD.
        ++widgets;
        for (int i = 0; i < 6; ++i) {
            ui::Button& b = ui::MakeButton(root, "Action " + std::to_string(i), "Use", {120, 120});
            // Two rows of three growing left and up from the anchor: button 4 lands at x = -80 -
            // 130 = -210, y = 80 + 130 = 210.
            place(b, {1, 0},
                  {-80.0f - 130.0f * static_cast<float>(i % 3),
                   80.0f + 130.0f * static_cast<float>(i / 3)});
            GameObject& cd = ui::CreateUiObject(app, "Cooldown", &b.gameObject());
            cd.GetComponent<ui::RectTransform>()->Stretch();
            auto& img = cd.AddComponent<ui::Image>();
            // A partly filled radial image adds a shape other than a plain rectangle to the
            // interface load, as a running cooldown would.
            img.fillMethod = ui::FillMethod::Radial360;
            img.fillAmount = 0.4f;
            widgets += 3;
        }
        ui::Image& bar = ui::MakePanel(root, "Task Bar", {0.5f, 1}, {0, -30}, {600, 40});
        ui::MakeText(bar.gameObject(), "Task Label", "Tasks 12 / 40", ui::style::kSmall);
        widgets += 2;
        for (int i = 0; i < 10; ++i) {
            ui::Text& t =
                ui::MakeText(root, "Name", "Player " + std::to_string(i), ui::style::kSmall);
            t.outline = true;
            place(t, {0, 0}, {100.0f + 100.0f * static_cast<float>(i), 400});
            ++widgets;
        }
        ui::Image& settings = ui::MakePanel(root, "Settings", {1, 1}, {-200, -200}, {360, 360});
        for (int i = 0; i < 3; ++i) ui::MakeSlider(settings.gameObject(), "Slider", 0, 1, 0.5f);
        for (int i = 0; i < 3; ++i) ui::MakeToggle(settings.gameObject(), "Toggle", "Option");
        ui::MakeInputField(settings.gameObject(), "Chat", "Say something", 60);
        widgets += 8;
        for (int i = 0; i < 4; ++i)
            ui::MakeButton(root, "Menu " + std::to_string(i), "Menu", {80, 60});
        widgets += 4;
        // One step before any timing, so first-update work does not fall into the measured loop.
        app.Step(1 / 60.0f);
    }
};

void BM_BuildFrame(benchmark::State& state) {
    MatchScene s;
    App::Scope scope(s.app);
    render::Renderer renderer;  // frame building needs no GL
    // Kept outside the loop so that all iterations fill the same object. The counters after the
    // loop read what the last iteration left in it.
    render::FrameData frame;
    ui::UiSystem* ui = ui::UiSystem::Of(s.app);
    for (auto _ : state) {
        // No RenderSystem is added in this benchmark, so the interface is refreshed by hand before
        // each build. That puts layout inside the measured time.
        ui->Refresh();
        renderer.BuildFrame(s.app, *s.camera, frame);
        benchmark::DoNotOptimize(frame.batches.data());
    }
    state.counters["instances"] = static_cast<double>(frame.instances.size());
    state.counters["batches"] = static_cast<double>(frame.batches.size());
    state.counters["ui_items"] = static_cast<double>(ui->drawList().size());
    state.counters["widgets"] = s.widgets;
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// The interface share of BuildFrame: layout and draw list of the HUD.
void BM_UiRefresh(benchmark::State& state) {
    MatchScene s;
    App::Scope scope(s.app);
    ui::UiSystem* ui = ui::UiSystem::Of(s.app);
    for (auto _ : state) {
        ui->Refresh();
        benchmark::DoNotOptimize(ui->drawList().data());
    }
}
BENCHMARK(BM_UiRefresh)->Unit(benchmark::kMicrosecond);

// Order matters here: the context must exist before RenderSystem::Init runs, and since gl is
// declared before the scene, it is destroyed after the App and the render system inside it. A
// machine without a usable context skips the benchmark with an error and produces no timing.
void BM_DrawFrame(benchmark::State& state) {
    platform::OffscreenGl gl;
    std::string why;
    if (!gl.Create(&why)) {
        state.SkipWithError(("no offscreen OpenGL context: " + why).c_str());
        return;
    }
    MatchScene s;
    App::Scope scope(s.app);
    auto& rs = s.app.AddSystem<render::RenderSystem>(s.app);
    if (!rs.Init()) {
        state.SkipWithError("OpenGL 3.3 core unavailable");
        return;
    }
    rs.SetPresentToWindow(false);
    for (auto _ : state) {
        // Drawing is called directly and not through App::Step, so game updates stay out of the
        // figure.
        rs.OnDraw();
        // Wait for the rasteriser outside the timing: only the CPU side of a frame is measured.
        state.PauseTiming();
        // glFinish blocks until the queued drawing is done. Without it, work would pile up over
        // the iterations, and a later OnDraw could stall on it inside the timed part.
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = rs.renderer().stats().drawCalls;
    state.counters["instances"] = rs.renderer().stats().instances;
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
