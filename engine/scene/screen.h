#pragma once
// Size and orientation of the App's screen (the window's drawable, or the
// headless stand-in). Screen coordinates have their origin at the bottom left,
// in pixels, y up.

#include "engine/core/event.h"

namespace engine {

class App;

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

class Screen {
public:
    /// The Screen of an App (default 1280 x 720 until a window reports its size).
    static Screen& Of(App& app);
    /// The Screen of App::Current().
    static Screen& Current();

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Dots per inch; 160 is treated as 1x for touch-target sizes.
    float dpi() const { return m_dpi; }
    bool landscape() const { return m_width >= m_height; }

    /// What the device reports; without a report it follows the size (wider than tall is landscape).
    ScreenOrientation orientation() const {
        if (m_orientation != ScreenOrientation::Unknown) return m_orientation;
        return m_width > m_height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
    /// A device's own orientation report; Unknown returns to following the size.
    void SetOrientation(ScreenOrientation o) { m_orientation = o; }

    /// Changes the size; raises `resized` when it really changes. Sizes below 1 are clamped.
    void Set(int width, int height, float dpi = 0);
    Event<int, int>& resized() { return m_resized; }

private:
    int m_width = 1280;
    int m_height = 720;
    float m_dpi = 96;
    ScreenOrientation m_orientation = ScreenOrientation::Unknown;
    Event<int, int> m_resized;
};

}  // namespace engine
