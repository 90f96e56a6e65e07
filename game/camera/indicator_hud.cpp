/*
 * Creates three markers, yellow in slots 1 and 2 and red in slot 3, and stores them in a new
 * OffScreenIndicator on the same parent.
 */
#include "game/camera/indicator_hud.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/off_screen_indicator.h"

namespace {
// Tasks in the crew's yellow, the lights repair in the alarm's red.
constexpr glm::vec4 kTask{1.0f, 0.85f, 0.2f, 1};
constexpr glm::vec4 kRepair{1.0f, 0.3f, 0.25f, 1};
}  // namespace

namespace IndicatorHud {

void AddMarker(OffScreenIndicator& osi, engine::GameObject& parent, int which, glm::vec4 colour) {
    Indicator made = MakeIndicatorMarker(parent, "Marker" + std::to_string(which), colour);
    if (made.main) made.main->gameObject().SetActive(false);
    // Any number other than 1 or 2 selects the third slot.
    Indicator& slot = which == 1 ? osi.indicator1 : which == 2 ? osi.indicator2 : osi.indicator3;
    // A fresh marker comes back inactive and without a target, so the slot's own values are
    // carried over; replacing a marker keeps what it tracks.
    made.IsActive = slot.IsActive;
    made.Target = slot.Target;
    slot = made;
}

OffScreenIndicator& Build(engine::GameObject& parent) {
    auto& osi = parent.AddComponent<OffScreenIndicator>();
    AddMarker(osi, parent, 1, kTask);
    AddMarker(osi, parent, 2, kTask);
    AddMarker(osi, parent, 3, kRepair);
    return osi;
}

}  // namespace IndicatorHud
