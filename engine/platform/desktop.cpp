/*
 * Runs the App frame by frame, in a window or without one. RunDesktop opens the window or hands
 * over to RunHeadless; in both, the systems are added first, start then builds the scene, and the
 * loop steps the App and lets TapQueue press the widgets that are due. A finished screenshot ends
 * the loop through the App's quit request, while a headless run can also end on a signal or after
 * a set game time. The App shuts down before the renderer, whose GL context must still exist then.
 */
#include "engine/platform/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_shell.h"
#include "engine/platform/offscreen_gl.h"
#include "engine/platform/sdl_audio.h"
#include "engine/render/render_system.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::platform {
namespace {
// Written by the signal handler and polled by the headless loop between frames, so the normal
// shutdown still runs.
std::atomic<bool> g_interrupted{false};

// The taps still to come, each with its own time; pressed in the order given.
class TapQueue {
public:
    // Splits at the last '@', so a name may contain one: "a@b@3" taps "a@b" at 3 seconds. If the
    // rest is not a whole non-negative number, as in "Save@x" or "Save@", the full text is the
    // name and tapAfter applies.
    explicit TapQueue(const DesktopOptions& o) {
        for (const std::string& t : o.taps) {
            const size_t at = t.rfind('@');
            if (at != std::string::npos && at + 1 < t.size()) {
                char* end = nullptr;
                const float s = std::strtof(t.c_str() + at + 1, &end);
                if (end && *end == '\0' && s >= 0) {
                    m_taps.push_back({t.substr(0, at), s});
                    continue;
                }
            }
            m_taps.push_back({t, o.tapAfter});
        }
    }
    void Run(App& app) {
        const float now = app.time().unscaledTime();
        if (std::none_of(m_taps.begin(), m_taps.end(), [&](const Tap& t) { return t.when <= now; }))
            return;
        // Between frames: the handlers a press runs expect their App to be the current one.
        App::Scope scope(app);
        ui::UiSystem* ui = ui::UiSystem::Of(app);
        // A tap is removed whether or not its widget was found, so a wrong name warns once and not
        // on each frame.
        std::erase_if(m_taps, [&](const Tap& t) {
            if (t.when > now) return false;
            if (!ui || !ui->PressWidget(t.name)) log::Warn("--tap {}: nothing to tap", t.name);
            return true;
        });
    }

private:
    struct Tap {
        std::string name;
        float when;
    };
    std::vector<Tap> m_taps;
};
extern "C" void OnSignal(int) { g_interrupted = true; }

// Screenshots step a fixed 1/60 s so the same command draws the same picture.
constexpr float kShotStep = 1.0f / 60.0f;

int RunHeadless(App& app, const DesktopOptions& o, const std::function<void(App&)>& start) {
    // Declared first so the context outlives the renderer's shutdown at the end.
    OffscreenGl gl;
    const bool wantShot = !o.screenshot.empty();
    if (wantShot) {
        std::string err;
        if (!gl.Create(&err)) {
            log::Error("--headless --screenshot needs an offscreen OpenGL context: {}", err);
            return kExitNoDisplay;
        }
    }
    ui::AddInputAndUi(app);
    // Stays null without a screenshot: the App then runs with no renderer at all.
    render::RenderSystem* rs = nullptr;
    if (wantShot) {
        rs = &app.AddSystem<render::RenderSystem>(app);
        if (!rs->Init()) {
            rs->Shutdown();
            return kExitNoDisplay;
        }
        rs->SetPresentToWindow(false);
    }
    // No window reports a size here, so it comes from the options, before start lays out the
    // scene.
    Screen::Of(app).Set(o.window.width, o.window.height);
    start(app);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    int result = kExitOk;
    bool requested = false;
    TapQueue taps(o);
    while (!app.quitRequested() && !g_interrupted) {
        // The small tolerance absorbs rounding in the summed 1/60 steps, which could otherwise
        // delay the shot by a frame.
        if (wantShot && !requested && app.time().unscaledTime() + 1e-6 >= o.screenshotAfter) {
            requested = true;
            rs->RequestScreenshot(
                o.screenshot,
                [&](bool ok) {
                    result = ok ? kExitOk : kExitScreenshotFailed;
                    app.RequestQuit();
                },
                o.screenshotBits);
        }
        app.Step(kShotStep);
        taps.Run(app);
        // A run waiting for a screenshot ignores runFor; its callback ends the loop.
        if (!wantShot && o.runFor > 0 && app.time().unscaledTime() >= o.runFor) break;
    }
    app.Shutdown();
    if (rs) rs->Shutdown();  // while the offscreen context is still current
    return result;
}
}  // namespace

int RunDesktop(App& app, const DesktopOptions& o, const std::function<void(App&)>& start) {
    if (o.headless) return RunHeadless(app, o, start);

    Window window;
    std::string err;
    if (!window.Open(o.window, &err)) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        log::Error(
            "no display: {}. DISPLAY={} WAYLAND_DISPLAY={}. Run under a desktop session, under "
            "`xvfb-run -a`, or pass --headless.",
            err, display ? display : "(unset)", wayland ? wayland : "(unset)");
        return kExitNoDisplay;
    }
    ui::UiSystem& ui = ui::AddInputAndUi(app);
    auto& rs = app.AddSystem<render::RenderSystem>(app);
    if (!rs.Init()) {
        log::Error("OpenGL 3.3 is not usable on this display");
        rs.Shutdown();
        return kExitNoDisplay;
    }
    // Without an audio device the App keeps the backend it has and the start goes on.
    if (auto dev = SdlAudioBackend::Open()) Audio::Of(app).SetBackend(std::move(dev));
    ui.focusChanged().Subscribe(
        [&window](ui::InputField* f) { window.SetTextInput(f != nullptr); });

    Shell::Install(app, std::make_unique<DesktopShell>());

    // Events from opening the window reach the App before the scene is built.
    window.PumpEvents(app);
    start(app);

    const bool wantShot = !o.screenshot.empty();
    int result = kExitOk;
    bool requested = false;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    TapQueue taps(o);
    while (!app.quitRequested()) {
        const auto frameStart = Clock::now();
        window.PumpEvents(app);
        // A screenshot run ignores the pause, or losing focus would stall it.
        if (window.paused() && !wantShot) {
            // Paused on focus loss: no game time passes, the CPU rests.
            SDL_Delay(50);
            // Moves the clock on, so the pause does not arrive as one huge dt afterwards.
            last = Clock::now();
            continue;
        }
        float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        if (wantShot) {
            dt = kShotStep;
            // Counts the step about to run: for a shot at 1 s the request goes in at 59/60 s, just
            // before the step that reaches it.
            if (!requested && app.time().unscaledTime() + kShotStep + 1e-6 >= o.screenshotAfter) {
                requested = true;
                rs.RequestScreenshot(
                    o.screenshot,
                    [&](bool ok) {
                        result = ok ? kExitOk : kExitScreenshotFailed;
                        app.RequestQuit();
                    },
                    o.screenshotBits);
            }
        }
        app.Step(dt);
        taps.Run(app);
        window.Swap();
        if (o.frameCap > 0 && !wantShot) {
            const auto budget = std::chrono::duration<float>(1.0f / o.frameCap);
            // The time spent includes Swap, so a wait for vsync counts towards the budget. At 120
            // frames the budget is 8.3 ms; after 3 ms of work it sleeps 5.3.
            const auto spent = Clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    app.Shutdown();
    rs.Shutdown();  // while the window's context is still current
    return result;
}

}  // namespace engine::platform
