/*
 * Stateless yaw and direction arithmetic: stick axes become a flat unit direction, and TurnStep
 * takes the signed gap to it from SignedAngle to give one frame's turn in degrees.
 */
#include "game/player/player_motion.h"

#include <algorithm>
#include <cmath>

namespace PlayerMotion {

glm::vec3 InputDirection(const glm::vec3& cameraForward, const glm::vec3& cameraRight, float h,
                         float v) {
    glm::vec3 d = cameraForward * v + cameraRight * h;
    d.y = 0;
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : glm::vec3(0);
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& up) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return 0;
    // Rounding can carry the cosine just past 1, where acos returns NaN.
    const float c = std::clamp(glm::dot(from, to) / (lf * lt), -1.0f, 1.0f);
    const float angle = std::acos(c) * 180.0f / 3.14159265358979f;
    // From +Z toward +X is a positive yaw, and cross(+Z, +X) is +Y.
    const float side = glm::dot(glm::cross(from, to), up);
    return side < 0 ? -angle : angle;
}

float TurnStep(const glm::vec3& bodyForward, const glm::vec3& up, const glm::vec3& moveDirection,
               float frameTime, float turnSpeed) {
    if (glm::length(moveDirection) < 0.001f) return 0;
    const float a = SignedAngle(bodyForward, moveDirection, up);
    const float sign = a < 0 ? -1.0f : (a > 0 ? 1.0f : 0.0f);
    // Within 90 degrees the turn slows as the gap closes: a gap of 45, turnSpeed 360 and a 0.02 s
    // frame give 0.5 * 360 * 0.02 = 3.6 degrees.
    float step = std::clamp(std::fabs(a) / 90.0f, 0.0f, 1.0f) * sign * frameTime * turnSpeed;
    if (std::fabs(step) > std::fabs(a)) step = a;
    return step;
}

float WrapYaw(float yaw) {
    if (yaw > 360) yaw -= 360;
    if (yaw < -360) yaw += 360;
    return yaw;
}

}  // namespace PlayerMotion
