// The closed-form overlap and ray tests must agree with Bullet's general
// narrow phase, which they replace for spheres, capsules and boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/random.h"
#include "engine/physics/primitives.h"

using namespace engine::physics_detail;

namespace {

// Member order matters: the dispatcher takes a pointer to config, and world takes pointers to all
// three, so each must be built before and destroyed after its users. No object is added to world,
// because contactPairTest works directly on the two it is given.
struct BulletProbe {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    // Smallest distance Bullet reports between the two (large when it reports none).
    float Distance(btCollisionObject& a, btCollisionObject& b) {
        // Bullet calls this once per contact point and the smallest distance wins. Penetration is
        // negative. With no points, best stays 1e9, which the caller reads as clearly apart.
        struct Cb : btCollisionWorld::ContactResultCallback {
            float best = 1e9f;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                best = std::min(best, float(cp.getDistance()));
                return 0;
            }
        } cb;
        world.contactPairTest(&a, &b, cb);
        return cb.best;
    }
};

// The caller must keep the returned pointer alive while a collision object uses the shape, since
// setCollisionShape stores only a raw pointer.
std::unique_ptr<btCollisionShape> RandomShape(engine::Random& rng, int kind) {
    switch (kind) {
        case 0:
            return std::make_unique<btSphereShape>(rng.Range(0.2f, 2.0f));
        case 1:
            return std::make_unique<btCapsuleShape>(rng.Range(0.2f, 1.0f), rng.Range(0.1f, 2.0f));
        default: {
            // These are half extents, so a side measures from 0.1 to 4.
            auto box = std::make_unique<btBoxShape>(
                btVector3(rng.Range(0.05f, 2.0f), rng.Range(0.05f, 2.0f), rng.Range(0.05f, 2.0f)));
            box->setMargin(0.0f);
            return box;
        }
    }
}

btTransform RandomPose(engine::Random& rng, float spread) {
    btTransform t;
    t.setOrigin(btVector3(rng.Range(-spread, spread), rng.Range(-spread, spread),
                          rng.Range(-spread, spread)));
    btQuaternion q(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f),
                   rng.Range(-1.0f, 1.0f));
    // A quaternion near zero length cannot be normalised reliably, so anything of length 0.01 or
    // less becomes the identity.
    t.setRotation(q.length2() > 1e-4f ? q.normalized() : btQuaternion::getIdentity());
    return t;
}

// Starting kb at ka covers the six unordered pairs once each, with 1500 random cases per pair.
// Bullet's signed distance is the reference answer.
TEST(PhysicsPrimitives, OverlapAgreesWithBulletForEveryShapePair) {
    engine::Random rng(2024);
    BulletProbe probe;
    for (int ka = 0; ka < 3; ++ka)
        for (int kb = ka; kb < 3; ++kb) {
            int checked = 0, overlapping = 0;
            for (int n = 0; n < 1500; ++n) {
                auto sa = RandomShape(rng, ka);
                auto sb = RandomShape(rng, kb);
                btCollisionObject a, b;
                a.setCollisionShape(sa.get());
                b.setCollisionShape(sb.get());
                a.setWorldTransform(RandomPose(rng, 2.5f));
                b.setWorldTransform(RandomPose(rng, 2.5f));
                const float d = probe.Distance(a, b);
                if (std::fabs(d) < 0.01f) continue;  // touching: either answer is right
                Prim pa, pb;
                ASSERT_TRUE(Describe(sa.get(), a.getWorldTransform(), pa));
                ASSERT_TRUE(Describe(sb.get(), b.getWorldTransform(), pb));
                bool overlap = false;
                ASSERT_TRUE(QuickOverlap(pa, pb, overlap));
                EXPECT_EQ(overlap, d < 0)
                    << "shapes " << ka << "/" << kb << " case " << n << " distance " << d;
                // Near-touching cases were skipped above, so checked minus overlapping counts only
                // the clearly separated pairs.
                ++checked;
                overlapping += d < 0;
            }
            // Both outcomes were exercised.
            EXPECT_GT(overlapping, 50) << ka << "/" << kb;
            EXPECT_GT(checked - overlapping, 50) << ka << "/" << kb;
        }
}

// Bullet's convex ray cast is only approximate (fractions off by a few
// millimetres per metre), so rays are checked against the exact geometry: a hit
// lies on the surface with the face's normal and nothing is crossed before it;
// a miss crosses nothing.
TEST(PhysicsPrimitives, RaysHitTheSurfaceFirstOrCrossNothing) {
    engine::Random rng(7);
    // A Round primitive with equal end points and zero radius is a single point, so QuickOverlap
    // doubles as a point-in-shape test. The ray checks therefore depend on the overlap code being
    // right.
    auto inside = [](const Prim& shape, const btVector3& p) {
        Prim point;
        point.kind = Prim::Round;
        point.p0 = point.p1 = p;
        point.radius = 0;
        bool overlap = false;
        QuickOverlap(point, shape, overlap);
        return overlap;
    };
    for (int kind : {0, 2}) {
        int hits = 0, misses = 0;
        for (int n = 0; n < 2000; ++n) {
            auto shape = RandomShape(rng, kind);
            Prim p;
            ASSERT_TRUE(Describe(shape.get(), RandomPose(rng, 1.0f), p));
            const btVector3 from(rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f),
                                 rng.Range(-6.0f, 6.0f));
            const btVector3 to(rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f),
                               rng.Range(-6.0f, 6.0f));
            // A ray that starts inside has no entry surface to verify, so it counts as neither hit
            // nor miss.
            if (inside(p, from)) continue;
            bool hit = false;
            float fraction = 0;
            btVector3 normal;
            ASSERT_TRUE(QuickRay(p, from, to, hit, fraction, normal));
            const float len = (to - from).length();
            const float end = hit ? fraction : 1.0f;
            for (int k = 0; k < 200; ++k) {
                // Dividing by len turns a distance of 0.002 into a ray fraction, which keeps
                // samples just short of the surface. With len 10 and a hit at 0.5, the last sample
                // is 0.4975 - 0.0002 = 0.4973. Samples that fall at or before the start are
                // skipped.
                const float f = end * float(k) / 200.0f - 2e-3f / len;
                if (f > 0) {
                    EXPECT_FALSE(inside(p, from.lerp(to, f)))
                        << kind << " case " << n << " at " << f;
                }
            }
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            const btVector3 at = from.lerp(to, fraction);
            // Stepping 0.001 past the hit must land inside, which proves the surface is really
            // there. The clamp keeps the probe on the segment when the hit is at its very end.
            EXPECT_TRUE(inside(p, from.lerp(to, std::min(1.0f, fraction + 1e-3f / len))))
                << kind << " case " << n;
            EXPECT_NEAR(normal.length(), 1, 1e-4f);
            EXPECT_LT(normal.dot(to - from), 0);  // it faces the ray
            if (kind == 0) {
                // A sphere's normal is radial; 0.999 allows about 2.6 degrees of deviation.
                EXPECT_GT(normal.dot((at - p.p0).normalized()), 0.999f);
            } else {
                // The transpose of a rotation is its inverse, so this brings the normal into the
                // box's own axes.
                const btVector3 local = p.pose.getBasis().transpose() * normal;
                // For a unit vector the absolute components sum to 1 only along an axis; a
                // diagonal such as (0.707, 0.707, 0) gives 1.414.
                EXPECT_NEAR(std::fabs(local.x()) + std::fabs(local.y()) + std::fabs(local.z()), 1,
                            1e-4f);
            }
        }
        // Without enough of both outcomes, the checks above could pass without testing much.
        EXPECT_GT(hits, 100) << kind;
        EXPECT_GT(misses, 100) << kind;
    }
}

}  // namespace
