/*
 * Turns the movement of the pressing pointer into the camera's look input, frame by frame, with
 * OnPointerDown() setting the position that the first difference is taken from.
 */
#include "game/camera/touch_pad.h"

#include "engine/core/app.h"
#include "engine/input/input.h"
#include "game/camera/camera_control.h"

void TouchPad::OnPointerDown(const engine::ui::PointerData& p) {
    Pressed = true;
    PointerId = p.pointerId;
    PointerOld = p.position;
}

void TouchPad::OnPointerUp(const engine::ui::PointerData&) { Pressed = false; }

void TouchPad::Update() {
    if (!Pressed) {
        TouchDist = glm::vec2(0);
    } else {
        const engine::Input& in = engine::Input::Of(app());
        glm::vec2 now = in.mousePosition();
        // The id serves as an index into the current touches; outside that range the mouse
        // position stands.
        if (PointerId >= 0 && PointerId < in.touchCount()) now = in.GetTouch(PointerId).position;
        TouchDist = now - PointerOld;
        PointerOld = now;
    }
    if (cam) {
        const float dt = app().time().deltaTime();
        cam->InputX = TouchDist.x * dt * SenstivityX;
        cam->InputY = TouchDist.y * dt * SenstivityY;
    }
}
