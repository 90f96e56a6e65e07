#pragma once
// Turns touches or mouse drags into one-frame swipe and tap flags: a press
// that travels more than 100 pixels is a swipe along its longer axis (equal
// sizes count as vertical), two taps within 0.2 s a double tap.

#include <glm/glm.hpp>

#include "engine/core/component.h"

class SwipeControl : public engine::Component {
public:
    bool tap = false, doubletap = false;
    bool swipeLeft = false, swipeRight = false, swipeUp = false, swipeDown = false;
    bool isDraging = false;
    bool swipetap = false;  ///< for 0.2 s after a swipe
    glm::vec2 startTouch{0}, swipeDelta{0};
    float DOUBLE_CLICK_TIME = 0.2f;
    double lastClickTime = -1e9;

    void DoubleTapped();
    void Update() override;

private:
    void ResetDrag();
    float m_swipetapLeft = 0, m_doubletapLeft = 0;
};
