#pragma once
// Moves a find-blocks character by a world direction through its rigid body
// and turns it toward that direction at a rate that grows with the angle left.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class CharacterLocomotion : public engine::Component {
public:
    glm::vec3 MovementDirection{0};
    float m_Speed = 5.0f;
    float m_RotationSpeed = 1500.0f;
    engine::Animator* m_Animator = nullptr;
    glm::vec3 m_RecentAnimatorVelocity{0};
    engine::Rigidbody* m_Rigidbody = nullptr;
    float m_CurrentRotation = 0;

    virtual void Move(glm::vec3 movementDirection);
    virtual void Rotate();
    virtual void SetRotation(float rotation);
    void Awake() override;

    float CurrentRotation() const { return m_CurrentRotation; }
    /// The heading change one Rotate() would make for the current direction (degrees).
    float TurnStep() const;

private:
    void UpdatePosition();
    void UpdateRotation();
    void UpdateAnimator();
};
