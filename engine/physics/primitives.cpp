/*
 * Reduces Bullet shapes to one of two simple forms, a segment with a radius or an oriented box,
 * and answers overlap and ray questions on them with direct math. Describe fills a Prim from a
 * shape and its world transform, and only after it returns true may that Prim go to QuickOverlap
 * or QuickRay. Those two say by their return value whether they could answer at all and put the
 * answer itself in an out parameter, so a caller has to look at the first before reading the
 * second. Nothing is kept between calls.
 */
#include "engine/physics/primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

// Only the fields of the chosen kind are written: end points and radius for Round, pose and half
// extents for Box. On false, out is left as it was.
bool Describe(const btCollisionShape* shape, const btTransform& t, Prim& out) {
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.kind = Prim::Round;
            // Equal end points mark a sphere; QuickRay and QuickOverlap compare them exactly to
            // tell it from a capsule.
            out.p0 = out.p1 = t.getOrigin();
            out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCapsuleShape*>(shape);
            // Bullet's half height leaves out the round caps, so p0 and p1 are the cap centres.
            const btVector3 axis = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
            out.kind = Prim::Round;
            out.p0 = t.getOrigin() - axis;
            out.p1 = t.getOrigin() + axis;
            out.radius = c->getRadius();
            return true;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            // A body of one offset collider.
            const auto* c = static_cast<const btCompoundShape*>(shape);
            // The count is tested first, so an empty compound never reaches child 0. The child
            // transform goes on the right: child space to body space to world.
            return c->getNumChildShapes() == 1 &&
                   Describe(c->getChildShape(0), t * c->getChildTransform(0), out);
        }
        case BOX_SHAPE_PROXYTYPE:
            out.kind = Prim::Box;
            out.pose = t;
            // Bullet stores box extents shrunk by the collision margin; adding it back gives the
            // full size.
            out.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return true;
        default:
            return false;
    }
}

// Squared distance between segments p1-q1 and p2-q2.
float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                       const btVector3& q2) {
    // The closest points are p1 + d1 * s and p2 + d2 * t, with s and t held in 0..1. The two
    // length checks below keep point-like segments from causing a division by zero.
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    float s = 0, t = 0;
    constexpr float kEps = 1e-9f;
    if (a <= kEps && e <= kEps) return r.length2();
    if (a <= kEps) {
        t = btClamped(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e <= kEps) {
            s = btClamped(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2), denom = a * e - b * b;
            // For parallel segments denom is about zero and many s are equally good, so 0 is taken
            // and t follows from it.
            s = denom > kEps ? btClamped((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to the end point, and s is solved again for
            // that point. With (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s is 0.5 and t is -0.5; t
            // becomes 0, s stays 0.5 and the result is 1.
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

namespace {
float PointBoxDistance2(const btVector3& p, const Prim& box) {
    // In the box's frame only the excess over each half extent counts. For half extents of 1 and a
    // local point (2,0,3) that is 1 + 4 = 5; a point inside gives 0.
    const btVector3 l = box.pose.invXform(p);
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(l[i]) - box.half[i];
        if (d > 0) d2 += d * d;
    }
    return d2;
}

// Separating axis test of two oriented boxes (15 axes).
bool BoxesOverlap(const Prim& a, const Prim& b) {
    const btMatrix3x3& A = a.pose.getBasis();
    const btMatrix3x3& B = b.pose.getBasis();
    // R holds b's axes expressed in a's frame and t below holds the centre offset in that frame.
    // The boxes are apart as soon as one axis shows an offset larger than both projected extents
    // together.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges give near-zero cross axes
        }
    const btVector3 tw = b.pose.getOrigin() - a.pose.getOrigin();
    const float t[3] = {tw.dot(A.getColumn(0)), tw.dot(A.getColumn(1)), tw.dot(A.getColumn(2))};
    const btVector3& ea = a.half;
    const btVector3& eb = b.half;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2])
            return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
            ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j] + eb[j])
            return false;
    // Cross products of a's axis i and b's axis j. Neither of those two edges has any length along
    // its own cross product, so just the other two extents of each box add to the radius.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Squared distance from a segment to a box: the distance along the segment is
// convex, so a golden-section search finds its minimum.
float SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const Prim& box) {
    // Because 1 - kG equals kG squared, one inner sample stays usable after each cut: when hi
    // drops to 0.618, the old x1 at 0.382 is the new x2. Each step thus costs one distance
    // evaluation.
    constexpr float kG = 0.618033989f;
    float lo = 0, hi = 1;
    float x1 = hi - kG * (hi - lo), x2 = lo + kG * (hi - lo);
    float f1 = PointBoxDistance2(p0.lerp(p1, x1), box),
          f2 = PointBoxDistance2(p0.lerp(p1, x2), box);
    // 28 cuts shrink the interval to about 1.4 millionths of the segment.
    for (int it = 0; it < 28; ++it) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kG * (hi - lo);
            f1 = PointBoxDistance2(p0.lerp(p1, x1), box);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kG * (hi - lo);
            f2 = PointBoxDistance2(p0.lerp(p1, x2), box);
        }
    }
    // The search samples inner points only, so the ends are checked separately.
    return std::min({f1, f2, PointBoxDistance2(p0, box), PointBoxDistance2(p1, box)});
}
}  // namespace

bool QuickOverlap(const Prim& a, const Prim& b, bool& overlap) {
    if (a.kind == Prim::Round && b.kind == Prim::Round) {
        const float r = a.radius + b.radius;
        overlap = SegmentDistance2(a.p0, a.p1, b.p0, b.p1) <= r * r;
        return true;
    }
    if (a.kind == Prim::Box && b.kind == Prim::Box) {
        overlap = BoxesOverlap(a, b);
        return true;
    }
    // The kinds differ here, so exactly one of the two is round and the other is the box.
    const Prim& round = a.kind == Prim::Round ? a : b;
    const Prim& box = a.kind == Prim::Box ? a : b;
    const float d2 = round.p0 == round.p1 ? PointBoxDistance2(round.p0, box)
                                          : SegmentBoxDistance2(round.p0, round.p1, box);
    overlap = d2 <= round.radius * round.radius;
    return true;
}

// Ray against a sphere or an oriented box in closed form; false when the shape
// needs Bullet's general ray test. A ray starting inside a shape does not hit it.
bool QuickRay(const Prim& p, const btVector3& from, const btVector3& to, bool& hit, float& fraction,
              btVector3& normal) {
    // Cleared first, so each early "return true" below means a definite miss; fraction and normal
    // are written on a hit only.
    hit = false;
    if (p.kind == Prim::Round) {
        if (p.p0 != p.p1) return false;  // capsules: general case
        const btVector3 d = to - from, f = from - p.p0;
        // Coefficients of a*t*t + b*t + c = 0 for the point from + d * t on the sphere. From x =
        // -3 to x = 1 against a unit sphere at the origin: a = 16, b = -24, c = 8, disc = 64, and
        // the smaller root 0.5 is the entry at x = -1.
        const float a = d.length2(), b = 2 * f.dot(d), c = f.length2() - p.radius * p.radius;
        if (c < 0 || a <= 0) return true;
        const float disc = b * b - 4 * a * c;
        if (disc < 0) return true;
        const float t = (-b - std::sqrt(disc)) / (2 * a);
        if (t < 0 || t > 1) return true;
        hit = true;
        fraction = t;
        normal = (from + d * t - p.p0).normalized();
        return true;
    }
    // A rigid transform keeps fractions along the ray, so tmin found in box space holds in world
    // space too.
    const btVector3 lf = p.pose.invXform(from), lt = p.pose.invXform(to), d = lt - lf;
    float tmin = 0, tmax = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = p.half[i];
        // The ray runs parallel to this pair of faces: it misses if it lies outside them,
        // otherwise they set no limit.
        if (std::fabs(d[i]) < 1e-9f) {
            if (lf[i] < -h || lf[i] > h) return true;
            continue;
        }
        float t1 = (-h - lf[i]) / d[i], t2 = (h - lf[i]) / d[i];
        float s = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The ray is inside the box only once it has passed the entry face of every axis, so the
        // latest entry gives both the fraction and the normal.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return true;
    }
    if (axis < 0) return true;  // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    hit = true;
    fraction = tmin;
    normal = p.pose.getBasis() * n;
    return true;
}

}  // namespace engine::physics_detail
