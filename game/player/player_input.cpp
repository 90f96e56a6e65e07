/*
 * Adds the keyboard axes and the on-screen joystick and turns the sum into one flat direction
 * relative to the main camera, either of length 1 or zero.
 */
#include "game/player/player_input.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/ui/joystick.h"
#include "game/match/game_scene.h"

void PlayerInput::Awake() {
    if (!joystick)
        if (GameScene* gs = GameScene::Instance()) joystick = gs->Joystick();
}

glm::vec2 PlayerInput::GetInput() const {
    const engine::Input& in = engine::Input::Of(app());
    float h = in.GetAxis("Horizontal"), v = in.GetAxis("Vertical");
    if (joystick) {
        h += joystick->Horizontal();
        v += joystick->Vertical();
    }
    glm::vec3 f(0, 0, 1), r(1, 0, 0);
    if (const engine::Camera* c = engine::Camera::MainOf(app())) {
        f = c->transform().forward();
        r = c->transform().right();
    }
    const glm::vec2 d(f.x * v + r.x * h, f.z * v + r.z * h);
    const float len = glm::length(d);
    // Normalising drops the strength of a push, so half a stick counts as a full one; the
    // threshold avoids dividing by zero.
    return len > 1e-6f ? d / len : glm::vec2(0);
}
