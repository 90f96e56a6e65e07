#include "game/camera/indicator_hud.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/off_screen_indicator.h"

namespace ui = engine::ui;

namespace {
ui::RectTransform& RT(engine::GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// Tasks in the crew's yellow, the lights repair in the alarm's red.
constexpr glm::vec4 kTask{1.0f, 0.85f, 0.2f, 1};
constexpr glm::vec4 kRepair{1.0f, 0.3f, 0.25f, 1};
}  // namespace

namespace IndicatorHud {

void AddMarker(OffScreenIndicator& osi, engine::GameObject& parent, int which, glm::vec4 colour) {
    engine::App& app = parent.app();
    engine::GameObject& marker =
        ui::CreateUiObject(app, "Marker" + std::to_string(which), &parent);
    RT(marker).Place({0, 0}, {0, 0}, {64, 64}, {0.5f, 0.5f});
    engine::GameObject& circle = ui::CreateUiObject(app, "Circle", &marker);
    RT(circle).Stretch();
    auto& ci = circle.AddComponent<ui::Image>();
    ci.shape = ui::ImageShape::Circle;
    ci.color = glm::vec4(glm::vec3(colour), 0.12f);
    ci.outlineColor = colour;
    ci.outlineWidth = 4;
    ci.raycastTarget = false;
    engine::GameObject& arrow = ui::CreateUiObject(app, "Arrow", &marker);
    RT(arrow).Place({0.5f, 0.5f}, {0, 0}, {56, 18}, {0.5f, 0.5f});
    auto& ai = arrow.AddComponent<ui::Image>();
    ai.shape = ui::ImageShape::Rounded;
    ai.cornerRadius = 9;
    ai.color = colour;
    ai.raycastTarget = false;
    engine::GameObject& tip = ui::CreateUiObject(app, "Tip", &arrow);
    RT(tip).Place({1, 0.5f}, {0, 0}, {22, 22}, {0.5f, 0.5f});
    auto& ti = tip.AddComponent<ui::Image>();
    ti.shape = ui::ImageShape::Circle;
    ti.color = glm::vec4(glm::vec3(colour) * 0.8f, 1);
    ti.raycastTarget = false;
    ui::Text& dist =
        ui::MakeText(marker, "Distance", "", ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    dist.outline = true;
    dist.raycastTarget = false;
    RT(dist.gameObject()).Place({0.5f, 0}, {0, -18}, {120, 28}, {0.5f, 0.5f});
    marker.SetActive(false);
    Indicator& slot = which == 1 ? osi.indicator1 : which == 2 ? osi.indicator2 : osi.indicator3;
    const bool active = slot.IsActive;
    engine::Transform* target = slot.Target;
    slot = Indicator{active, target, &RT(marker), &RT(arrow), &RT(circle), &dist};
}

OffScreenIndicator& Build(engine::GameObject& parent) {
    auto& osi = parent.AddComponent<OffScreenIndicator>();
    AddMarker(osi, parent, 1, kTask);
    AddMarker(osi, parent, 2, kTask);
    AddMarker(osi, parent, 3, kRepair);
    return osi;
}

}  // namespace IndicatorHud
