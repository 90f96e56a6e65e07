#pragma once
// A simulated body. Dynamic bodies are moved by the solver and write their
// pose back to the transform after each fixed step; kinematic bodies follow
// their transform (or MovePosition) and push dynamic ones but are never pushed.
// The body's shape is the set of solid colliders on its own object.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
class Space;
}  // namespace physics_detail

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void SetMass(float mass);

    bool isKinematic() const { return m_kinematic; }
    /// Switchable at run time (a ghost stops colliding by becoming kinematic).
    void SetKinematic(bool kinematic);

    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool on);

    /// Frozen axes (RigidbodyConstraints bits).
    std::uint32_t constraints() const { return m_constraints; }
    void SetConstraints(std::uint32_t constraints);

    /// Confines the body to the 2D world (x/y plane, rotation about z only).
    bool planar() const { return m_planar; }
    void SetPlanar(bool planar);

    float drag() const { return m_drag; }
    void SetDrag(float d);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float d);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    /// Velocity zero, pending moves and forces dropped.
    void Stop();

    /// The body's pose in the simulation (equals the transform after a step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// Moves the body to `target` during the next fixed step. A dynamic body
    /// travels there through the solver, so solid colliders stop it and the
    /// move leaves no lasting velocity; a kinematic body is placed there.
    void MovePosition(const glm::vec3& target);
    void MoveRotation(const glm::quat& target);
    /// Applies `v` during the next fixed step only (see ForceMode).
    void AddForce(const glm::vec3& v, ForceMode mode = ForceMode::Force);

    /// Engine-internal simulation state.
    physics_detail::BodyState& physicsState() const { return *m_state; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class physics_detail::Space;
    friend struct physics_detail::BodyState;

    float m_mass = 1;
    bool m_kinematic = false;
    bool m_useGravity = true;
    bool m_planar = false;
    std::uint32_t m_constraints = kConstraintNone;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    std::unique_ptr<physics_detail::BodyState> m_state;
    PhysicsWorld* m_world = nullptr;
};

}  // namespace engine
