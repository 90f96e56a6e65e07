/*
 * Stacks children into a column and slides scroll content under its viewport. Both write only the
 * plain RectTransform fields, so they must run before the rectangles are computed from them. A
 * scroll view keeps one number, m_pos, which drags, the wheel and the scrollbar all change through
 * SetVerticalNormalizedPosition; Apply later turns it into an offset.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine::ui {

void VerticalLayoutGroup::Arrange() {
    float y = paddingTop;
    int n = 0;
    for (GameObject* c : gameObject().children()) {
        if (!c->activeSelf()) continue;
        RectTransform* r = c->GetComponent<RectTransform>();
        if (!r) continue;
        // Spacing goes between placed children, so skipped ones leave no gap.
        if (n++ > 0) y += spacing;
        const float h = std::max(0.0f, r->sizeDelta.y);
        if (childForceExpandWidth) {
            r->anchorMin = {0, 1};
            r->anchorMax = {1, 1};
            r->sizeDelta.x = -(paddingLeft + paddingRight);
            // y counts down from the container's top while positions count up, hence the minus. At
            // y 50, a child 40 high with a centred pivot lands at -70.
            r->anchoredPosition = {(paddingLeft - paddingRight) * 0.5f, -y - h * (1 - r->pivot.y)};
        } else {
            r->anchorMin = r->anchorMax = {0, 1};
            r->anchoredPosition = {paddingLeft + r->sizeDelta.x * r->pivot.x,
                                   -y - h * (1 - r->pivot.y)};
        }
        y += h;
    }
    m_height = y + paddingBottom;
    if (fitContentHeight)
        if (RectTransform* self = gameObject().GetComponent<RectTransform>()) {
            // Only meaningful when the container's own anchors do not stretch vertically.
            self->sizeDelta.y = m_height;
        }
}

void ScrollRect::Awake() {
    if (!gameObject().GetComponent<RectMask>()) gameObject().AddComponent<RectMask>();
}

float ScrollRect::Overflow() const {
    RectTransform* self = gameObject().GetComponent<RectTransform>();
    if (!content || !self) return 0;
    // Reads sizeDelta.y as the full height, which holds because Apply pins both vertical anchors
    // to the top.
    return std::max(0.0f, content->sizeDelta.y - self->rect().size.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    m_pos = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    if (verticalScrollbar) {
        // Keeps the hooked listener from calling back into this method while the scrollbar is
        // being updated from here.
        m_syncing = true;
        verticalScrollbar->SetValue(m_pos);
        m_syncing = false;
    }
}

void ScrollRect::Apply() {
    // The scrollbar is usually assigned after creation; hook it on first use.
    if (verticalScrollbar && verticalScrollbar != m_hooked) {
        // Apply runs on every refresh; remembering the scrollbar stops it from adding a listener
        // each time.
        m_hooked = verticalScrollbar;
        verticalScrollbar->onValueChanged.AddListener([this](float v) {
            if (!m_syncing) SetVerticalNormalizedPosition(v);
        });
    }
    if (!content) return;
    // Arranged first so that a content height fitted to its children is current when Overflow
    // reads it.
    if (auto* g = content->gameObject().GetComponent<VerticalLayoutGroup>()) g->Arrange();
    // Content hangs from the top of the viewport and slides up as the position falls.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta.x = 0;
    // Content 500 high in a 300 view overflows by 200, so position 0.25 lifts it by 150.
    content->anchoredPosition = {0, (1 - m_pos) * Overflow()};
    if (verticalScrollbar) {
        RectTransform* self = gameObject().GetComponent<RectTransform>();
        const float view = self ? self->rect().size.y : 0;
        verticalScrollbar->size =
            content->sizeDelta.y > 0 ? std::clamp(view / content->sizeDelta.y, 0.05f, 1.0f) : 1.0f;
    }
}

void ScrollRect::OnBeginDrag(const PointerData&) {}

void ScrollRect::OnDrag(const PointerData& p) {
    RectTransform* self = gameObject().GetComponent<RectTransform>();
    const float over = Overflow();
    if (!self || over <= 0) return;
    // Screen pixels to canvas units along the view's vertical axis.
    const glm::vec2 a = self->ScreenToLocal(p.position),
                    b = self->ScreenToLocal(p.position - p.delta);
    // Dragging up lifts the content and lowers the position: 20 units over an overflow of 200 is a
    // change of 0.1.
    SetVerticalNormalizedPosition(m_pos - (a.y - b.y) / over);
}

void ScrollRect::OnScroll(const PointerData& p) {
    const float over = Overflow();
    if (over <= 0) return;
    SetVerticalNormalizedPosition(m_pos + p.scroll.y * scrollSensitivity / over);
}

}  // namespace engine::ui
