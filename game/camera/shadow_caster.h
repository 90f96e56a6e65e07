#pragma once
// The local player's field of view: a flat fan around the character built
// from `stepCount` + 1 rays that stop at the first wall of `Mask`. The fan is
// drawn as a stencil mask (inside: visible, characters shown) while a dark
// overlay covers everything outside it.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/mesh.h"

namespace engine {
class GameObject;
class MeshRenderer;
class PhysicsWorld;
}  // namespace engine

class ShadowCaster : public engine::Component {
public:
    float Radius = 10;
    engine::GameObject* sphereshadow = nullptr;
    float Angle = 360;
    engine::LayerMask Mask = 0;
    /// A hit point moves this far along the hit normal (negative: into the wall, so its face stays
    /// lit).
    float offset = -1;
    int stepCount = 180;
    int vertexCount = 0;
    /// Height of the eye line above the caster's origin (the feet), so rays clear the floor.
    float castHeight = 0.5f;
    engine::MeshRenderer* meshFilter = nullptr;
    engine::MeshRenderer* viusalFilter = nullptr;
    bool ExecuteMe = false;
    bool makeitfullshadow = false;

    const engine::MeshPtr& mesh() const { return m_mesh; }

    /// Rebuilds the vision mesh from the caster's current pose.
    void UpdateMe();
    /// Scales the sphere object to the radius.
    void SetRadius();
    /// Ray i's end point in world space, asked of the physics world alone.
    glm::vec3 ViewCast(int i) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    struct Box {
        glm::vec3 centre;
        glm::mat3 axes;
        glm::vec3 half;
    };
    struct Bounds {
        glm::vec3 min, max;
    };
    void EnsureMesh();
    float RayAngle(int i, float yaw) const;
    void GatherOccluders(const glm::vec3& origin, const engine::PhysicsWorld& world);
    /// Nearest box entry along the ray before `t`; updates `t` and the face normal.
    bool NearestBox(const glm::vec3& origin, const glm::vec3& d, float& t, glm::vec3& normal) const;
    /// Whether the ray meets the bounds of a non-box occluder before `before`.
    bool MayHitOther(const glm::vec3& origin, const glm::vec3& d, float before) const;

    engine::MeshPtr m_mesh;
    std::vector<glm::vec3> m_points;
    std::vector<Box> m_boxes;
    std::vector<Bounds> m_others;
};
