#pragma once
// The desktop main loop, generic over the scene it starts with: opens the
// window (or an offscreen context, or nothing when headless), adds the input,
// interface, audio and render systems to the App, runs frames until quit,
// and can write a screenshot after some seconds and exit.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/window.h"

namespace engine {
class App;
}

namespace engine::platform {

struct DesktopOptions {
    WindowConfig window;
    /// No window and no GL (a screenshot then tries an offscreen EGL context).
    bool headless = false;
    /// Write the frame drawn at `screenshotAfter` seconds here, then exit.
    std::filesystem::path screenshot;
    float screenshotAfter = 1;
    /// Bits kept per colour channel in the screenshot (below 8: smaller files, no alpha).
    int screenshotBits = 8;
    /// Upper bound on frames per second (0: none); vsync may hold it lower.
    float frameCap = 120;
    /// Headless only: stop after this many seconds of game time (0: until quit).
    float runFor = 0;
    /// Widgets to tap by name once the first frame has run (tools and screenshots of states);
    /// "NAME@S" taps NAME after S seconds of game time instead of `tapAfter`.
    std::vector<std::string> taps;
    /// Seconds of game time before the taps (0: right after the first frame).
    float tapAfter = 0;
};

/// Exit codes of RunDesktop.
enum DesktopExit { kExitOk = 0, kExitScreenshotFailed = 1, kExitNoDisplay = 2 };

/// Runs `app` until it quits; `start` builds the first scene once the systems exist.
int RunDesktop(App& app, const DesktopOptions& options, const std::function<void(App&)>& start);

}  // namespace engine::platform
