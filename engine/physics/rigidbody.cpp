/*
 * Gives game code control over one simulated body. Settings are kept in the component, while
 * BodyState holds the Bullet body, its registration with a space and the values waiting for the
 * next step. Velocity goes straight to the Bullet body while inWorld is set and to a stored copy
 * otherwise; moves and forces are only recorded here. OnEnable adds the body to the space that
 * matches its planar flag and OnDisable removes it. A change of mass, kinematic state or
 * constraints asks that space to reconcile the object.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_space.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::BodyState;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// The state exists from construction on, so setters can be used before the body is enabled.
Rigidbody::Rigidbody() : m_state(std::make_unique<BodyState>()) {}

Rigidbody::~Rigidbody() {
    if (m_state->registered) m_state->space->ForgetBody(*this);
}

void Rigidbody::OnEnable() {
    if (!m_world) m_world = &PhysicsWorld::Of(app());
    m_world->SpaceFor(m_planar).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_state->registered) m_state->space->RemoveBody(*this);
}

namespace {
// Outside a space there is nothing to reconcile; the new setting simply stays in its member.
void Rebuild(Rigidbody& rb, BodyState& st) {
    if (st.registered) st.space->Reconcile(rb.gameObject());
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero: AddForce divides by it, and Bullet takes a mass of 0 as
    // a static body.
    m_mass = std::max(mass, 1e-4f);
    Rebuild(*this, *m_state);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (m_kinematic == kinematic) return;
    if (kinematic) {
        // Leaving the solver: what was moving stops.
        if (m_state->inWorld) {
            m_state->body->setLinearVelocity(btVector3(0, 0, 0));
            m_state->body->setAngularVelocity(btVector3(0, 0, 0));
        }
        // The stored copy is cleared as well, so velocity() reports zero whether or not the body
        // is in the world.
        m_state->velocity = m_state->angularVelocity = glm::vec3(0);
    }
    m_kinematic = kinematic;
    Rebuild(*this, *m_state);
}

void Rigidbody::SetUseGravity(bool on) { m_useGravity = on; }

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    if (m_constraints == constraints) return;
    m_constraints = constraints;
    Rebuild(*this, *m_state);
}

void Rigidbody::SetPlanar(bool planar) {
    if (m_planar == planar) return;
    if (!m_state->registered) {
        m_planar = planar;
        return;
    }
    // The body leaves its old space before the flag changes, and the flag is set before SpaceFor
    // picks the new one.
    m_state->space->RemoveBody(*this);
    m_planar = planar;
    m_world->SpaceFor(m_planar).AddBody(*this);
}

void Rigidbody::SetDrag(float d) {
    // Bullet scales velocity by (1 - damping) to the power of the time step, so this conversion
    // gives a decay of exp(-drag * time). A drag of 1 becomes a damping of about 0.632, leaving
    // about 0.368 of the speed after one second.
    m_drag = std::max(0.0f, d);
    if (m_state->inWorld)
        m_state->body->setDamping(1.0f - std::exp(-m_drag), 1.0f - std::exp(-m_angularDrag));
}

void Rigidbody::SetAngularDrag(float d) {
    m_angularDrag = std::max(0.0f, d);
    if (m_state->inWorld)
        m_state->body->setDamping(1.0f - std::exp(-m_drag), 1.0f - std::exp(-m_angularDrag));
}

glm::vec3 Rigidbody::velocity() const {
    if (m_state->inWorld) return ToGlm(m_state->body->getLinearVelocity());
    return m_state->velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (m_kinematic) return;
    if (m_state->inWorld) {
        // The factor works per axis; an axis with factor 0 gets no velocity.
        m_state->body->setLinearVelocity(ToBt(v) * m_state->body->getLinearFactor());
    } else {
        m_state->velocity = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (m_state->inWorld) return ToGlm(m_state->body->getAngularVelocity());
    return m_state->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (m_kinematic) return;
    if (m_state->inWorld) {
        m_state->body->setAngularVelocity(ToBt(w) * m_state->body->getAngularFactor());
    } else {
        m_state->angularVelocity = w;
    }
}

void Rigidbody::Stop() {
    m_state->hasMove = m_state->hasRotMove = false;
    m_state->pendingDv = glm::vec3(0);
    m_state->velocity = m_state->angularVelocity = glm::vec3(0);
    if (m_state->inWorld) {
        m_state->body->setLinearVelocity(btVector3(0, 0, 0));
        m_state->body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

glm::vec3 Rigidbody::position() const {
    if (m_state->inWorld && !m_planar) return ToGlm(m_state->body->getWorldTransform().getOrigin());
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (m_state->inWorld && !m_planar)
        return ToGlm(m_state->body->getWorldTransform().getRotation());
    return transform().rotation();
}

// A later call before the step replaces the target; moves do not add up.
void Rigidbody::MovePosition(const glm::vec3& target) {
    m_state->hasMove = true;
    m_state->moveTarget = target;
}

void Rigidbody::MoveRotation(const glm::quat& target) {
    m_state->hasRotMove = true;
    m_state->rotTarget = glm::normalize(target);
}

void Rigidbody::AddForce(const glm::vec3& v, ForceMode mode) {
    if (m_kinematic) return;
    // Each mode is turned into a velocity change and summed. With mass 2 and a step of 0.02, a
    // Force of 10 adds 0.1 and an Impulse of 10 adds 5.
    const float dt = app().time().fixedDeltaTime();
    switch (mode) {
        case ForceMode::Force:
            m_state->pendingDv += v / m_mass * dt;
            break;
        case ForceMode::Acceleration:
            m_state->pendingDv += v * dt;
            break;
        case ForceMode::Impulse:
            m_state->pendingDv += v / m_mass;
            break;
        case ForceMode::VelocityChange:
            m_state->pendingDv += v;
            break;
    }
}

}  // namespace engine
