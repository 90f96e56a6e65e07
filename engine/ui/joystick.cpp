/*
 * Turns pointer events into a stick deflection and a per-frame drag distance. Both widgets latch
 * the first pointer pressed on them and ignore others until it is let go; the stick works from
 * absolute positions, the pad from summed deltas.
 */
#include "engine/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"

namespace engine::ui {

void Joystick::Reset() {
    m_input = glm::vec2(0);
    m_pointer = kNoPointer;
    if (handle) handle->anchoredPosition = glm::vec2(0);
}

void Joystick::FromPointer(glm::vec2 screen) {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect& r = rt->rect();
    // Half the shorter side times handleRange: a 200 by 160 base at 0.5 gives 40.
    const float radius = std::min(r.size.x, r.size.y) * 0.5f * std::max(handleRange, 1e-3f);
    if (!(radius > 0)) return;
    glm::vec2 d = (rt->ScreenToLocal(screen) - r.center()) / radius;
    // A base collapsed by zero scale maps to NaN, which reads as centred.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) d = glm::vec2(0);
    const float len = glm::length(d);
    if (len > 1) d /= len;
    // The dead zone silences the reading only; the handle still follows the finger.
    m_input = len < deadZone ? glm::vec2(0) : d;
    if (handle) handle->anchoredPosition = d * radius;
}

void Joystick::OnPointerDown(const PointerData& p) {
    if (m_pointer != kNoPointer) return;  // a second finger does not steal the stick
    m_pointer = p.pointerId;
    FromPointer(p.position);
}

void Joystick::OnDrag(const PointerData& p) {
    if (p.pointerId == m_pointer) FromPointer(p.position);
}

void Joystick::OnPointerUp(const PointerData& p) {
    if (p.pointerId == m_pointer) Reset();
}

glm::vec2 TouchPad::dragDelta() const {
    // A sum left from an earlier frame reads as zero, so nothing has to clear it.
    return m_frame == app().time().frameCount() ? m_delta : glm::vec2(0);
}

void TouchPad::OnPointerDown(const PointerData& p) {
    if (m_pointer == kNoPointer) m_pointer = p.pointerId;
}

void TouchPad::OnDrag(const PointerData& p) {
    if (p.pointerId != m_pointer) return;
    const std::uint64_t frame = app().time().frameCount();
    if (m_frame != frame) {
        m_frame = frame;
        m_delta = glm::vec2(0);
    }
    m_delta += p.delta;
}

void TouchPad::OnPointerUp(const PointerData& p) {
    if (p.pointerId == m_pointer) m_pointer = kNoPointer;
}

}  // namespace engine::ui
