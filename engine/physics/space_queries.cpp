// Space: ray, sweep and overlap queries.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_space.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitives.h"

namespace engine::physics_detail {

namespace {
// Nearest-hit ray callback that also remembers which part of the shape was hit. Bullet reports a
// hit only if it is nearer than the last one, so child belongs to the hit that the base class
// keeps.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& f, const btVector3& t, LayerMask m, bool trig)
        : ClosestRayResultCallback(f, t), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a simple shape inside a compound, Bullet passes the child's number in
        // m_triangleIndex. Without shape info there are no parts to tell apart, and -1 stands for
        // that.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    LayerMask mask;
    bool triggers;
    int child = -1;
};

// Keeps every hit. Each call adds one entry to children and one to the base class's arrays, so the
// same index in all of them describes the same hit.
struct AllRay : btCollisionWorld::AllHitsRayResultCallback {
    AllRay(const btVector3& f, const btVector3& t, LayerMask m, bool trig)
        : AllHitsRayResultCallback(f, t), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        children.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
    }
    LayerMask mask;
    bool triggers;
    std::vector<int> children;
};

// The sweep counterpart of ClosestRay. convexSweepTest asks needsCollision for each object, so the
// layer and trigger filter acts before any exact test is made.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& f, const btVector3& t, LayerMask m, bool trig)
        : ClosestConvexResultCallback(f, t), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    LayerMask mask;
    bool triggers;
    int child = -1;
};

// Collects the colliders that touch a query object. Bullet calls addSingleResult per contact
// point, so found can hold the same collider several times.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const Space& s, const btCollisionObject* self, LayerMask m, bool trig)
        : space(s), query(self), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != query && Passes(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are close but still apart; a positive distance is such a
        // gap and is not an overlap.
        if (cp.getDistance() > 0) return 0;
        // The query object can arrive as either of the two, so the other object and its matching
        // part index are chosen by comparing pointers.
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = space.Resolve(other, firstIsQuery ? i1 : i0)) found.push_back(c);
        return 0;
    }
    const Space& space;
    const btCollisionObject* query;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;
};

RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = ToGlm(point);
    // A normal of almost zero length is passed on unchanged, as normalizing it would divide by
    // about zero.
    h.normal = ToGlm(normal.fuzzyZero() ? normal : normal.normalized());
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c ? c->attachedRigidbody() : nullptr;
    return h;
}
}  // namespace

namespace {
// Follows a ray through the broadphase, which calls process for objects whose bounding box the ray
// may cross. Each one is tried with the closed-form test first and with Bullet's exact test only
// if that cannot answer. With all set, every hit is gathered in hits; otherwise best holds the
// nearest so far.
struct RayWalk : btBroadphaseRayCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    RayWalk(const btVector3& f, const btVector3& t, LayerMask m, bool trig, bool every)
        : from(f), to(t), mask(m), triggers(trig), all(every) {
        // Bullet's bounding box tests read these base fields, so they must be filled before the
        // walk starts. A ray from the origin to (4,0,0) gives an inverse direction of 1 on x, a
        // huge number on y and z in place of a division by zero, and a length of 4.
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!Passes(obj, mask, triggers)) return true;
        Prim prim;
        bool hit = false;
        float fraction = 1;
        btVector3 normal;
        // When both calls return true the answer is final, hit or miss. A capsule passes Describe
        // but not QuickRay and goes on to the general test. The child is given as -1 even for a
        // compound with one child, which Describe unwraps.
        if (Describe(obj->getCollisionShape(), obj->getWorldTransform(), prim) &&
            QuickRay(prim, from, to, hit, fraction, normal)) {
            if (hit) Add({obj, -1, fraction, normal});
            return true;
        }
        // Meshes, hulls, compounds and capsules: Bullet's test for this one object.
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionObjectWrapper wrap(nullptr, obj->getCollisionShape(), obj,
                                      obj->getWorldTransform(), -1, -1);
        if (all) {
            // Passes has already accepted this object, so the inner callback lets everything
            // through.
            AllRay cb(from, to, kAllLayers, true);
            btCollisionWorld::rayTestSingleInternal(a, b, &wrap, cb);
            for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
                Add({obj, cb.children[size_t(i)], cb.m_hitFractions[i], cb.m_hitNormalWorld[i]});
        } else {
            ClosestRay cb(from, to, kAllLayers, true);
            // Starting at the best fraction so far makes Bullet drop anything farther away on this
            // object, and hasHit then stays false.
            cb.m_closestHitFraction = best.object ? best.fraction : 1;
            btCollisionWorld::rayTestSingleInternal(a, b, &wrap, cb);
            if (cb.hasHit()) Add({obj, cb.child, cb.m_closestHitFraction, cb.m_hitNormalWorld});
        }
        return true;
    }
    void Add(const Hit& h) {
        if (all) {
            hits.push_back(h);
        } else if (!best.object || h.fraction < best.fraction) {
            best = h;
        }
    }
    btVector3 from, to;
    LayerMask mask;
    bool triggers;
    bool all;
    Hit best{nullptr, -1, 1, btVector3(0, 0, 0)};
    std::vector<Hit> hits;
};
}  // namespace

std::optional<RaycastHit> Space::Raycast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                         bool triggers) const {
    RayWalk walk(ToBt(from), ToBt(to), mask, triggers, false);
    m_broadphase->rayTest(walk.from, walk.to, walk);
    if (!walk.best.object) return std::nullopt;
    Collider* c = Resolve(walk.best.object, walk.best.child);
    if (!c) return std::nullopt;
    // The fraction runs along the whole segment: for a ray 10 long, 0.25 means a point and a
    // distance of 2.5 from the start.
    const btVector3 point = walk.from.lerp(walk.to, walk.best.fraction);
    return MakeHit(c, point, walk.best.normal, walk.best.fraction * glm::length(to - from));
}

std::vector<RaycastHit> Space::RaycastAll(const glm::vec3& from, const glm::vec3& to,
                                          LayerMask mask, bool triggers) const {
    RayWalk walk(ToBt(from), ToBt(to), mask, triggers, true);
    m_broadphase->rayTest(walk.from, walk.to, walk);
    std::vector<RaycastHit> out;
    const float len = glm::length(to - from);
    for (const RayWalk::Hit& h : walk.hits)
        if (Collider* c = Resolve(h.object, h.child))
            out.push_back(
                MakeHit(c, walk.from.lerp(walk.to, h.fraction), h.normal, h.fraction * len));
    // The broadphase does not visit objects in order of distance, so the hits are sorted here,
    // nearest first.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> Space::SphereCast(const glm::vec3& from, const glm::vec3& to,
                                            float radius, LayerMask mask, bool triggers) const {
    // The minimum keeps the sphere from having no size when the radius is zero or negative.
    btSphereShape sphere(std::max(radius, 1e-3f));
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(ToBt(from));
    b.setOrigin(ToBt(to));
    ClosestSweep cb(a.getOrigin(), b.getOrigin(), mask, triggers);
    m_world->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = Resolve(cb.m_hitCollisionObject, cb.child);
    if (!c) return std::nullopt;
    // The distance is how far the sphere's centre travels, not how far away the contact point is.
    // A sphere of radius 1 swept from x = 0 to 10 against a wall at x = 5 stops at a fraction of
    // about 0.4: distance 4, point at x = 5.
    return MakeHit(c, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                   cb.m_closestHitFraction * glm::length(to - from));
}

std::vector<Collider*> Space::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                            bool triggers) const {
    btSphereShape sphere(std::max(radius, 1e-3f));
    // The probe is a local object that is never added to the world; contactTest needs just its
    // shape and transform. Both it and the sphere have to outlive that call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(center));
    probe.setWorldTransform(t);
    Overlaps cb(*this, &probe, mask, triggers);
    // The cast is needed because contactTest is not a const member function.
    const_cast<btDiscreteDynamicsWorld&>(*m_world).contactTest(&probe, cb);
    // Sorting by address serves only to bring duplicates together for unique; the order of the
    // result carries no meaning.
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace engine::physics_detail
