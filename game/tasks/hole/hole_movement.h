#pragma once
// The hole: a ring of the ground mesh's vertices around the hole's centre
// moves with the centre, so the ground (drawn and collided alike) always has
// its hole where the centre is. The centre follows the finger's drag, only
// while the finger moves, within ±moveLimits.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/mesh.h"

namespace engine {
class MeshCollider;
class MeshRenderer;
class Transform;
}  // namespace engine
class TaskView;

/// On the hole's own object; the ground is `meshFilter`'s object.
class HoleMovement : public engine::Component {
public:
    engine::MeshRenderer* meshFilter = nullptr;
    engine::MeshCollider* meshCollider = nullptr;
    glm::vec2 moveLimits{3.5f, 3.5f};
    float radius = 10;
    engine::Transform* holeCenter = nullptr;
    engine::Transform* rotatingCircle = nullptr;
    float moveSpeed = 6;
    engine::MeshPtr mesh;
    std::vector<int> holeVertices;
    std::vector<glm::vec3> offsets;
    int holeVerticesCount = 0;
    float x = 0, y = 0;
    glm::vec3 touch{0}, targetPos{0};
    glm::vec3 startpos{0};
    TaskView* view = nullptr;

    /// The ground around a hole of `holeRadius` at the local origin: rings out to a square of
    /// ±`outer`; those inside `radius` stay circles (they move), the outer ones turn square.
    static engine::MeshPtr BuildGround(float holeRadius, float radius, float outer);

    void OnReset();
    /// Moves the hole's vertices to the centre and hands the mesh to the renderer and collider.
    void PlaceHoleVertices();
    /// One frame of drag in view units (percent of the picture's height).
    void Drag(glm::vec2 drag, float dt);

    void Start() override;
    void Update() override;

private:
    std::vector<glm::vec3> m_vertices;
};
