#pragma once
// The character's walking and turning rules, free of scene objects so bots,
// humans and tests share them.

#include <glm/glm.hpp>

namespace PlayerMotion {

/// Camera-relative walking direction from joystick axes: forward * v + right * h,
/// flattened and normalised. Any deflection walks at full speed; zero stays zero.
glm::vec3 InputDirection(const glm::vec3& cameraForward, const glm::vec3& cameraRight, float h,
                         float v);

/// Signed angle in degrees from `from` to `to` about `up` (positive turns clockwise seen from
/// above).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& up);

/// One frame of turning toward `moveDirection`: the turn rate scales with the
/// remaining angle up to 90 degrees, and never overshoots. Answers degrees to add to the yaw.
float TurnStep(const glm::vec3& bodyForward, const glm::vec3& up, const glm::vec3& moveDirection,
               float frameTime, float turnSpeed);

/// Keeps a yaw within (-360, 360) the way the character accumulates it.
float WrapYaw(float yaw);

}  // namespace PlayerMotion
