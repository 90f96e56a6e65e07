/*
 * Polls the mouse and the first touch and turns them into flags for other components to read.
 * Update ages the timed flags, clears the one-frame ones, tracks the press and then measures its
 * travel; DoubleTapped comes last, on the frame a press begins. Nothing advances while the time
 * scale is 0.
 */
#include "game/tasks/sponge/swipe_control.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/input/input.h"

namespace {
constexpr float kSwipePixels = 100;
constexpr float kSwipeTapWindow = 0.2f;
constexpr float kDoubleTapWindow = 0.1f;
}  // namespace

void SwipeControl::ResetDrag() {
    startTouch = swipeDelta = glm::vec2(0);
    isDraging = false;
}

void SwipeControl::DoubleTapped() {
    const engine::Time& t = app().time();
    if (t.timeScale() == 0) return;
    // Counted from press to press: presses at 1.00 and 1.15 s are a double tap, unless swipetap is
    // still set from a recent swipe.
    if (t.time() - lastClickTime <= DOUBLE_CLICK_TIME && !swipetap) {
        m_swipetapLeft = 0;
        swipetap = false;
        doubletap = true;
        m_doubletapLeft = kDoubleTapWindow;
    }
    lastClickTime = t.time();
}

void SwipeControl::Update() {
    const engine::Time& t = app().time();
    if (t.timeScale() == 0) return;
    // The timed windows.
    if (m_swipetapLeft > 0 && (m_swipetapLeft -= t.deltaTime()) <= 0) swipetap = false;
    if (m_doubletapLeft > 0 && (m_doubletapLeft -= t.deltaTime()) <= 0) doubletap = false;

    swipeLeft = swipeRight = swipeUp = swipeDown = tap = false;
    const engine::Input& in = engine::Input::Of(app());
    if (in.GetMouseButtonDown(0)) {
        isDraging = tap = true;
        startTouch = in.mousePosition();
    } else if (in.GetMouseButtonUp(0)) {
        ResetDrag();
    }
    if (in.touchCount() > 0) {
        const engine::Touch& f = in.GetTouch(0);
        if (f.phase == engine::TouchPhase::Began) {
            isDraging = tap = true;
            startTouch = f.position;
        } else if (f.phase == engine::TouchPhase::Ended ||
                   f.phase == engine::TouchPhase::Canceled) {
            ResetDrag();
        }
    }
    swipeDelta = glm::vec2(0);
    if (isDraging) {
        if (in.touchCount() > 0)
            swipeDelta = in.GetTouch(0).position - startTouch;
        else if (in.GetMouseButton(0))
            swipeDelta = in.mousePosition() - startTouch;
    }
    // A drag of (80, 70) is 106 pixels long and goes right; (-60, -90) is 108 long and goes down.
    if (glm::length(swipeDelta) > kSwipePixels) {
        if (std::abs(swipeDelta.x) > std::abs(swipeDelta.y)) {
            (swipeDelta.x < 0 ? swipeLeft : swipeRight) = true;
        } else {
            (swipeDelta.y < 0 ? swipeDown : swipeUp) = true;
        }
        swipetap = true;
        m_swipetapLeft = kSwipeTapWindow;
        // Ends the drag though the finger is still down, so one press gives at most one swipe.
        ResetDrag();
    }
    if (tap) DoubleTapped();
}
