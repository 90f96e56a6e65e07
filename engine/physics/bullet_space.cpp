#include "engine/physics/bullet_space.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {
namespace {

const Link& LinkOf(const btCollisionObject* o) {
    return *static_cast<const Link*>(o->getUserPointer());
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

class FilterCallback : public btOverlapFilterCallback {
public:
    explicit FilterCallback(const Space& s) : m_space(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return m_space.ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const Space& m_space;
};

// Only solid pairs go through Bullet's narrow phase inside the solver step;
// trigger pairs are tested after the bodies have moved (FindTriggerPairs).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const Space& s = static_cast<Dispatcher&>(d).space();
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool trigger = Space::IsTrigger(LinkOf(a)) || Space::IsTrigger(LinkOf(b));
    if ((s.mode() == Space::Mode::Triggers) != trigger) return;
    if (!s.ShouldPair(a, b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// A shape reduced to what a quick overlap test needs: a segment with a radius
// (spheres and capsules) or an oriented box.
struct Prim {
    enum Kind { Round, Box } kind = Round;
    btVector3 p0, p1;
    float radius = 0;
    btTransform pose;
    btVector3 half;
};

bool Describe(const btCollisionShape* shape, const btTransform& t, Prim& out) {
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.kind = Prim::Round;
            out.p0 = out.p1 = t.getOrigin();
            out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCapsuleShape*>(shape);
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
            return c->getNumChildShapes() == 1 &&
                   Describe(c->getChildShape(0), t * c->getChildTransform(0), out);
        }
        case BOX_SHAPE_PROXYTYPE:
            out.kind = Prim::Box;
            out.pose = t;
            out.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return true;
        default:
            return false;
    }
}

// Squared distance between segments p1-q1 and p2-q2.
float SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                       const btVector3& q2) {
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
            s = denom > kEps ? btClamped((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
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

// Answers false when the pair needs the general narrow phase.
bool QuickOverlap(const Prim& a, const Prim& b, bool& overlap) {
    if (a.kind == Prim::Round && b.kind == Prim::Round) {
        const float r = a.radius + b.radius;
        overlap = SegmentDistance2(a.p0, a.p1, b.p0, b.p1) <= r * r;
        return true;
    }
    if (a.kind == Prim::Box && b.kind == Prim::Box) return false;
    const Prim& round = a.kind == Prim::Round ? a : b;
    const Prim& box = a.kind == Prim::Box ? a : b;
    if (round.p0 != round.p1) return false;  // capsule against box: general case
    const btVector3 local = box.pose.invXform(round.p0);
    const btVector3 closest(btClamped(local.x(), -box.half.x(), box.half.x()),
                            btClamped(local.y(), -box.half.y(), box.half.y()),
                            btClamped(local.z(), -box.half.z(), box.half.z()));
    overlap = (local - closest).length2() <= round.radius * round.radius;
    return true;
}

Rigidbody* AttachedOf(const Link& l) {
    return l.body ? l.body : l.collider->physicsState().attached;
}
int LayerOf(const Link& l) {
    return l.body ? l.body->physicsState().layer : l.collider->physicsState().layer;
}

bool Passes(const btCollisionObject* o, LayerMask mask, bool triggers) {
    const Link& l = LinkOf(o);
    if (!(mask & LayerBit(LayerOf(l)))) return false;
    return triggers || !Space::IsTrigger(l);
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

glm::quat PlanarRotation(const glm::quat& q) {
    return glm::angleAxis(PlanarAngle(q), glm::vec3(0, 0, 1));
}

float PlanarAngle(const glm::quat& q) {
    // Angle of the rotated x axis in the x/y plane.
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

Space::Space(PhysicsWorld& world, bool planar) : m_owner(world), m_planar(planar) {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<Dispatcher>(m_config.get(), *this);
    m_dispatcher->setNearCallback(NearCallback);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    m_filter = std::make_unique<FilterCallback>(*this);
    m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
    // Static colliders update their boxes only when they move (SyncStandalone).
    m_world->setForceUpdateAllAabbs(false);
    m_world->setGravity(btVector3(0, -9.81f, 0));
    // Resting contacts keep a hair of overlap: at exactly zero distance the
    // narrow phase can miss a wall for a step while a body slides along it.
    m_world->getSolverInfo().m_linearSlop = 0.005f;
}

Space::~Space() {
    // Components are gone before the world; drop whatever is left defensively.
    for (int i = m_world->getNumCollisionObjects() - 1; i >= 0; --i)
        m_world->removeCollisionObject(m_world->getCollisionObjectArray()[i]);
}

Collider* Space::ColliderById(std::uint32_t id) const {
    auto it = m_owner.m_colliderIds.find(id);
    return it == m_owner.m_colliderIds.end() ? nullptr : it->second;
}

Collider* Space::Resolve(const btCollisionObject* obj, int childIndex) const {
    const Link& l = LinkOf(obj);
    if (l.collider) return l.collider;
    const auto& parts = l.body->m_state->parts;
    if (parts.empty()) return nullptr;
    if (parts.size() == 1) return parts[0];
    if (childIndex >= 0 && childIndex < int(parts.size())) return parts[size_t(childIndex)];
    return parts[0];
}

bool Space::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const Link& la = LinkOf(a);
    const Link& lb = LinkOf(b);
    Rigidbody* ra = AttachedOf(la);
    Rigidbody* rb = AttachedOf(lb);
    if (ra && ra == rb) return false;  // parts of one body never touch each other
    if (!m_owner.LayersCollide(LayerOf(la), LayerOf(lb))) return false;
    if (IsTrigger(la) || IsTrigger(lb)) return ra || rb;  // two static volumes never report
    const bool dynA = la.body && !la.body->isKinematic();
    const bool dynB = lb.body && !lb.body->isKinematic();
    return dynA || dynB;
}

// ---- registration --------------------------------------------------------

void Space::AddCollider(Collider& c) {
    ColliderState& st = *c.m_state;
    st.registered = true;
    st.space = this;
    st.layer = c.gameObject().layer();
    m_colliders.push_back(&c);
    Reconcile(c.gameObject());
}

void Space::RemoveCollider(Collider& c, bool report) {
    ColliderState& st = *c.m_state;
    if (!st.registered) return;
    std::erase(m_colliders, &c);
    st.registered = false;
    RemoveStandalone(c);
    Rigidbody* part = st.partOf;
    st.partOf = nullptr;
    if (part) Reconcile(c.gameObject());
    st.space = nullptr;
    if (report) {
        ClearPairsOf(c);
    } else {
        const std::uint32_t id = st.id;
        std::erase_if(m_pairs, [id](std::uint64_t k) {
            return std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xFFFFFFFFu) == id;
        });
        std::erase_if(m_contacts, [id](std::uint64_t k) {
            return std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xFFFFFFFFu) == id;
        });
    }
}

void Space::ForgetCollider(Collider& c) {
    ColliderState& st = *c.m_state;
    if (!st.registered) return;
    std::erase(m_colliders, &c);
    st.registered = false;
    RemoveStandalone(c);
    if (Rigidbody* part = st.partOf) {
        RemoveBodyObject(*part);
        std::erase(part->m_state->parts, &c);
        part->m_state->dirty = true;
    }
    st.partOf = nullptr;
    st.space = nullptr;
    const std::uint32_t id = st.id;
    auto involves = [id](std::uint64_t k) {
        return std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xFFFFFFFFu) == id;
    };
    std::erase_if(m_pairs, involves);
    std::erase_if(m_contacts, involves);
}

void Space::ForgetBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    if (!st.registered) return;
    std::erase(m_bodies, &rb);
    st.registered = false;
    RemoveBodyObject(rb);
    for (Collider* p : st.parts) {
        p->m_state->partOf = nullptr;
        p->m_state->attached = nullptr;
        AddStandalone(*p);
    }
    st.parts.clear();
    for (Collider* c : m_colliders)
        if (c->m_state->attached == &rb) c->m_state->attached = nullptr;
    st.space = nullptr;
}

void Space::AddBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    st.registered = true;
    st.space = this;
    st.layer = rb.gameObject().layer();
    m_bodies.push_back(&rb);
    Reconcile(rb.gameObject());
    RefreshSubtree(rb.gameObject());
}

void Space::RemoveBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    if (!st.registered) return;
    std::erase(m_bodies, &rb);
    st.registered = false;
    RemoveBodyObject(rb);
    for (Collider* p : st.parts) p->m_state->partOf = nullptr;
    st.parts.clear();
    Reconcile(rb.gameObject());
    RefreshSubtree(rb.gameObject());
    st.space = nullptr;
}

void Space::Reconcile(GameObject& obj) {
    Rigidbody* rb = nullptr;
    std::vector<Collider*> cols;
    for (const auto& comp : obj.components()) {
        if (auto* r = dynamic_cast<Rigidbody*>(comp.get());
            r && r->m_state->registered && r->m_state->space == this)
            rb = r;
        if (auto* c = dynamic_cast<Collider*>(comp.get());
            c && c->m_state->registered && c->m_state->space == this)
            cols.push_back(c);
    }
    // Tear down first so no Bullet object refers to a shape being rebuilt.
    if (rb) RemoveBodyObject(*rb);
    for (Collider* c : cols) {
        RemoveStandalone(*c);
        c->m_state->partOf = nullptr;
        c->m_state->childIndex = -1;
    }
    if (rb) {
        rb->m_state->parts.clear();
        for (Collider* c : cols)
            if (!c->isTrigger()) {
                c->m_state->partOf = rb;
                rb->m_state->parts.push_back(c);
            }
    }
    for (Collider* c : cols) {
        ResolveAttachment(*c);
        BuildShape(*c);
    }
    for (Collider* c : cols)
        if (!c->m_state->partOf) AddStandalone(*c);
    if (rb) BuildBody(*rb);
}

void Space::RefreshSubtree(GameObject& root) {
    std::vector<GameObject*> stack(root.children().begin(), root.children().end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& comp : o->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->m_state->registered || c->m_state->space != this || c->m_state->partOf)
                continue;
            Rigidbody* before = c->m_state->attached;
            ResolveAttachment(*c);
            if (before != c->m_state->attached && c->m_state->inWorld) {
                RemoveStandalone(*c);
                AddStandalone(*c);
            }
        }
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
}

void Space::ResolveAttachment(Collider& c) {
    ColliderState& st = *c.m_state;
    st.cachedParent = c.gameObject().parent();
    st.attached = nullptr;
    for (GameObject* o = &c.gameObject(); o && !st.attached; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get());
                r && r->m_state->registered && r->m_state->space == this) {
                st.attached = r;
                break;
            }
}

// ---- shapes and objects ----------------------------------------------------

void Space::BuildShape(Collider& c) {
    ColliderState& st = *c.m_state;
    st.shape.reset();
    st.meshInterface.reset();
    const glm::vec3 s = glm::abs(c.transform().lossyScale());
    st.builtScale = c.transform().lossyScale();
    constexpr float kMin = 1e-3f;
    switch (c.shape()) {
        case ColliderShape::Box: {
            glm::vec3 half = static_cast<BoxCollider&>(c).size() * 0.5f * s;
            if (m_planar) half.z = 0.5f;
            half = glm::max(glm::abs(half), glm::vec3(kMin));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin would hollow out thin walls.
            box->setMargin(std::min(box->getMargin(), 0.5f * std::min({half.x, half.y, half.z})));
            st.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            const float k = m_planar ? MaxAbs(s.x, s.y) : std::max(MaxAbs(s.x, s.y), s.z);
            st.shape = std::make_unique<btSphereShape>(
                std::max(kMin, static_cast<SphereCollider&>(c).radius() * k));
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction(), 0, 2);
            const float h = cap.height() * s[axis];
            float other = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis && !(m_planar && i == 2)) other = std::max(other, s[i]);
            const float r = std::max(kMin, cap.radius() * other);
            const float cyl = std::max(0.0f, h - 2 * r);
            if (axis == 0)
                st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 2)
                st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                st.shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ColliderShape::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(c);
            const glm::vec3 sc = st.builtScale;
            st.meshVerts.clear();
            for (const glm::vec3& v : mesh.vertices()) {
                st.meshVerts.push_back(v.x * sc.x);
                st.meshVerts.push_back(v.y * sc.y);
                st.meshVerts.push_back(m_planar ? 0.0f : v.z * sc.z);
            }
            st.meshIndices.assign(mesh.indices().begin(), mesh.indices().end());
            const bool dynamicPart = st.partOf && !st.partOf->isKinematic();
            if (mesh.vertices().empty() ||
                (!mesh.convex() && !dynamicPart && mesh.indices().empty())) {
                st.shape = std::make_unique<btCompoundShape>();  // nothing to collide with
            } else if (mesh.convex() || dynamicPart || m_planar) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (size_t i = 0; i + 2 < st.meshVerts.size(); i += 3)
                    hull->addPoint(
                        btVector3(st.meshVerts[i], st.meshVerts[i + 1], st.meshVerts[i + 2]),
                        false);
                hull->recalcLocalAabb();
                st.shape = std::move(hull);
            } else {
                st.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                    int(st.meshIndices.size() / 3), st.meshIndices.data(), int(3 * sizeof(int)),
                    int(st.meshVerts.size() / 3), st.meshVerts.data(), int(3 * sizeof(btScalar)));
                st.shape =
                    std::make_unique<btBvhTriangleMeshShape>(st.meshInterface.get(), true, true);
            }
            break;
        }
    }
}

void Space::UpdateMesh(Collider& c) {
    ColliderState& st = *c.m_state;
    auto& mesh = static_cast<MeshCollider&>(c);
    if (!st.registered) return;
    if (!st.shape || st.shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE ||
        st.meshVerts.size() != mesh.vertices().size() * 3) {
        Reconcile(c.gameObject());
        return;
    }
    const glm::vec3 sc = st.builtScale;
    btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        const glm::vec3 v = mesh.vertices()[i] * sc;
        st.meshVerts[3 * i] = v.x;
        st.meshVerts[3 * i + 1] = v.y;
        st.meshVerts[3 * i + 2] = v.z;
        lo.setMin(ToBt(v));
        hi.setMax(ToBt(v));
    }
    const btVector3 pad(0.01f, 0.01f, 0.01f);
    static_cast<btBvhTriangleMeshShape*>(st.shape.get())->refitTree(lo - pad, hi + pad);
    if (st.inWorld) {
        m_world->updateSingleAabb(st.object.get());
        // Cached contacts describe the old surface.
        m_broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
            st.object->getBroadphaseHandle(), m_dispatcher.get());
    } else if (st.partOf && st.partOf->m_state->inWorld) {
        Reconcile(c.gameObject());
    }
}

btTransform Space::ColliderPose(const Collider& c) const {
    const Transform& t = c.transform();
    const glm::quat rot = t.rotation();
    glm::vec3 p = t.position() + rot * (c.center() * t.lossyScale());
    btTransform out;
    if (m_planar) {
        out.setOrigin(btVector3(p.x, p.y, 0));
        out.setRotation(ToBt(PlanarRotation(rot)));
    } else {
        out.setOrigin(ToBt(p));
        out.setRotation(ToBt(rot));
    }
    return out;
}

btTransform Space::BodyPose(const Rigidbody& rb) const {
    const Transform& t = rb.transform();
    btTransform out;
    out.setOrigin(ToBt(Project(t.position())));
    out.setRotation(ToBt(m_planar ? PlanarRotation(t.rotation()) : t.rotation()));
    return out;
}

void Space::AddStandalone(Collider& c) {
    ColliderState& st = *c.m_state;
    if (st.inWorld) return;
    if (!st.object) st.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *st.object;
    st.link = Link{&c, nullptr};
    o.setUserPointer(&st.link);
    o.setCollisionShape(st.shape.get());
    int flags = 0;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |=
        st.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.forceActivationState(st.attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    const btTransform pose = ColliderPose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    st.lastPos = c.transform().position();
    st.lastRot = c.transform().rotation();
    st.poseKnown = true;
    m_world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.inWorld = true;
}

void Space::RemoveStandalone(Collider& c) {
    ColliderState& st = *c.m_state;
    if (!st.inWorld) return;
    m_world->removeCollisionObject(st.object.get());
    st.inWorld = false;
}

void Space::BuildBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    const bool kinematic = rb.isKinematic();
    btCollisionShape* shape = nullptr;
    if (st.parts.empty()) {
        if (!st.empty) st.empty = std::make_unique<btCompoundShape>();
        shape = st.empty.get();
    } else if (st.parts.size() == 1 && st.parts[0]->center() == glm::vec3(0)) {
        shape = st.parts[0]->m_state->shape.get();
        st.parts[0]->m_state->childIndex = 0;
    } else {
        st.compound = std::make_unique<btCompoundShape>();
        const glm::vec3 scale = rb.transform().lossyScale();
        for (size_t i = 0; i < st.parts.size(); ++i) {
            btTransform local;
            local.setIdentity();
            local.setOrigin(ToBt(Project(st.parts[i]->center() * scale)));
            st.compound->addChildShape(local, st.parts[i]->m_state->shape.get());
            st.parts[i]->m_state->childIndex = int(i);
        }
        shape = st.compound.get();
    }
    const float mass = kinematic ? 0.0f : std::max(rb.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic && !st.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    st.friction = st.parts.empty() ? 0.5f : st.parts[0]->friction();
    info.m_friction = st.friction;
    info.m_restitution = st.parts.empty() ? 0.0f : st.parts[0]->bounciness();
    info.m_linearDamping = 1.0f - std::exp(-std::max(0.0f, rb.drag()));
    info.m_angularDamping = 1.0f - std::exp(-std::max(0.0f, rb.angularDrag()));
    st.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *st.body;
    st.link = Link{nullptr, &rb};
    b.setUserPointer(&st.link);
    if (kinematic)
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.forceActivationState(DISABLE_DEACTIVATION);
    const btTransform pose = BodyPose(rb);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    st.lastPos = rb.transform().position();
    st.lastRot = rb.transform().rotation();
    st.builtScale = rb.transform().lossyScale();
    const std::uint32_t k = rb.constraints();
    btVector3 lin(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                  k & kFreezePositionZ ? 0 : 1);
    btVector3 ang(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                  k & kFreezeRotationZ ? 0 : 1);
    if (m_planar) {
        lin.setZ(0);
        ang.setX(0);
        ang.setY(0);
    }
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    if (!kinematic) {
        b.setLinearVelocity(ToBt(st.velocity) * lin);
        b.setAngularVelocity(ToBt(st.angularVelocity) * ang);
        if (!st.parts.empty()) {
            // Fast small bodies sweep a sphere embedded in the shape instead of
            // stepping through thin walls. The sphere sits at the body's origin, so
            // its radius is the origin's distance to the shape's box.
            btVector3 lo, hi;
            btTransform id;
            id.setIdentity();
            shape->getAabb(id, lo, hi);
            float r = std::min({-lo.x(), -lo.y(), hi.x(), hi.y()});
            if (!m_planar) r = std::min({r, -lo.z(), hi.z()});
            if (r > 0.01f) {
                b.setCcdMotionThreshold(r);
                b.setCcdSweptSphereRadius(r * 0.9f);
            }
        }
    }
    m_world->addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.inWorld = true;
}

void Space::RemoveBodyObject(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    if (!st.inWorld) return;
    if (!rb.isKinematic()) {
        st.velocity = ToGlm(st.body->getLinearVelocity());
        st.angularVelocity = ToGlm(st.body->getAngularVelocity());
    } else {
        st.velocity = st.angularVelocity = glm::vec3(0);
    }
    m_world->removeRigidBody(st.body.get());
    st.body.reset();
    st.compound.reset();
    st.inWorld = false;
}

// ---- stepping --------------------------------------------------------------

void Space::SyncStandalone(Collider& c) {
    ColliderState& st = *c.m_state;
    const Transform& t = c.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    if (st.poseKnown && pos == st.lastPos && rot == st.lastRot) return;
    const btTransform pose = ColliderPose(c);
    st.object->setWorldTransform(pose);
    if (!st.attached) st.object->setInterpolationWorldTransform(pose);
    m_world->updateSingleAabb(st.object.get());
    st.lastPos = pos;
    st.lastRot = rot;
    st.poseKnown = true;
}

void Space::SyncTransforms() {
    for (Collider* c : m_colliders)
        if (c->m_state->inWorld) SyncStandalone(*c);
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        if (!st.inWorld) continue;
        const glm::vec3 pos = rb->transform().position();
        const glm::quat rot = rb->transform().rotation();
        if (pos == st.lastPos && rot == st.lastRot) continue;
        const btTransform pose = BodyPose(*rb);
        st.body->setWorldTransform(pose);
        st.body->setInterpolationWorldTransform(pose);
        m_world->updateSingleAabb(st.body.get());
        st.lastPos = pos;
        st.lastRot = rot;
    }
}

void Space::PreStep(float dt) {
    // Structural changes the components cannot see: layer, parent, scale.
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        Collider& c = *m_colliders[i];
        ColliderState& st = *c.m_state;
        GameObject& obj = c.gameObject();
        const bool layerChanged = obj.layer() != st.layer;
        st.layer = obj.layer();
        if (obj.transform().lossyScale() != st.builtScale) {
            Reconcile(obj);
        } else if (obj.parent() != st.cachedParent && !st.partOf) {
            ResolveAttachment(c);
            RemoveStandalone(c);
            AddStandalone(c);
        } else if (layerChanged && st.inWorld) {
            RemoveStandalone(c);  // re-adding refilters its pairs
            AddStandalone(c);
        }
        if (st.inWorld) SyncStandalone(c);
    }
    const btVector3 g = m_world->getGravity();
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody& rb = *m_bodies[i];
        BodyState& st = *rb.m_state;
        GameObject& obj = rb.gameObject();
        if (st.dirty || obj.layer() != st.layer || obj.transform().lossyScale() != st.builtScale) {
            st.dirty = false;
            st.layer = obj.layer();
            Reconcile(obj);
        }
        if (!st.inWorld) continue;
        btRigidBody& b = *st.body;
        Transform& t = rb.transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        const bool teleported = pos != st.lastPos || rot != st.lastRot;
        if (teleported) {
            const btTransform pose = BodyPose(rb);
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
        }
        st.moved = false;
        if (rb.isKinematic()) {
            if (st.hasMove || st.hasRotMove) {
                btTransform target = b.getWorldTransform();
                if (st.hasMove) target.setOrigin(ToBt(Project(st.moveTarget)));
                if (st.hasRotMove)
                    target.setRotation(
                        ToBt(m_planar ? PlanarRotation(st.rotTarget) : st.rotTarget));
                // The interpolation pose stays behind so Bullet derives the push velocity.
                b.setWorldTransform(target);
                if (st.hasMove)
                    t.SetPosition(m_planar ? glm::vec3(st.moveTarget.x, st.moveTarget.y, pos.z)
                                           : st.moveTarget);
                if (st.hasRotMove) t.SetRotation(st.rotTarget);
                st.lastPos = t.position();
                st.lastRot = t.rotation();
            } else if (teleported) {
                st.lastPos = pos;
                st.lastRot = rot;
            }
        } else {
            if (teleported) {
                st.lastPos = pos;
                st.lastRot = rot;
            }
            b.setGravity(rb.useGravity() ? g : btVector3(0, 0, 0));
            btVector3 v = b.getLinearVelocity() + ToBt(st.pendingDv) * b.getLinearFactor();
            if (st.hasRotMove) {
                btTransform pose = b.getWorldTransform();
                pose.setRotation(ToBt(m_planar ? PlanarRotation(st.rotTarget) : st.rotTarget));
                b.setWorldTransform(pose);
                b.setInterpolationWorldTransform(pose);
            }
            if (st.hasMove) {
                const btVector3 from = b.getWorldTransform().getOrigin();
                const btVector3 vm =
                    (ToBt(Project(st.moveTarget)) - from) / dt * b.getLinearFactor();
                st.preMoveVelocity = ToGlm(v);
                st.injected = ToGlm(vm);
                st.moved = true;
                v += vm;
                // Friction would eat into the walk; it comes back after the step.
                b.setFriction(0);
            }
            b.setLinearVelocity(v);
        }
        st.hasMove = st.hasRotMove = false;
        st.pendingDv = glm::vec3(0);
    }
}

void Space::ClampMoveVelocities() {
    // A move is not momentum: take the injected velocity back out, and do not let
    // the contact that stopped the move bounce the body off the wall.
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        if (!st.moved || !st.inWorld) continue;
        st.body->setLinearVelocity(st.body->getLinearVelocity() - ToBt(st.injected));
        st.body->setFriction(st.friction);
    }
    const int n = m_dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const Link& l0 = LinkOf(m->getBody0());
        const Link& l1 = LinkOf(m->getBody1());
        if (IsTrigger(l0) || IsTrigger(l1)) continue;
        for (int side = 0; side < 2; ++side) {
            Rigidbody* rb = side == 0 ? l0.body : l1.body;
            if (!rb || !rb->m_state->moved) continue;
            BodyState& st = *rb->m_state;
            btVector3 v = st.body->getLinearVelocity();
            const btVector3 v0 = ToBt(st.preMoveVelocity);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > 0.02f) continue;
                const btVector3 normal = side == 0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                const float excess = v.dot(normal) - std::max(0.0f, v0.dot(normal));
                if (excess > 0) v -= normal * excess;
            }
            st.body->setLinearVelocity(v);
        }
    }
}

void Space::PostStep(float) {
    ClampMoveVelocities();
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        st.moved = false;
        if (!st.inWorld || rb->isKinematic()) continue;
        Transform& t = rb->transform();
        const btTransform& pose = st.body->getWorldTransform();
        if (m_planar) {
            const glm::vec3 p = ToGlm(pose.getOrigin());
            t.SetPosition(glm::vec3(p.x, p.y, t.position().z));
            const glm::quat old = t.rotation();
            const float delta = PlanarAngle(ToGlm(pose.getRotation())) - PlanarAngle(old);
            if (delta != 0) t.SetRotation(glm::angleAxis(delta, glm::vec3(0, 0, 1)) * old);
        } else {
            t.SetPosition(ToGlm(pose.getOrigin()));
            t.SetRotation(ToGlm(pose.getRotation()));
        }
        st.lastPos = t.position();
        st.lastRot = t.rotation();
    }
    // Colliders carried by bodies follow them before triggers are evaluated.
    for (Collider* c : m_colliders)
        if (c->m_state->inWorld && c->m_state->attached) SyncStandalone(*c);
}

void Space::Step(float dt) {
    if (dt <= 0) return;
    if (m_colliders.empty() && m_bodies.empty() && m_pairs.empty() && m_contacts.empty()) return;
    PreStep(dt);
    m_mode = Mode::Solids;
    m_world->stepSimulation(dt, 0, dt);
    PostStep(dt);
    m_world->updateAabbs();
    m_world->computeOverlappingPairs();

    std::vector<std::uint64_t> now;
    FindTriggerPairs(now);
    std::vector<std::uint64_t> exits, enters;
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(),
                        std::back_inserter(enters));
    m_pairs = std::move(now);
    for (std::uint64_t k : exits) ReportPair(k, false);
    for (std::uint64_t k : enters) ReportPair(k, true);
    if (ContactReceiver::liveCount() > 0) {
        DispatchStay();
        UpdateContacts();
    } else {
        m_contacts.clear();
        m_contactInfo.clear();
    }
}

const std::vector<std::pair<Component*, ContactReceiver*>>& Space::ReceiversOf(Collider& c) {
    ColliderState& st = *c.m_state;
    GameObject* objs[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = st.attached; rb && &rb->gameObject() != objs[0])
        objs[1] = &rb->gameObject();
    bool fresh = st.receiversKnown;
    for (int k = 0; k < 2 && fresh; ++k) {
        const size_t n = objs[k] ? objs[k]->components().size() : 0;
        const Component* last = n ? objs[k]->components().back().get() : nullptr;
        fresh = objs[k] == st.seenObject[k] && n == st.seenCount[k] && last == st.seenLast[k];
    }
    if (fresh) return st.receivers;
    st.receivers.clear();
    for (int k = 0; k < 2; ++k) {
        const size_t n = objs[k] ? objs[k]->components().size() : 0;
        st.seenObject[k] = objs[k];
        st.seenCount[k] = n;
        st.seenLast[k] = n ? objs[k]->components().back().get() : nullptr;
        for (size_t i = 0; i < n; ++i) {
            Component* comp = objs[k]->components()[i].get();
            if (auto* r = dynamic_cast<ContactReceiver*>(comp)) st.receivers.emplace_back(comp, r);
        }
    }
    st.receiversKnown = true;
    return st.receivers;
}

void Space::DispatchStay() {
    const std::vector<std::uint64_t> pairs = m_pairs;
    for (std::uint64_t key : pairs) {
        const std::uint32_t ids[2] = {std::uint32_t(key >> 32), std::uint32_t(key & 0xFFFFFFFFu)};
        for (int side = 0; side < 2; ++side) {
            Collider* self = ColliderById(ids[side]);
            if (!self || !self->m_state->registered) continue;
            const auto receivers = ReceiversOf(*self);  // copy: callbacks may add components
            for (const auto& [comp, recv] : receivers) {
                Collider* other = ColliderById(ids[1 - side]);
                if (!other || !ColliderById(ids[side])) break;
                if (!comp->destroyed()) recv->OnTriggerStay(*other);
            }
        }
    }
}

void Space::UpdateContacts() {
    std::vector<std::uint64_t> now;
    std::unordered_map<std::uint64_t, ContactInfo> info;
    const int n = m_dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (IsTrigger(LinkOf(m->getBody0())) || IsTrigger(LinkOf(m->getBody1()))) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0.01f) continue;
            Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
            Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::uint64_t key = PairKey(c0->m_state->id, c1->m_state->id);
            if (info.count(key)) continue;
            info[key] = ContactInfo{c0->m_state->id, ToGlm(pt.getPositionWorldOnB()),
                                    ToGlm(pt.m_normalWorldOnB)};
            now.push_back(key);
        }
    }
    std::sort(now.begin(), now.end());
    std::vector<std::uint64_t> exits, enters;
    std::set_difference(m_contacts.begin(), m_contacts.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_contacts.begin(), m_contacts.end(),
                        std::back_inserter(enters));
    auto previous = std::move(m_contactInfo);
    m_contacts = std::move(now);
    m_contactInfo = std::move(info);
    for (std::uint64_t k : exits) ReportContact(k, previous[k], false);
    for (std::uint64_t k : enters) {
        if (!std::binary_search(m_contacts.begin(), m_contacts.end(), k)) continue;
        ReportContact(k, m_contactInfo[k], true);
    }
}

void Space::ReportContact(std::uint64_t key, const ContactInfo& info, bool enter) {
    const std::uint32_t ids[2] = {std::uint32_t(key >> 32), std::uint32_t(key & 0xFFFFFFFFu)};
    for (int side = 0; side < 2; ++side) {
        Collider* self = ColliderById(ids[side]);
        if (!self) continue;
        const auto receivers = ReceiversOf(*self);
        for (const auto& [comp, recv] : receivers) {
            Collider* other = ColliderById(ids[1 - side]);
            if (!other || !ColliderById(ids[side])) break;
            if (comp->destroyed()) continue;
            Collision c{other, other->attachedRigidbody(), info.point,
                        ids[side] == info.firstId ? info.normal : -info.normal};
            if (enter)
                recv->OnCollisionEnter(c);
            else
                recv->OnCollisionExit(c);
        }
    }
}

void Space::FindTriggerPairs(std::vector<std::uint64_t>& out) {
    btBroadphasePairArray& pairs = m_world->getPairCache()->getOverlappingPairArray();
    btManifoldArray manifolds;
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!IsTrigger(LinkOf(a)) && !IsTrigger(LinkOf(b))) continue;
        if (!ShouldPair(a, b)) continue;
        // Spheres, capsules and boxes on their own: an exact overlap test is enough.
        const btCollisionShape* sa = a->getCollisionShape();
        const btCollisionShape* sb = b->getCollisionShape();
        Prim pa, pb;
        bool overlap = false;
        if (Describe(sa, a->getWorldTransform(), pa) && Describe(sb, b->getWorldTransform(), pb) &&
            QuickOverlap(pa, pb, overlap)) {
            if (overlap) {
                Collider* c0 = Resolve(a, -1);
                Collider* c1 = Resolve(b, -1);
                if (c0 && c1 && c0 != c1) out.push_back(PairKey(c0->m_state->id, c1->m_state->id));
            }
            continue;
        }
        m_mode = Mode::Triggers;
        NearCallback(pair, *m_dispatcher, m_world->getDispatchInfo());
        m_mode = Mode::Solids;
        if (!pair.m_algorithm) continue;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold* man = manifolds[m];
            for (int j = 0; j < man->getNumContacts(); ++j) {
                const btManifoldPoint& pt = man->getContactPoint(j);
                if (pt.getDistance() > 0) continue;
                Collider* c0 = Resolve(man->getBody0(), pt.m_index0);
                Collider* c1 = Resolve(man->getBody1(), pt.m_index1);
                if (c0 && c1 && c0 != c1) out.push_back(PairKey(c0->m_state->id, c1->m_state->id));
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

namespace {
// Every component of the collider's object and of its body's object hears it;
// disabled components too, so they can re-enable themselves on contact.
void Deliver(const Space& s, std::uint32_t selfId, std::uint32_t otherId, bool enter) {
    Collider* self = s.ColliderById(selfId);
    if (!self) return;
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();
    for (GameObject* o : objects) {
        if (!o) continue;
        for (size_t i = 0;; ++i) {
            // A callback may have destroyed either side (and with it `o`).
            Collider* other = s.ColliderById(otherId);
            if (!other || !s.ColliderById(selfId)) return;
            if (i >= o->components().size()) break;
            Component* comp = o->components()[i].get();
            if (comp->destroyed()) continue;
            if (enter)
                comp->OnTriggerEnter(*other);
            else
                comp->OnTriggerExit(*other);
        }
    }
}
}  // namespace

void Space::ReportPair(std::uint64_t key, bool enter) {
    const auto lo = std::uint32_t(key >> 32);
    const auto hi = std::uint32_t(key & 0xFFFFFFFFu);
    // A pair dropped by an earlier callback of this step does not enter any more.
    if (enter && !std::binary_search(m_pairs.begin(), m_pairs.end(), key)) return;
    Deliver(*this, lo, hi, enter);
    if (enter && !std::binary_search(m_pairs.begin(), m_pairs.end(), key)) return;
    Deliver(*this, hi, lo, enter);
}

void Space::ClearPairsOf(Collider& c) {
    const std::uint32_t id = c.m_state->id;
    std::vector<std::uint64_t> gone;
    std::erase_if(m_pairs, [&](std::uint64_t k) {
        if (std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xFFFFFFFFu) == id) {
            gone.push_back(k);
            return true;
        }
        return false;
    });
    for (std::uint64_t k : gone) ReportPair(k, false);
    std::vector<std::uint64_t> touching;
    std::erase_if(m_contacts, [&](std::uint64_t k) {
        if (std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xFFFFFFFFu) == id) {
            touching.push_back(k);
            return true;
        }
        return false;
    });
    for (std::uint64_t k : touching) {
        const ContactInfo info = m_contactInfo[k];
        m_contactInfo.erase(k);
        ReportContact(k, info, false);
    }
}

std::vector<Collider*> Space::PartnersOf(const Collider& c) const {
    std::vector<Collider*> out;
    const std::uint32_t id = c.m_state->id;
    for (std::uint64_t k : m_pairs) {
        const auto lo = std::uint32_t(k >> 32);
        const auto hi = std::uint32_t(k & 0xFFFFFFFFu);
        if (lo == id || hi == id)
            if (Collider* o = ColliderById(lo == id ? hi : lo)) out.push_back(o);
    }
    return out;
}

// ---- queries -----------------------------------------------------------------

namespace {
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& f, const btVector3& t, LayerMask m, bool trig)
        : ClosestRayResultCallback(f, t), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    LayerMask mask;
    bool triggers;
    int child = -1;
};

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

struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const Space& s, const btCollisionObject* self, LayerMask m, bool trig)
        : space(s), query(self), mask(m), triggers(trig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != query && Passes(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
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
    h.normal = ToGlm(normal.fuzzyZero() ? normal : normal.normalized());
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c ? c->attachedRigidbody() : nullptr;
    return h;
}
}  // namespace

namespace {
// Ray against a sphere or an oriented box in closed form; false when the shape
// needs Bullet's general ray test. A ray starting inside a shape does not hit it.
bool QuickRay(const Prim& p, const btVector3& from, const btVector3& to, bool& hit, float& fraction,
              btVector3& normal) {
    hit = false;
    if (p.kind == Prim::Round) {
        if (p.p0 != p.p1) return false;  // capsules: general case
        const btVector3 d = to - from, f = from - p.p0;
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
    const btVector3 lf = p.pose.invXform(from), lt = p.pose.invXform(to), d = lt - lf;
    float tmin = 0, tmax = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = p.half[i];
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

struct RayWalk : btBroadphaseRayCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    RayWalk(const btVector3& f, const btVector3& t, LayerMask m, bool trig, bool every)
        : from(f), to(t), mask(m), triggers(trig), all(every) {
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
            AllRay cb(from, to, kAllLayers, true);
            btCollisionWorld::rayTestSingleInternal(a, b, &wrap, cb);
            for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
                Add({obj, cb.children[size_t(i)], cb.m_hitFractions[i], cb.m_hitNormalWorld[i]});
        } else {
            ClosestRay cb(from, to, kAllLayers, true);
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
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> Space::SphereCast(const glm::vec3& from, const glm::vec3& to,
                                            float radius, LayerMask mask, bool triggers) const {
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
    return MakeHit(c, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                   cb.m_closestHitFraction * glm::length(to - from));
}

std::vector<Collider*> Space::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                            bool triggers) const {
    btSphereShape sphere(std::max(radius, 1e-3f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(center));
    probe.setWorldTransform(t);
    Overlaps cb(*this, &probe, mask, triggers);
    const_cast<btDiscreteDynamicsWorld&>(*m_world).contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace engine::physics_detail
