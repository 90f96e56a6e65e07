/*
 * Owns two separate Bullet spaces, one 3D and one planar, and routes settings, queries and steps
 * to them. Directional queries first pass through Ray, which rejects unusable input and caps the
 * length, and then hand a start and end point to the matching space along with the layer mask and
 * the resolved trigger choice. Layer names and the layer collision table are shared by both
 * spaces, while each space has its own gravity. The static Physics functions forward to the world
 * of the current App, which Of creates on first use.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_space.h"

namespace engine {

using physics_detail::Space;
using physics_detail::ToBt;
using physics_detail::ToGlm;

PhysicsWorld::PhysicsWorld(App& app) : m_app(app) {
    m_space3d = std::make_unique<Space>(*this, false);
    m_space2d = std::make_unique<Space>(*this, true);
    // The array has no initializer, so this fill is what makes each layer collide with all 32
    // layers by default.
    std::fill(std::begin(m_layerCollision), std::end(m_layerCollision), 0xFFFFFFFFu);
    // Layers not named here keep an empty string, which NameToLayer treats as unnamed.
    m_layerNames[0] = "Default";
    m_layerNames[1] = "TransparentFX";
    m_layerNames[kIgnoreRaycastLayer] = "Ignore Raycast";
    m_layerNames[4] = "Water";
    m_layerNames[5] = "UI";
}

// Defined here because destroying the unique_ptr members needs the full Space type, which the
// header only forward-declares.
PhysicsWorld::~PhysicsWorld() = default;

// Looks the system up on each call and adds it when absent, so the returned world belongs to the
// App and callers must not delete it.
PhysicsWorld& PhysicsWorld::Of(App& app) {
    if (PhysicsWorld* w = app.GetSystem<PhysicsWorld>()) return *w;
    return app.AddSystem<PhysicsWorld>(app);
}

Space& PhysicsWorld::SpaceFor(bool planar) const { return planar ? *m_space2d : *m_space3d; }

// Gravity is stored only in the Bullet worlds, so the getters read it back from there; the planar
// space gets z = 0.
void PhysicsWorld::SetGravity(const glm::vec3& g) { m_space3d->bt().setGravity(ToBt(g)); }
glm::vec3 PhysicsWorld::gravity() const { return ToGlm(m_space3d->bt().getGravity()); }
void PhysicsWorld::SetGravity2D(const glm::vec2& g) {
    m_space2d->bt().setGravity(btVector3(g.x, g.y, 0));
}
glm::vec2 PhysicsWorld::gravity2D() const {
    const btVector3 g = m_space2d->bt().getGravity();
    return {g.x(), g.y()};
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::Error("layer collision {} / {}: layers are 0..31; ignored", a, b);
        return;
    }
    if (collide) {
        // Both rows are written so that LayersCollide can read just one: for layers 3 and 5, row 3
        // gets bit 5 and row 5 gets bit 3.
        m_layerCollision[a] |= 1u << b;
        m_layerCollision[b] |= 1u << a;
    } else {
        m_layerCollision[a] &= ~(1u << b);
        m_layerCollision[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Layers outside 0..31 have no row in the table and count as colliding; the test also keeps
    // the array index and the shift in range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (m_layerCollision[a] >> b) & 1u;
}

// Names are not checked for duplicates; when two layers share one, NameToLayer returns the lower
// number.
void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        log::Error("layer {} for name '{}': layers are 0..31; ignored", layer, name);
        return;
    }
    m_layerNames[layer] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    // Without this an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (m_layerNames[i] == name) return i;
    return -1;
}

const std::string& PhysicsWorld::LayerToName(int layer) const {
    // Static, so the reference returned for an out-of-range layer stays valid after the call.
    static const std::string kNone;
    return layer >= 0 && layer < 32 ? m_layerNames[layer] : kNone;
}

// Combines one bit per known name: "Default" (0) and "Water" (4) give 1 | 16 = 17. An empty list,
// or one with only unknown names, gives 0, a mask that selects no layer.
LayerMask PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    for (std::string_view n : names) {
        const int l = NameToLayer(n);
        if (l < 0)
            log::Error("unknown layer name '{}' in a layer mask; skipped", n);
        else
            m |= LayerBit(l);
    }
    return m;
}

namespace {
// Turns a direction and distance into a unit vector and a capped length; on false the outputs are
// left unset. The direction's own length does not scale the reach: (0, 0, 2) with maxDistance 50
// gives (0, 0, 1) and 50.
bool Ray(const glm::vec3& dir, float maxDistance, glm::vec3& unit, float& length) {
    const float len = glm::length(dir);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    // The small threshold also avoids dividing by a length near zero.
    if (!(len > 1e-8f) || !(maxDistance > 0)) return false;
    unit = dir / len;
    length = std::min(maxDistance, PhysicsWorld::kInfinity);
    return true;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                TriggerQuery triggers) const {
    glm::vec3 d;
    float len;
    if (!Ray(direction, maxDistance, d, len)) return std::nullopt;
    return m_space3d->Raycast(origin, origin + d * len, mask, HitsTriggers(triggers));
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) const {
    glm::vec3 d;
    float len;
    if (!Ray(direction, maxDistance, d, len)) return {};
    return m_space3d->RaycastAll(origin, origin + d * len, mask, HitsTriggers(triggers));
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end,
                                                 LayerMask mask, TriggerQuery triggers) const {
    // The difference serves as both direction and distance, so identical points yield no hit, and
    // a line longer than kInfinity is cut off at that length.
    return Raycast(start, end - start, glm::length(end - start), mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask mask, TriggerQuery triggers) const {
    glm::vec3 d;
    float len;
    // Only the direction and distance are checked here; the radius goes to the space unchanged.
    if (!Ray(direction, maxDistance, d, len)) return std::nullopt;
    return m_space3d->SphereCast(origin, origin + d * len, radius, mask, HitsTriggers(triggers));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   LayerMask mask, TriggerQuery triggers) const {
    return m_space3d->OverlapSphere(center, radius, mask, HitsTriggers(triggers));
}

std::optional<RaycastHit> PhysicsWorld::Raycast2D(const glm::vec2& origin,
                                                  const glm::vec2& direction, float maxDistance,
                                                  LayerMask mask, TriggerQuery triggers) const {
    const glm::vec3 o(origin, 0);
    // Has to come before Ray, which would reject a zero direction. This branch never reads
    // maxDistance, so Linecast2D with equal start and end points still works as a point test.
    if (m_queriesStartInColliders2D) {
        // A collider under the origin is hit at distance 0; with no direction at
        // all this is the "what is under the pointer" test.
        std::vector<Collider*> under =
            m_space2d->OverlapSphere(o, 1e-4f, mask, HitsTriggers(triggers));
        if (!under.empty()) {
            // Picks the lowest id, meaning the collider enabled first, so the answer does not
            // depend on the order in which the overlap list arrives.
            Collider* c =
                *std::min_element(under.begin(), under.end(), [](Collider* a, Collider* b) {
                    return a->physicsState().id < b->physicsState().id;
                });
            RaycastHit h;
            h.point = o;
            h.collider = c;
            h.rigidbody = c->attachedRigidbody();
            // The normal faces back along the ray: direction (3, 4) gives (-0.6, -0.8, 0). With a
            // zero direction it stays zero, since normalizing that would divide by zero. The hit's
            // distance keeps its default of 0.
            if (glm::length(direction) > 0) h.normal = glm::vec3(-glm::normalize(direction), 0);
            return h;
        }
    }
    glm::vec3 d;
    float len;
    if (!Ray(glm::vec3(direction, 0), maxDistance, d, len)) return std::nullopt;
    return m_space2d->Raycast(o, o + d * len, mask, HitsTriggers(triggers));
}

std::optional<RaycastHit> PhysicsWorld::Linecast2D(const glm::vec2& start, const glm::vec2& end,
                                                   LayerMask mask, TriggerQuery triggers) const {
    // Goes through Raycast2D, so a line that starts inside a collider reports that collider at
    // distance 0 while m_queriesStartInColliders2D is on.
    return Raycast2D(start, end - start, glm::length(end - start), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapCircle2D(const glm::vec2& center, float radius,
                                                     LayerMask mask, TriggerQuery triggers) const {
    return m_space2d->OverlapSphere(glm::vec3(center, 0), radius, mask, HitsTriggers(triggers));
}

void PhysicsWorld::SyncTransforms() {
    m_space3d->SyncTransforms();
    m_space2d->SyncTransforms();
}

void PhysicsWorld::Step(float dt) {
    // Code that runs during a step, such as a component callback, could call Step again; the flag
    // turns that nested call into a logged no-op. It covers both spaces, so a call made during the
    // 2D step cannot restart the 3D one.
    if (m_stepping) {
        log::Error("physics step requested from inside a physics step; ignored");
        return;
    }
    m_stepping = true;
    m_space3d->Step(dt);
    m_space2d->Step(dt);
    m_stepping = false;
}

size_t PhysicsWorld::TriggerPairCount() const {
    // A collider sits in one space at a time, so adding the two counts does not count a pair
    // twice.
    return m_space3d->pairCount() + m_space2d->pairCount();
}

// Resolved anew on each call, so the static queries follow whichever App is current, and the first
// one may create its world.
PhysicsWorld& Physics::world() { return PhysicsWorld::Of(App::Current()); }

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, LayerMask mask,
                                           TriggerQuery triggers) {
    return world().Raycast(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& start, const glm::vec3& end,
                                            LayerMask mask, TriggerQuery triggers) {
    return world().Linecast(start, end, mask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius,
                                              const glm::vec3& direction, float maxDistance,
                                              LayerMask mask, TriggerQuery triggers) {
    return world().SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> Physics::Raycast2D(const glm::vec2& origin, const glm::vec2& direction,
                                             float maxDistance, LayerMask mask,
                                             TriggerQuery triggers) {
    return world().Raycast2D(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                              TriggerQuery triggers) {
    return world().OverlapSphere(center, radius, mask, triggers);
}

}  // namespace engine
