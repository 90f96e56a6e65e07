/*
 * Holds a collider's parameters and passes changes on to the simulation space that contains it.
 * The first enable finds the App's world and takes an id; each enable then adds the collider to
 * the 3D or the planar space, and disabling removes it. Most setters store the value and then call
 * ShapeChanged, which reaches the space only while the collider is registered, so a collider can
 * be configured before it is enabled. SetPlanar and UpdateVertices talk to the space directly
 * instead.
 */
#include "engine/physics/collider.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_space.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::ColliderState;

Collider::Collider(ColliderShape shape)
    : m_shape(shape), m_state(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    if (m_world) {
        if (m_state->registered) m_state->space->ForgetCollider(*this);
        m_world->m_colliderIds.erase(m_state->id);
    }
    // The Bullet object keeps a plain pointer to its shape, so the object has to go first.
    m_state->object.reset();
    m_state->shape.reset();
}

void Collider::OnEnable() {
    // Runs once per collider: m_world and the id survive disabling, so ids start at 1 and follow
    // the order of first enabling.
    if (!m_world) {
        m_world = &PhysicsWorld::Of(app());
        m_state->id = ++m_world->m_nextColliderId;
        m_world->m_colliderIds[m_state->id] = this;
    }
    m_world->SpaceFor(m_planar).AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_state->registered) m_state->space->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (m_state->registered) m_state->space->Reconcile(gameObject());
}

void Collider::SetTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& c) {
    if (m_center == c) return;
    m_center = c;
    ShapeChanged();
}

void Collider::SetPlanar(bool planar) {
    if (m_planar == planar) return;
    // While unregistered only the flag changes; OnEnable later picks the space from it.
    if (!m_state->registered) {
        m_planar = planar;
        return;
    }
    // Leave the old space before the flag flips, because SpaceFor chooses the new one by that
    // flag.
    m_state->space->RemoveCollider(*this);
    m_planar = planar;
    m_world->SpaceFor(m_planar).AddCollider(*this);
}

// Negative friction becomes 0 but there is no upper limit: -0.2 gives 0, while 1.5 stays 1.5.
void Collider::SetFriction(float f) {
    m_friction = f < 0 ? 0 : f;
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    m_bounciness = b < 0 ? 0 : (b > 1 ? 1 : b);
    ShapeChanged();
}

// Registered colliders answer from the body recorded in their state; others search the object and
// its parents, so the call also works before enabling.
Rigidbody* Collider::attachedRigidbody() const {
    if (m_state->registered) return m_state->attached;
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::GetBounds(glm::vec3& min, glm::vec3& max) const {
    const ColliderState& st = *m_state;
    btVector3 lo, hi;
    if (st.registered && st.inWorld) {
        st.shape->getAabb(st.object->getWorldTransform(), lo, hi);
    } else if (st.registered && st.partOf && st.partOf->m_state->inWorld) {
        // The shape belongs to a body, so its pose is the body's transform times the scaled
        // center: center (0, 1, 0) at scale 2 gives an offset of (0, 2, 0).
        btTransform child;
        child.setIdentity();
        child.setOrigin(physics_detail::ToBt(m_center * transform().lossyScale()));
        st.shape->getAabb(st.partOf->m_state->body->getWorldTransform() * child, lo, hi);
    } else {
        // With no simulated pose to measure, the result is a zero-size box at the object's
        // position, ignoring m_center.
        min = max = transform().position();
        return;
    }
    min = physics_detail::ToGlm(lo);
    max = physics_detail::ToGlm(hi);
}

std::vector<Collider*> Collider::OverlappingColliders() const {
    if (!m_state->registered) return {};
    return m_state->space->PartnersOf(*this);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    if (m_size == size) return;
    m_size = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    if (m_radius == r) return;
    m_radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (m_radius == r) return;
    m_radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (m_height == h) return;
    m_height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        log::Error("capsule direction {} is not an axis (0, 1, 2); kept {}", axis, m_direction);
        return;
    }
    m_direction = axis;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    // Eight indices give whole = 6 and dropped = 2; one bad triangle among those six raises
    // dropped to 5 and leaves three indices in kept.
    const size_t whole = indices.size() - indices.size() % 3;
    std::vector<std::uint32_t> kept;
    kept.reserve(whole);
    size_t dropped = indices.size() - whole;
    for (size_t i = 0; i < whole; i += 3) {
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
            indices[i + 2] < vertices.size()) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        } else {
            dropped += 3;
        }
    }
    if (dropped)
        log::Error(
            "mesh collider on '{}': {} indices out of range or incomplete; those triangles dropped",
            gameObject().name(), dropped);
    // Moved only now, since the range check above reads the size of the new vertex list.
    m_vertices = std::move(vertices);
    m_indices = std::move(kept);
    ShapeChanged();
}

void MeshCollider::UpdateVertices(const std::vector<glm::vec3>& vertices) {
    // An equal count keeps every stored index in range, so m_indices can stay as it is.
    if (vertices.size() != m_vertices.size()) {
        log::Error(
            "mesh collider on '{}': {} vertices given for a mesh of {}; use SetMesh to change its "
            "topology",
            gameObject().name(), vertices.size(), m_vertices.size());
        return;
    }
    m_vertices = vertices;
    if (physicsState().registered) physicsState().space->UpdateMesh(*this);
}

void MeshCollider::SetConvex(bool convex) {
    if (m_convex == convex) return;
    m_convex = convex;
    ShapeChanged();
}

}  // namespace engine
