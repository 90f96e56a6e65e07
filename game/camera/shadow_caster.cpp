/*
 * Turns the colliders around the caster into a flat fan of sight, which two renderers share as one
 * mesh. Start() builds it once, and LateUpdate() rebuilds it while ExecuteMe is set. Inside
 * UpdateMe(), GatherOccluders() refills the member lists that NearestBox() and MayHitOther() read
 * ray by ray, so it has to run first; otherwise rays would be tested against the occluders of an
 * earlier pose.
 */
#include "game/camera/shadow_caster.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/renderers.h"

void ShadowCaster::Awake() { EnsureMesh(); }

void ShadowCaster::Start() {
    EnsureMesh();
    UpdateMe();
}

// The mesh is made once and then kept, so a repeated call only attaches it again, which also
// reaches a renderer assigned after Awake().
void ShadowCaster::EnsureMesh() {
    if (!m_mesh) m_mesh = std::make_shared<engine::Mesh>("visible mesh");
    if (meshFilter) meshFilter->mesh = m_mesh;
    if (viusalFilter) viusalFilter->mesh = m_mesh;
}

void ShadowCaster::LateUpdate() {
    if (ExecuteMe) UpdateMe();
}

// Does for one ray what UpdateMe() does for the whole fan, but with a plain raycast; a miss, or
// makeitfullshadow, gives the point at full Radius.
glm::vec3 ShadowCaster::ViewCast(int i) const {
    const glm::vec3 origin = transform().position() + glm::vec3(0, castHeight, 0);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(app());
    const float a = RayAngle(i, transform().eulerAngles().y);
    const glm::vec3 d(std::sin(a), 0, std::cos(a));
    if (!makeitfullshadow)
        if (const auto hit = world.Raycast(origin, d, Radius, Mask, engine::TriggerQuery::Ignore))
            return hit->point + hit->normal * offset;
    return origin + d * Radius;
}

// Spreads the steps evenly over Angle, centred on yaw, and turns degrees into radians. With yaw 0,
// Angle 360 and 180 steps, ray 0 is at -180 degrees, ray 90 at 0 (along +z) and ray 180 at 180,
// the same direction as ray 0, which closes the circle. The lower limit of one step avoids a
// division by zero.
float ShadowCaster::RayAngle(int i, float yaw) const {
    const float steps = static_cast<float>(std::max(stepCount, 1));
    return (yaw - Angle / 2 + Angle / steps * static_cast<float>(i)) * 0.017453292f;
}

void ShadowCaster::GatherOccluders(const glm::vec3& origin, const engine::PhysicsWorld& world) {
    m_boxes.clear();
    m_others.clear();
    for (engine::Collider* c :
         world.OverlapSphere(origin, Radius, Mask, engine::TriggerQuery::Ignore)) {
        const engine::Transform& t = c->gameObject().transform();
        auto* box = dynamic_cast<engine::BoxCollider*>(c);
        if (!box) {
            // Other shapes keep only their bounds, which is enough to decide whether a ray needs a
            // real query.
            Bounds b;
            c->GetBounds(b.min, b.max);
            m_others.push_back(b);
            continue;
        }
        Box o;
        const glm::vec3 scale = glm::abs(t.lossyScale());
        o.centre = t.TransformPoint(box->center());
        o.axes = glm::mat3_cast(t.rotation());
        o.half = box->size() * scale * 0.5f;
        m_boxes.push_back(o);
    }
}

bool ShadowCaster::NearestBox(const glm::vec3& origin, const glm::vec3& d, float& t,
                              glm::vec3& normal) const {
    bool found = false;
    for (const Box& b : m_boxes) {
        // Slabs in the box's own frame; a ray starting inside a box does not hit it.
        const glm::vec3 o = glm::transpose(b.axes) * (origin - b.centre);
        const glm::vec3 r = glm::transpose(b.axes) * d;
        // Starting from the best distance so far rejects a box that begins farther away.
        float tmin = 0, tmax = t;
        int axis = -1;
        float sign = 0;
        bool inside = true, miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (std::fabs(o[k]) > b.half[k]) inside = false;
            if (std::fabs(r[k]) < 1e-9f) {
                if (std::fabs(o[k]) > b.half[k]) miss = true;
                continue;
            }
            const float inv = 1.0f / r[k];
            // For an unrotated box centred 5 ahead along +z with half size 1, o.z is -5 and r.z is
            // 1, so t1 = 4, t2 = 6 and the ray enters through the -z face (s = -1). A ray with a
            // negative r.z has the two swapped and enters through the + face.
            float t1 = (-b.half[k] - o[k]) * inv, t2 = (b.half[k] - o[k]) * inv;
            float s = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = k;
                sign = s;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        if (miss || inside || axis < 0 || tmin >= t) continue;
        t = tmin;
        normal = b.axes[axis] * sign;
        found = true;
    }
    return found;
}

// Can answer true for a ray that passes the shape itself, since only the bounds are tested; the
// caller settles it with a raycast.
bool ShadowCaster::MayHitOther(const glm::vec3& origin, const glm::vec3& d, float before) const {
    for (const Bounds& b : m_others) {
        float tmin = 0, tmax = before;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (std::fabs(d[k]) < 1e-9f) {
                miss = origin[k] < b.min[k] || origin[k] > b.max[k];
                continue;
            }
            float t1 = (b.min[k] - origin[k]) / d[k], t2 = (b.max[k] - origin[k]) / d[k];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            miss = tmin > tmax;
        }
        if (!miss) return true;
    }
    return false;
}

void ShadowCaster::UpdateMe() {
    EnsureMesh();
    const engine::Transform& tr = transform();
    const float yaw = tr.eulerAngles().y;
    const glm::vec3 origin = tr.position() + glm::vec3(0, castHeight, 0);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(app());
    const glm::mat4 toLocal = tr.WorldToLocal();
    const int rays = std::max(stepCount, 1) + 1;
    // One broadphase query finds what can block sight within the radius; boxes
    // (walls, doors, tall props) are then cut analytically, and only rays that
    // pass near another shape ask the physics world.
    if (!makeitfullshadow) GatherOccluders(origin, world);
    m_points.clear();
    m_points.reserve(static_cast<size_t>(rays));
    for (int i = 0; i < rays; ++i) {
        const float a = RayAngle(i, yaw);
        const glm::vec3 d(std::sin(a), 0, std::cos(a));
        glm::vec3 p = origin + d * Radius;
        if (!makeitfullshadow) {
            float t = Radius;
            glm::vec3 n(0);
            const bool box = NearestBox(origin, d, t, n);
            // t is now the distance to the nearest box, so a shape wholly behind that box costs no
            // query. When a query is made its answer stands alone, because the raycast uses the
            // same Mask and so meets the boxes too.
            if (MayHitOther(origin, d, t)) {
                if (const auto hit =
                        world.Raycast(origin, d, Radius, Mask, engine::TriggerQuery::Ignore))
                    p = hit->point + hit->normal * offset;
            } else if (box) {
                // With a wall face at distance 4, normal -z and offset -1, a ray along +z ends at
                // 5, one unit inside the wall.
                p = origin + d * t + n * offset;
            }
        }
        m_points.push_back(glm::vec3(toLocal * glm::vec4(p, 1)));
    }
    vertexCount = rays + 1;
    engine::meshes::FillFan(*m_mesh, m_points);
}

void ShadowCaster::SetRadius() {
    if (sphereshadow) sphereshadow->transform().SetLocalScale(glm::vec3(1) * Radius);
}
