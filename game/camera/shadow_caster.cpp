#include "game/camera/shadow_caster.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/renderers.h"

void ShadowCaster::Awake() { EnsureMesh(); }

void ShadowCaster::Start() {
    EnsureMesh();
    UpdateMe();
}

void ShadowCaster::EnsureMesh() {
    if (!m_mesh) m_mesh = std::make_shared<engine::Mesh>("visible mesh");
    if (meshFilter) meshFilter->mesh = m_mesh;
    if (viusalFilter) viusalFilter->mesh = m_mesh;
}

void ShadowCaster::LateUpdate() {
    if (ExecuteMe) UpdateMe();
}

glm::vec3 ShadowCaster::ViewCast(int i) const {
    return Cast(i, transform().eulerAngles().y, transform().position() + glm::vec3(0, castHeight, 0),
                engine::PhysicsWorld::Of(app()));
}

glm::vec3 ShadowCaster::Cast(int i, float yaw, const glm::vec3& origin, const engine::PhysicsWorld& world) const {
    const float steps = static_cast<float>(std::max(stepCount, 1));
    const float a = (yaw - Angle / 2 + Angle / steps * static_cast<float>(i)) * 0.017453292f;
    const glm::vec3 d(std::sin(a), 0, std::cos(a));
    if (!makeitfullshadow) {
        const auto hit = world.Raycast(origin, d, Radius, Mask, engine::TriggerQuery::Ignore);
        if (hit) return hit->point + hit->normal * offset;
    }
    return origin + d * Radius;
}

void ShadowCaster::UpdateMe() {
    EnsureMesh();
    // The pose and the world are looked up once: the rays dominate the rebuild.
    const engine::Transform& t = transform();
    const float yaw = t.eulerAngles().y;
    const glm::vec3 origin = t.position() + glm::vec3(0, castHeight, 0);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(app());
    const glm::mat4 toLocal = t.WorldToLocal();
    const int rays = std::max(stepCount, 1) + 1;
    m_points.clear();
    m_points.reserve(static_cast<size_t>(rays));
    for (int i = 0; i < rays; ++i) m_points.push_back(glm::vec3(toLocal * glm::vec4(Cast(i, yaw, origin, world), 1)));
    vertexCount = rays + 1;
    engine::meshes::FillFan(*m_mesh, m_points);
}

void ShadowCaster::SetRadius() {
    if (sphereshadow) sphereshadow->transform().SetLocalScale(glm::vec3(1) * Radius);
}
