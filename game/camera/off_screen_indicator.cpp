/*
 * Points up to three markers at world targets: a circle over a target on screen, or an arrow on an
 * inset box when it is outside the view. Markers move only when ExecuteIndicator is called; Awake
 * and Start merely prepare the camera and screen measures. UpdateScreenSize stores the centre and
 * bounds in pixels, SetIndicator works in those pixels and converts to canvas units at the end.
 * MakeIndicatorMarker builds the UI parts an Indicator refers to.
 */
#include "game/camera/off_screen_indicator.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/match/game_data.h"
#include "game/player/player_controller.h"
#include "game/services/adaptive_manager.h"

void OffScreenIndicator::Awake() { mainCamera = engine::Camera::MainOf(app()); }

void OffScreenIndicator::Start() {
    // Tried again because no main camera may exist during Awake; while it is null, SetIndicator
    // hides the markers.
    if (!mainCamera) mainCamera = engine::Camera::MainOf(app());
    UpdateScreenSize(engine::Screen::Of(app()).landscape());
    if (AdaptiveManager* am = AdaptiveManager::main())
        m_orientationSub =
            am->OnLandScapeModeChange.Subscribe([this](bool l) { UpdateScreenSize(l); });
}

void OffScreenIndicator::OnDestroy() {
    // The subscribed callback captures this and must not outlive the component.
    if (m_orientationSub)
        if (AdaptiveManager* am = AdaptiveManager::main())
            am->OnLandScapeModeChange.Unsubscribe(m_orientationSub);
    m_orientationSub = 0;
}

// The orientation argument is ignored and the size read afresh. For 1920 by 1080 and a
// screenBoundOffset of 0.9, the centre is (960, 540) and the half-extents are (864, 486).
void OffScreenIndicator::UpdateScreenSize(bool) {
    const engine::Screen& s = engine::Screen::Of(app());
    const float w = static_cast<float>(s.width()), h = static_cast<float>(s.height());
    screenCentre = glm::vec3(w / 2, h / 2, 0);
    screenBounds = glm::vec3(w / 2 * screenBoundOffset, h / 2 * screenBoundOffset, 0);
}

void OffScreenIndicator::ExecuteIndicator() {
    SetIndicator(indicator1);
    SetIndicator(indicator2);
    SetIndicator(indicator3);
}

// Follows the line from the centre toward the target until it meets the box, and returns that
// point in pixels. The angle, in radians, goes back through the reference for the arrow. The
// centre's z must be 0, so that p.z keeps the sign of the target's depth.
glm::vec3 OffScreenIndicator::GetArrowIndicatorPositionAndAngle(glm::vec3 s,
                                                                const glm::vec3& centre,
                                                                const glm::vec3& bounds,
                                                                float& angle) {
    glm::vec3 p = s - centre;
    // Behind the camera the projection is mirrored through the centre.
    if (p.z < 0) {
        p.x = -p.x;
        p.y = -p.y;
    }
    angle = std::atan2(p.y, p.x);
    const float m = std::tan(angle);
    // The slope alone cannot tell left from right, so the sign of p.x picks the side. With
    // half-extents (864, 486), an offset of (2000, 1000) has slope 0.5 and meets the right edge at
    // (864, 432).
    float x = p.x > 0 ? bounds.x : -bounds.x;
    float y = m * x;
    // A steep line leaves through the top or bottom first. An offset of (100, 1000) has slope 10
    // and would reach y = 8640, so y becomes 486 and x becomes 48.6.
    if (y > bounds.y) {
        y = bounds.y;
        x = bounds.y / m;
    } else if (y < -bounds.y) {
        y = -bounds.y;
        x = -bounds.y / m;
    }
    return {x + centre.x, y + centre.y, 0};
}

void OffScreenIndicator::SetIndicator(Indicator& ind) {
    // Parts may be null, since a slot can be used before a marker was built for it.
    auto show = [](engine::ui::RectTransform* r, bool on) {
        if (r) r->gameObject().SetActive(on);
    };
    // Imposters get no markers, except in Missions where the goals are theirs too.
    const PlayerController* me = PlayerController::manager();
    const bool imposter = me && me->imImposter() && GameData::mode() != NetworkMode::Missions;
    // An explicit body takes precedence; otherwise distance is measured from the local player's
    // body, not from the camera.
    engine::Transform* from = body                 ? body
                              : me && me->MainBody ? &me->MainBody->transform()
                                                   : nullptr;
    // Returning here leaves the position and text at their last values, which are refreshed when
    // the marker shows again.
    if (!ind.IsActive || !ind.Target || imposter || !from || !mainCamera) {
        show(ind.main, false);
        return;
    }
    const float distance = glm::distance(from->position(), ind.Target->position());
    show(ind.main, true);
    const engine::Screen& screen = engine::Screen::Of(app());
    const glm::vec3 s = mainCamera->WorldToScreenPoint(ind.Target->position());
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    float angle = 0;
    glm::vec3 at = s;
    // The edges themselves count as off screen, and so does a target behind the camera even if its
    // x and y fall inside the view.
    if (s.z > 0 && s.x > 0 && s.x < w && s.y > 0 && s.y < h) {
        glm::vec3 d = s - screenCentre;
        if (d.z < 0) {
            d.x = -d.x;
            d.y = -d.y;
        }
        angle = std::atan2(d.y, d.x);
        show(ind.img, false);
        show(ind.circle, true);
    } else {
        // Replaces the raw projection, which can lie far outside the screen or be mirrored.
        at = GetArrowIndicatorPositionAndAngle(s, screenCentre, screenBounds, angle);
        show(ind.circle, false);
        show(ind.img, true);
    }
    if (ind.main) {
        // Markers hang from the canvas' bottom-left corner; canvas units are pixels / scale.
        const engine::ui::Canvas* canvas =
            ind.main->gameObject().GetComponentInParent<engine::ui::Canvas>();
        const float sf = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        ind.main->anchorMin = ind.main->anchorMax = glm::vec2(0);
        // At a scale of 2, the pixel (1824, 972) becomes (912, 486) in canvas units.
        ind.main->anchoredPosition = glm::vec2(at) / sf;
    }
    // Converts radians to degrees. Angle 0 means right, which matches the tip sitting on the
    // arrow's right end.
    if (ind.img) ind.img->rotation = angle * 57.29578f;
    // Rounds down, so 12.9 reads as 12 m.
    if (ind.text) ind.text->text = std::to_string(static_cast<int>(std::floor(distance))) + " m";
}

// Returns an inactive Indicator without a target; the caller must set both before SetIndicator
// will show it.
Indicator MakeIndicatorMarker(engine::GameObject& parent, const std::string& name,
                              const glm::vec4& color) {
    namespace ui = engine::ui;
    engine::App& app = parent.app();
    auto rect = [](engine::GameObject& o) { return o.GetComponent<ui::RectTransform>(); };
    engine::GameObject& marker = ui::CreateUiObject(app, name, &parent);
    rect(marker)->Place({0, 0}, {0, 0}, {64, 64}, {0.5f, 0.5f});
    engine::GameObject& circle = ui::CreateUiObject(app, "Circle", &marker);
    rect(circle)->Stretch();
    auto& ci = circle.AddComponent<ui::Image>();
    ci.shape = ui::ImageShape::Circle;
    ci.color = {color.r, color.g, color.b, 0.12f};
    ci.outlineColor = color;
    ci.outlineWidth = 4;
    // None of the marker's images take touches, so controls beneath them stay usable.
    ci.raycastTarget = false;
    engine::GameObject& arrow = ui::CreateUiObject(app, "Arrow", &marker);
    rect(arrow)->Place({0.5f, 0.5f}, {0, 0}, {56, 18}, {0.5f, 0.5f});
    auto& ai = arrow.AddComponent<ui::Image>();
    ai.shape = ui::ImageShape::Rounded;
    ai.cornerRadius = 9;
    ai.color = color;
    ai.raycastTarget = false;
    // A child of the arrow, so it turns with the bar and marks the end that points at the target.
    engine::GameObject& tip = ui::CreateUiObject(app, "Tip", &arrow);
    rect(tip)->Place({1, 0.5f}, {0, 0}, {22, 22}, {0.5f, 0.5f});
    auto& ti = tip.AddComponent<ui::Image>();
    ti.shape = ui::ImageShape::Circle;
    ti.color = {1.0f, 0.55f, 0.1f, 1};
    ti.raycastTarget = false;
    ui::Text& dist =
        ui::MakeText(marker, "Distance", "", ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    dist.outline = true;
    // Attached to the marker rather than the arrow, so the distance stays upright and below while
    // the arrow turns.
    rect(dist.gameObject())->Place({0.5f, 0}, {0, -18}, {120, 28}, {0.5f, 0.5f});
    return Indicator{false, nullptr, rect(marker), rect(arrow), rect(circle), &dist};
}
