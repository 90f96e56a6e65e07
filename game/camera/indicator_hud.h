#pragma once
// The three off-screen markers of the local player, as the HUD shows them:
// two task markers and the lights-repair marker, each a circle over its
// target on screen, an arrow at the screen edge toward it off screen, and the
// distance below.

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}
class OffScreenIndicator;

namespace IndicatorHud {

/// Creates the markers under `parent` (a UI object filling the screen) and the
/// indicator that drives them, on `parent`.
OffScreenIndicator& Build(engine::GameObject& parent);

/// One marker in `colour`, wired into the indicator slot `which` (1, 2 or 3).
void AddMarker(OffScreenIndicator& osi, engine::GameObject& parent, int which, glm::vec4 colour);

}  // namespace IndicatorHud
