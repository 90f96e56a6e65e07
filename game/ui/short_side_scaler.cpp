/*
 * Picks the canvas's reference size and matched axis from the orientation every frame, so the
 * shorter side spans 720 units.
 */
#include "game/ui/short_side_scaler.h"

#include <glm/glm.hpp>

#include "engine/scene/screen.h"
#include "engine/ui/rect_transform.h"

void ShortSideScaler::Update() {
    if (!canvas) return;
    const engine::Screen& screen = engine::Screen::Of(app());
    const bool landscape = screen.landscape();
    canvas->referenceResolution = landscape ? glm::vec2(1280, 720) : glm::vec2(720, 1280);
    canvas->matchWidthOrHeight = landscape ? 1.0f : 0.0f;
}
