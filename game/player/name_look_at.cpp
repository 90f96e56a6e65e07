#include "game/player/name_look_at.h"

#include "engine/core/game_object.h"

void NameLookAt::LateUpdate() {
    if (!cam) return;
    const glm::vec3 p = transform().position();
    const glm::vec3 c = cam->position();
    // Only pitch toward the camera: the label stays upright and square to the screen.
    const glm::vec3 target(p.x, c.y, c.z);
    if (glm::length(target - p) > 1e-4f) transform().LookAt(target);
}
