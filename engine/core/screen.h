#pragma once
// Screen size and orientation of one App. The platform layer writes them (on
// the desktop the orientation follows the window's aspect); headless Apps keep
// whatever a test or tool sets.

#include "engine/core/app.h"

namespace engine {

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

struct Screen {
    int width = 1080;
    int height = 1920;
    float dpi = 160;
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    /// Sets the size; the orientation follows the aspect (wider than tall is landscape).
    void SetSizeFromWindow(int w, int h) {
        width = w;
        height = h;
        orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }

    static Screen& Of(App& app) { return app.Statics<Screen>(); }
    static Screen& Current() { return Of(App::Current()); }
};

}  // namespace engine
