#include "game/modes/find_blocks/character_locomotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

void CharacterLocomotion::Awake() {
    m_Animator = gameObject().GetComponent<engine::Animator>();
    m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
}

void CharacterLocomotion::Move(glm::vec3 movementDirection) {
    MovementDirection = movementDirection;
    UpdatePosition();
    UpdateAnimator();
}

void CharacterLocomotion::Rotate() { UpdateRotation(); }

void CharacterLocomotion::SetRotation(float rotation) { m_CurrentRotation = rotation; }

void CharacterLocomotion::UpdatePosition() {
    const float step = app().time().fixedDeltaTime();
    // From the transform: a character placed by hand this frame (spawn, revive) has not
    // reached its body yet, and the body's old pose would pull it back.
    if (m_Rigidbody && !m_Rigidbody->isKinematic()) {
        m_Rigidbody->MovePosition(transform().position() + MovementDirection * m_Speed * step);
    } else {
        transform().SetPosition(transform().position() + MovementDirection * m_Speed * step);
    }
}

void CharacterLocomotion::UpdateAnimator() {
    m_RecentAnimatorVelocity += (MovementDirection - m_RecentAnimatorVelocity) * 0.8f;
    if (m_Animator) m_Animator->SetFloat("HorizontalSpeed", glm::length(m_RecentAnimatorVelocity));
}

float CharacterLocomotion::TurnStep() const {
    if (glm::length(MovementDirection) < 0.001f) return 0;
    const glm::vec3 forward = transform().forward();
    const glm::vec3 f = glm::normalize(glm::vec3(forward.x, 0, forward.z));
    const glm::vec3 d = glm::normalize(glm::vec3(MovementDirection.x, 0, MovementDirection.z));
    const float cosA = std::clamp(glm::dot(f, d), -1.0f, 1.0f);
    const float unsignedAngle = glm::degrees(std::acos(cosA));
    // Turning +Z toward +X is a positive yaw; the cross product's up part gives that sign.
    const float sign = glm::dot(glm::vec3(0, 1, 0), glm::cross(f, d)) < 0 ? -1.0f : 1.0f;
    const float a = unsignedAngle * sign;
    const float t = std::clamp(std::abs(a) / 90.0f, 0.0f, 1.0f);
    // The physics step length on purpose, though this runs once per frame.
    const float step = t * sign * app().time().fixedDeltaTime() * m_RotationSpeed;
    if (a > 0) return std::min(a, step);
    if (a < 0) return std::max(a, step);
    return 0;
}

void CharacterLocomotion::UpdateRotation() {
    transform().SetEulerAngles({0, m_CurrentRotation, 0});
    if (glm::length(MovementDirection) < 0.001f) return;
    m_CurrentRotation += TurnStep();
    if (m_CurrentRotation > 360) m_CurrentRotation -= 360;
    if (m_CurrentRotation < -360) m_CurrentRotation += 360;
}
