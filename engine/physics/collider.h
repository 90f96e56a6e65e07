#pragma once
// Collision shapes attached to scene objects. A collider on an object with a
// Rigidbody is part of that body (unless it is a trigger); any other collider
// follows its object's transform: static when no body is found among its
// parents, carried along by that body otherwise.
//
// Trigger colliders report OnTriggerEnter/OnTriggerExit to every component of
// both objects (and of the attached bodies' objects). A pair reports only when
// at least one side has an attached Rigidbody, so two static volumes never do.
// Colliders marked planar live in the separate 2D world (x/y only, z ignored).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
class Space;
}  // namespace physics_detail

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    ColliderShape shape() const { return m_shape; }

    bool isTrigger() const { return m_isTrigger; }
    /// Switchable at run time; overlapping pairs report exit/enter at the next fixed step.
    void SetTrigger(bool trigger);

    /// Local offset of the shape from the object's origin (scaled with the object).
    const glm::vec3& center() const { return m_center; }
    void SetCenter(const glm::vec3& c);

    /// Belongs to the 2D world: collides only with other planar colliders, in x/y.
    bool planar() const { return m_planar; }
    void SetPlanar(bool planar);

    float friction() const { return m_friction; }
    void SetFriction(float f);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float b);

    /// The body this collider moves with: a Rigidbody on its object or one of its parents.
    Rigidbody* attachedRigidbody() const;

    /// World-space bounding box of the shape as last synchronised.
    void GetBounds(glm::vec3& min, glm::vec3& max) const;

    /// Colliders this one currently reports as overlapping (trigger pairs only).
    std::vector<Collider*> OverlappingColliders() const;

    /// Engine-internal simulation state.
    physics_detail::ColliderState& physicsState() const { return *m_state; }

    // Lifecycle: the collider joins the world while enabled and active.
    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape);
    /// Rebuilds the Bullet shape after a parameter change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class physics_detail::Space;
    friend struct physics_detail::ColliderState;

    ColliderShape m_shape;
    bool m_isTrigger = false;
    bool m_planar = false;
    glm::vec3 m_center{0};
    float m_friction = 0.5f;
    float m_bounciness = 0.0f;
    std::unique_ptr<physics_detail::ColliderState> m_state;
    PhysicsWorld* m_world = nullptr;  // set while registered
};

/// Axis-aligned box in the object's local frame.
class BoxCollider : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1))
        : Collider(ColliderShape::Box), m_size(size) {}
    const glm::vec3& size() const { return m_size; }
    void SetSize(const glm::vec3& size);

private:
    glm::vec3 m_size;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f)
        : Collider(ColliderShape::Sphere), m_radius(radius) {}
    float radius() const { return m_radius; }
    void SetRadius(float r);

private:
    float m_radius;
};

/// Capsule along local Y (direction 1), X (0) or Z (2); height includes both caps.
class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1)
        : Collider(ColliderShape::Capsule),
          m_radius(radius),
          m_height(height),
          m_direction(direction) {}
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    int direction() const { return m_direction; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

private:
    float m_radius;
    float m_height;
    int m_direction;
};

/// Triangle mesh in the object's local frame. Static or kinematic use collides
/// with the exact triangles; on a dynamic body (or with `convex`) it uses the
/// convex hull of the vertices.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    /// Replaces the mesh. Indices are triangles (three per face) into `vertices`.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    /// Rewrites vertex positions in place (same count), e.g. a deformed ground;
    /// the collision tree is refitted so the shape collides as drawn.
    void UpdateVertices(const std::vector<glm::vec3>& vertices);
    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    bool convex() const { return m_convex; }
    void SetConvex(bool convex);

private:
    friend struct physics_detail::ColliderState;
    std::vector<glm::vec3> m_vertices;
    std::vector<std::uint32_t> m_indices;
    bool m_convex = false;
};

}  // namespace engine
