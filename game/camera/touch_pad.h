#pragma once
// The screen area that steers free-look: the pointer's movement per frame
// becomes the rig's look input.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

class CameraControl;

class TouchPad : public engine::Component, public engine::ui::PointerHandler {
public:
    glm::vec2 TouchDist{0};
    glm::vec2 PointerOld{0};
    int PointerId = -1;
    bool Pressed = false;
    CameraControl* cam = nullptr;
    float SenstivityX = 3;
    float SenstivityY = 3;

    bool handlesDrag() const override { return true; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void OnPointerDown(const engine::ui::PointerData& p) override;
    void OnPointerUp(const engine::ui::PointerData& p) override;
    void OnDisable() override { Pressed = false; }
    void Update() override;
};
