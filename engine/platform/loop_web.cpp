// The browser's main loop behind the same entry as the desktop loop: a WebGL 2
// canvas through SDL, frames driven by the browser's animation callback, sound
// through SDL's Web Audio device (running from the first touch, click or key),
// and preferences kept in the browser's storage (IndexedDB, mounted by the page
// before main runs and written back here once a change has settled).

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/platform/desktop.h"
#include "engine/platform/sdl_audio.h"
#include "engine/render/render_system.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::platform {
namespace {

struct WebLoop {
    App* app = nullptr;
    Window window;
    render::RenderSystem* rs = nullptr;
    std::vector<std::string> taps;
    double last = 0;
    double lastSync = 0;
    double workMs = 0;  ///< time spent in frames (step and draw), for the page's budget checks
    double frames = 0;
};

// In web_audio.js: a browser starts audio suspended until a user gesture.
extern "C" void deepstation_resume_audio_on_gestures();

// The page reads what the device has taken from the mixer (browser tests).
void PublishAudio(App& app) {
    auto* dev = dynamic_cast<SdlAudioBackend*>(&Audio::Of(app).backend());
    if (!dev) return;
    EM_ASM(
        {
            Module.deepstationAudioFrames = $0;
            Module.deepstationAudioPeak = Math.max(Module.deepstationAudioPeak || 0, $1);
        },
        static_cast<double>(dev->renderedFrames()), static_cast<double>(dev->TakePeak()));
}

// Writes the in-memory preference files to IndexedDB; cheap when nothing changed.
void SyncStorage() {
    EM_ASM({
        if (typeof Module.deepstationSyncStorage == 'function') Module.deepstationSyncStorage();
    });
}

constexpr double kSyncEveryMs = 2000;
constexpr float kMaxFrame = 0.25f;  // a tab back from the background does not leap ahead

void Frame(void* arg) {
    auto& s = *static_cast<WebLoop*>(arg);
    App& app = *s.app;
    s.window.PumpEvents(app);
    const double now = emscripten_get_now();
    float dt = float((now - s.last) / 1000.0);
    s.last = now;
    if (dt > kMaxFrame) dt = kMaxFrame;
    app.Step(dt);
    if (app.time().frameCount() == 1) {
        App::Scope scope(app);
        if (ui::UiSystem* ui = ui::UiSystem::Of(app))
            for (const std::string& name : s.taps)
                if (!ui->PressWidget(name)) log::Warn("tap {}: nothing to tap", name);
        EM_ASM({
            if (typeof Module.deepstationFirstFrame == 'function') Module.deepstationFirstFrame();
        });
    }
    s.window.Swap();
    s.workMs += emscripten_get_now() - now;
    s.frames += 1;
    // The page reads these to measure the frame cost (browser tests, budgets).
    EM_ASM(
        {
            Module.deepstationFrameWorkMs = $0;
            Module.deepstationFrames = $1;
        },
        s.workMs, s.frames);
    PublishAudio(app);
    if (now - s.lastSync >= kSyncEveryMs) {
        s.lastSync = now;
        SyncStorage();
    }
    if (app.quitRequested()) {
        emscripten_cancel_main_loop();
        app.Shutdown();
        s.rs->Shutdown();
        SyncStorage();
    }
}
}  // namespace

int RunDesktop(App& app, const DesktopOptions& o, const std::function<void(App&)>& start) {
    // Lives as long as the page: the browser calls Frame after main has returned.
    auto* s = new WebLoop;
    s->app = &app;
    s->taps = o.taps;
    WindowConfig wc = o.window;
    wc.gles = true;
    std::string err;
    if (!s->window.Open(wc, &err)) {
        log::Error("no WebGL 2 canvas: {}", err);
        return kExitNoDisplay;
    }
    ui::UiSystem& ui = ui::AddInputAndUi(app);
    s->rs = &app.AddSystem<render::RenderSystem>(app);
    if (!s->rs->Init()) {
        log::Error("WebGL 2 is not usable in this browser");
        s->rs->Shutdown();
        return kExitNoDisplay;
    }
    // Larger buffers than the desktop's: Web Audio calls back on the page's own thread,
    // between frames that may take a while on a phone.
    if (auto dev = SdlAudioBackend::Open(2048)) {
        Audio::Of(app).SetBackend(std::move(dev));
        deepstation_resume_audio_on_gestures();
    }
    ui.focusChanged().Subscribe([s](ui::InputField* f) { s->window.SetTextInput(f != nullptr); });
    s->window.PumpEvents(app);
    start(app);
    s->last = s->lastSync = emscripten_get_now();
    // Never returns: the browser owns the loop from here, and main's locals stay alive.
    emscripten_set_main_loop_arg(Frame, s, 0, 1);
    return kExitOk;
}

}  // namespace engine::platform
