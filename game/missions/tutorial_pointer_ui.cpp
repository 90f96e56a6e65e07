#include "game/missions/tutorial_pointer_ui.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace {
float ScaleOf(engine::ui::RectTransform& r) {
    const auto* c = r.gameObject().GetComponentInParent<engine::ui::Canvas>();
    return c && c->scaleFactor() > 0 ? c->scaleFactor() : 1.0f;
}
}  // namespace

engine::ui::RectTransform* TutorialPointerUI::PointTo(engine::ui::RectTransform& target,
                                                      glm::vec2 offset,
                                                      engine::ui::RectTransform* fallback) {
    if (!pointer || !pointerParent) return nullptr;
    engine::ui::RectTransform& p = pointer(pointerParent->gameObject());
    m_placed.push_back({&p, &target, offset, fallback});
    Place(m_placed.back());
    return &p;
}

void TutorialPointerUI::Place(const Placed& p) {
    // Screen pixels, origin bottom left: one target-height above the target's centre, plus the
    // offset. The centre, not the pivot: the HUD pins its buttons by a corner.
    engine::ui::RectTransform* target =
        p.fallback && !p.target->gameObject().activeInHierarchy() ? p.fallback : p.target;
    const float ts = ScaleOf(*target);
    const engine::ui::Rect r = target->ScreenRect();
    const glm::vec2 at = r.center() + glm::vec2(0, r.size.y) + p.offset * ts;
    const float bob = 8.0f * std::sin(m_time * 6.0f);
    p.pointer->anchorMin = p.pointer->anchorMax = glm::vec2(0);
    p.pointer->anchoredPosition = at / ScaleOf(*p.pointer) + glm::vec2(0, bob);
}

void TutorialPointerUI::Clear() {
    m_placed.clear();
    if (!pointerParent) return;
    std::vector<engine::GameObject*> children = pointerParent->gameObject().children();
    for (engine::GameObject* c : children) {
        c->SetParent(nullptr, false);  // gone at once for the parent, destroyed at frame end
        app().Destroy(*c);
    }
}

void TutorialPointerUI::LateUpdate() {
    m_time += app().time().unscaledDeltaTime();
    for (const Placed& p : m_placed) Place(p);
}
