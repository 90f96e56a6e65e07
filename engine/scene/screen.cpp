/*
 * Finds an App's Screen and applies size reports to it, notifying listeners after both dimensions
 * are stored.
 */
#include "engine/scene/screen.h"

#include <algorithm>

#include "engine/core/app.h"

namespace engine {

Screen& Screen::Of(App& app) { return app.Statics<Screen>(); }
Screen& Screen::Current() { return Of(App::Current()); }

void Screen::Set(int width, int height, float dpi) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (dpi > 0) m_dpi = dpi;
    // The dpi is already updated here, so a dpi-only change raises no event.
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_resized.Invoke(width, height);
}

}  // namespace engine
