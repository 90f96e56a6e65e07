/*
 * Builds a ground mesh with a round hole and moves that hole by shifting the vertices around it.
 * Start records which vertices lie within the radius of the centre, and their offsets from it;
 * from then on a drag moves the centre and rewrites those vertices as centre plus offset, for the
 * mesh and the collider. The mesh, centre and radius must therefore be set before Start. Update
 * takes the drag from the view and publishes the moving flag that the magnet reads.
 */
#include "game/tasks/hole/hole_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/renderers.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/hole/hyper_causal_hole.h"

namespace {
constexpr int kSegments = 48;
constexpr float kSpinDegPerSec = 450;  // 90 degrees every 0.2 s
// Ring radii as fractions of the moving radius, from the rim outward.
constexpr float kMovingRings[] = {0.0f, 0.03f, 0.07f, 0.12f, 0.2f, 0.3f, 0.45f, 0.62f, 0.8f, 0.97f};
constexpr float kFixedRing = 13.5f;
}  // namespace

engine::MeshPtr HoleMovement::BuildGround(float holeRadius, float rad, float outer) {
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> tri;
    std::vector<float> rings;
    // The fractions stop short of 1 so that each of these rings passes Start's distance test. With
    // a hole of 0.7 and a radius of 7.4, the outermost lies at about 7.2.
    for (float f : kMovingRings) rings.push_back(holeRadius + (rad - holeRadius) * f);
    rings.push_back(kFixedRing);
    // Ten moving rings, the fixed one and the edge make 12 loops of 48 vertices, 576 in all.
    const size_t n = rings.size() + 1;  // and the square edge
    for (size_t k = 0; k < n; ++k)
        for (int i = 0; i < kSegments; ++i) {
            const float a = static_cast<float>(i) / kSegments * 6.2831853f;
            const glm::vec2 dir{std::cos(a), std::sin(a)};
            glm::vec2 p;
            // At 45 degrees an outer of 16 is divided by 0.707, giving a distance of 22.6, which
            // is the corner (16, 16).
            if (k < rings.size()) {
                p = dir * rings[k];
            } else {
                // The square's edge along this direction.
                p = dir * (outer / std::max(std::abs(dir.x), std::abs(dir.y)));
            }
            v.push_back({p.x, 0, p.y});
        }
    for (size_t k = 0; k + 1 < n; ++k)
        for (int i = 0; i < kSegments; ++i) {
            const auto a = static_cast<std::uint32_t>(k * kSegments + static_cast<size_t>(i));
            // The modulo joins segment 47 back to segment 0 and so closes the ring.
            const auto b = static_cast<std::uint32_t>(k * kSegments +
                                                      static_cast<size_t>((i + 1) % kSegments));
            const auto c = a + kSegments, d = b + kSegments;
            // Clockwise seen from above (+y), the house winding for front faces.
            tri.insert(tri.end(), {a, b, c, b, d, c});
        }
    auto mesh = std::make_shared<engine::Mesh>("hole ground");
    mesh->SetVertices(v);
    mesh->SetNormals(std::vector<glm::vec3>(v.size(), glm::vec3(0, 1, 0)));
    mesh->SetTriangles(tri);
    mesh->RecalculateBounds();
    return mesh;
}

void HoleMovement::Start() {
    if (rotatingCircle) rotatingCircle->SetLocalEulerAngles({0, 0, 0});
    HyperCausalHole::isMoving() = false;
    holeVertices.clear();
    offsets.clear();
    if (mesh && holeCenter) {
        m_vertices = mesh->vertices();
        // The centre's local position can be compared with raw vertices only because its transform
        // is a child of the ground object. It must not be changed to a world position.
        const glm::vec3 c = holeCenter->localPosition();
        for (size_t i = 0; i < m_vertices.size(); ++i)
            if (glm::distance(m_vertices[i], c) < radius) {
                holeVertices.push_back(static_cast<int>(i));
                offsets.push_back(m_vertices[i] - c);
            }
    }
    holeVerticesCount = static_cast<int>(holeVertices.size());
    if (meshFilter) meshFilter->transform().SetLocalPosition(startpos);
}

// Takes the centre back to the local origin, where BuildGround cut the hole. Before Start has run
// there are no working vertices yet, and only the transforms are reset.
void HoleMovement::OnReset() {
    if (meshFilter) meshFilter->transform().SetLocalPosition(startpos);
    if (holeCenter) holeCenter->SetLocalPosition({0, 0, 0});
    if (mesh && !m_vertices.empty()) PlaceHoleVertices();
}

void HoleMovement::PlaceHoleVertices() {
    if (!mesh || !holeCenter || m_vertices.empty()) return;
    const glm::vec3 c = holeCenter->localPosition();
    // holeVertices and offsets are parallel lists: entry i of one belongs to entry i of the other.
    // Writing centre plus stored offset, not adding each move, keeps rounding errors from building
    // up in the ring's shape.
    for (int i = 0; i < holeVerticesCount; ++i)
        m_vertices[static_cast<size_t>(holeVertices[static_cast<size_t>(i)])] =
            c + offsets[static_cast<size_t>(i)];
    mesh->SetVertices(m_vertices);
    mesh->RecalculateBounds();
    if (meshCollider) meshCollider->UpdateVertices(m_vertices);
}

void HoleMovement::Drag(glm::vec2 drag, float dt) {
    if (!holeCenter) return;
    x = drag.x;
    y = drag.y;
    // At speed 6 and 60 frames a second t is 0.1, so a drag of 2 percent moves the centre 0.2
    // units. The cap at 1 keeps a long frame from moving it further than the drag itself.
    const float t = std::clamp(moveSpeed * dt, 0.0f, 1.0f);
    touch = holeCenter->localPosition() + t * glm::vec3(x, 0, y);
    targetPos = {std::clamp(touch.x, -moveLimits.x, moveLimits.x), touch.y,
                 std::clamp(touch.z, -moveLimits.y, moveLimits.y)};
    holeCenter->SetLocalPosition(targetPos);
    PlaceHoleVertices();
}

void HoleMovement::Update() {
    const float dt = app().time().deltaTime();
    if (rotatingCircle) rotatingCircle->Rotate({0, kSpinDegPerSec * dt, 0});
    const bool moving = view && view->movedThisFrame();
    // Written every frame, before the early return, so the flag drops as soon as the finger rests.
    HyperCausalHole::isMoving() = moving;
    if (!moving) return;
    // The drag in percent of the picture's height, so a drag moves the hole alike on any
    // screen.
    Drag(view->frameDelta() / view->pixelHeight() * 100.0f, dt);
}
