#pragma once
// Internal to engine/physics: closed-form overlap and ray tests for spheres,
// capsules and oriented boxes, used before falling back to Bullet's general
// narrow phase (GJK), which is several times slower for these shapes.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

/// A shape reduced to a segment with a radius (spheres, capsules) or an oriented box.
struct Prim {
    enum Kind { Round, Box } kind = Round;
    btVector3 p0, p1;
    float radius = 0;
    btTransform pose;
    btVector3 half;
};

/// False for shapes without a closed form (meshes, hulls, compounds of several).
bool Describe(const btCollisionShape* shape, const btTransform& t, Prim& out);
/// Squared distance between segments p1-q1 and p2-q2.
float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                       const btVector3& q2);
/// Whether the two touch (distance <= 0). False when the pair needs the general test.
bool QuickOverlap(const Prim& a, const Prim& b, bool& overlap);
/// First hit of the segment from-to; a segment starting inside does not hit.
/// False when the shape needs the general test.
bool QuickRay(const Prim& p, const btVector3& from, const btVector3& to, bool& hit, float& fraction,
              btVector3& normal);

}  // namespace engine::physics_detail
