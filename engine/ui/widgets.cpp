/*
 * Turns presses and drags into widget state and shows that state as tints, alpha and anchors.
 * Pointer handlers check that the widget is interactable, convert the screen point to a 0..1
 * position along its track where needed, and go through the notifying setters, which store first
 * and then raise the event. Setters leave the graphics alone; the change appears at the next
 * UpdateVisual, which reads the stored value back. Slider and Scrollbar share the two track
 * helpers, so input and drawing agree on direction.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine::ui {
namespace {
RectTransform* RectOf(const Component& c) { return c.gameObject().GetComponent<RectTransform>(); }

// Position of a screen point along a rect in the given direction, 0..1.
float AlongRect(const Component& c, glm::vec2 screen, SliderDirection dir) {
    RectTransform* rt = RectOf(c);
    if (!rt) return 0;
    const glm::vec2 local = rt->ScreenToLocal(screen);
    const Rect& r = rt->rect();
    const bool horizontal =
        dir == SliderDirection::LeftToRight || dir == SliderDirection::RightToLeft;
    const float len = horizontal ? r.size.x : r.size.y;
    // Written as a negation so that a NaN length is rejected along with zero and negative ones.
    if (!(len > 0)) return 0;
    float t = horizontal ? (local.x - r.min.x) / len : (local.y - r.min.y) / len;
    if (dir == SliderDirection::RightToLeft || dir == SliderDirection::TopToBottom) t = 1 - t;
    // Clamping would let NaN through, so non-finite results become 0 first.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

// Takes from and to in track terms and mirrors them for reversed directions: 0 to 0.3 with
// RightToLeft gives x anchors 0.7 to 1. Only anchors change; callers reset size and offset.
void SetAlong(RectTransform& r, SliderDirection dir, float from, float to) {
    switch (dir) {
        case SliderDirection::LeftToRight:
            r.anchorMin = {from, 0};
            r.anchorMax = {to, 1};
            break;
        case SliderDirection::RightToLeft:
            r.anchorMin = {1 - to, 0};
            r.anchorMax = {1 - from, 1};
            break;
        case SliderDirection::BottomToTop:
            r.anchorMin = {0, from};
            r.anchorMax = {1, to};
            break;
        case SliderDirection::TopToBottom:
            r.anchorMin = {0, 1 - to};
            r.anchorMax = {1, 1 - from};
            break;
    }
}
}  // namespace

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the widget's own object, so a CanvasGroup there counts too.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && !g->interactable)
            return false;
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::UpdateVisual() {
    if (!targetGraphic) return;
    targetGraphic->SetTint(!IsInteractable() ? disabledTint : m_pressed ? pressedTint : normalTint);
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    // Counted before the event, so listeners already see this click in clickCount().
    ++m_clicks;
    onClick.Invoke();
    return true;
}

// Skips the group as well as the event, so other toggles keep their state.
void Toggle::SetIsOnWithoutNotify(bool on) { m_isOn = on; }

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    m_isOn = on;
    // The others switch off, raising their own events, before this toggle reports on. Their
    // SetIsOn(false) never calls back into the group, so there is no recursion.
    if (on && group) group->NotifyOn(*this);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerData&) {
    if (!IsInteractable()) return;
    // Blocks only clicks; code can still call SetIsOn(false) and leave the group with none on.
    if (m_isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!m_isOn);
}

void Toggle::UpdateVisual() {
    Selectable::UpdateVisual();
    if (graphic) graphic->color.a = m_isOn ? 1.0f : 0.0f;
}

void ToggleGroup::NotifyOn(Toggle& t) {
    // Listeners run inside this loop, so they must not add toggles to this group.
    for (Toggle* o : toggles)
        if (o != &t && o->isOn()) o->SetIsOn(false);
}

float Slider::Clamp(float v) const {
    // Ordering the bounds allows minValue above maxValue, which std::clamp itself does not accept.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { m_value = Clamp(v); }

void Slider::SetValue(float v) {
    const float c = Clamp(v);
    // Compared after clamping, so dragging past an end or within one whole step raises no further
    // events.
    if (c == m_value) return;
    m_value = c;
    onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    // The signed span makes reversed ranges work: min 10, max 0, value 7.5 gives -2.5 / -10 =
    // 0.25.
    return std::abs(span) < 1e-9f ? 0.0f : std::clamp((m_value - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::FromPointer(glm::vec2 screen) {
    if (!IsInteractable()) return;
    SetNormalizedValue(AlongRect(*this, screen, direction));
}

void Slider::OnPointerDown(const PointerData& p) {
    Selectable::OnPointerDown(p);
    FromPointer(p.position);
}

void Slider::OnDrag(const PointerData& p) { FromPointer(p.position); }

void Slider::UpdateVisual() {
    Selectable::UpdateVisual();
    const float n = normalizedValue();
    if (fillRect) {
        SetAlong(*fillRect, direction, 0, n);
        fillRect->sizeDelta = glm::vec2(0);
        fillRect->anchoredPosition = glm::vec2(0);
    }
    if (handleRect) {
        const glm::vec2 keep = handleRect->sizeDelta;
        // Both anchors meet at the value, so the handle's length must come from sizeDelta.
        SetAlong(*handleRect, direction, n, n);
        // The handle keeps its own size along the track and spans the track across it.
        const bool horizontal =
            direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
        handleRect->sizeDelta = horizontal ? glm::vec2(keep.x, 0) : glm::vec2(0, keep.y);
        handleRect->anchoredPosition = glm::vec2(0);
    }
}

float Scrollbar::Clamp(float v) const {
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops including both ends: with 5 stops, 0.3 becomes round(1.2) / 4 =
    // 0.25. A single stop would divide by zero, hence the test.
    if (numberOfSteps > 1)
        v = std::round(v * static_cast<float>(numberOfSteps - 1)) /
            static_cast<float>(numberOfSteps - 1);
    return v;
}

void Scrollbar::SetValueWithoutNotify(float v) { m_value = Clamp(v); }

void Scrollbar::SetValue(float v) {
    const float c = Clamp(v);
    if (c == m_value) return;
    m_value = c;
    onValueChanged.Invoke(m_value);
}

void Scrollbar::FromPointer(glm::vec2 screen) {
    if (!IsInteractable()) return;
    const float s = std::clamp(size, 0.0f, 1.0f);
    const float free = 1 - s;
    // A handle filling the track has nowhere to move, and the division below needs free space.
    if (free <= 1e-6f) return;
    const float t = AlongRect(*this, screen, direction);
    SetValue((t - m_grab - s * 0.5f) / free);
}

void Scrollbar::OnPointerDown(const PointerData& p) {
    Selectable::OnPointerDown(p);
    // Taking the handle keeps its offset under the pointer; pressing the track jumps there.
    const float s = std::clamp(size, 0.0f, 1.0f);
    const float t = AlongRect(*this, p.position, direction);
    const float start = m_value * (1 - s);
    // Must be set before FromPointer, and is kept for later drags. With size 0.2 and value 0.5 the
    // handle covers 0.4 to 0.6; pressing at 0.45 stores -0.05, and (0.45 + 0.05 - 0.1) / 0.8
    // leaves the value at 0.5.
    m_grab = (t >= start && t <= start + s) ? t - (start + s * 0.5f) : 0.0f;
    FromPointer(p.position);
}

void Scrollbar::OnDrag(const PointerData& p) { FromPointer(p.position); }

void Scrollbar::UpdateVisual() {
    Selectable::UpdateVisual();
    if (!handleRect) return;
    const float s = std::clamp(size, 0.0f, 1.0f);
    const float start = m_value * (1 - s);
    SetAlong(*handleRect, direction, start, start + s);
    handleRect->sizeDelta = glm::vec2(0);
    handleRect->anchoredPosition = glm::vec2(0);
}

}  // namespace engine::ui
