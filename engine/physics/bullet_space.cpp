/*
 * Mirrors the engine's colliders and rigidbodies into one Bullet world, either 3D or flattened
 * onto the x/y plane. Structural changes mostly go through Reconcile, which takes an object's
 * Bullet objects down, decides who owns which collider, builds shapes and adds the results back.
 * Solid colliders on a body's own object become that body's shape, while triggers and colliders
 * without a body on their object get a collision object of their own. Each Bullet object points to
 * a Link, from which the pair rules and Resolve find the component again. Bullet holds raw
 * pointers to shapes and links, so an object has to leave the world before its shape is replaced.
 */
#include "engine/physics/bullet_space.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitives.h"

namespace engine::physics_detail {
namespace {

// Bullet asks this when two bounding boxes start to overlap, and a refused pair never enters the
// pair cache. Once installed, it replaces Bullet's own group and mask test.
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

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// Only solid pairs go through Bullet's narrow phase inside the solver step;
// trigger pairs are tested after the bodies have moved (FindTriggerPairs).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    // Bullet hands over just the base dispatcher. The cast holds because the Space constructor
    // installs this callback on its own Dispatcher.
    const Space& s = static_cast<Dispatcher&>(d).space();
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool trigger = Space::IsTrigger(LinkOf(a)) || Space::IsTrigger(LinkOf(b));
    // Each mode handles one kind of pair: Solids drops a pair with a trigger in it, Triggers drops
    // a pair without one.
    if ((s.mode() == Space::Mode::Triggers) != trigger) return;
    // The broadphase filter ran when the pair was cached. Asking again catches layers or kinematic
    // flags that have changed since.
    if (!s.ShouldPair(a, b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

glm::quat PlanarRotation(const glm::quat& q) {
    return glm::angleAxis(PlanarAngle(q), glm::vec3(0, 0, 1));
}

// A quarter turn about z sends the x axis to (0, 1, 0), and atan2(1, 0) gives pi/2. Tilt out of
// the plane is dropped: only the x and y parts of the turned axis count.
float PlanarAngle(const glm::quat& q) {
    // Angle of the rotated x axis in the x/y plane.
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so they
// are created first. The filter has to be set before any object is added, because pairs are
// filtered as they form.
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

// Removal shrinks Bullet's array, so the loop counts down to keep the remaining indices valid.
Space::~Space() {
    // Components are gone before the world; drop whatever is left defensively.
    for (int i = m_world->getNumCollisionObjects() - 1; i >= 0; --i)
        m_world->removeCollisionObject(m_world->getCollisionObjectArray()[i]);
}

Collider* Space::ColliderById(std::uint32_t id) const {
    auto it = m_owner.m_colliderIds.find(id);
    return it == m_owner.m_colliderIds.end() ? nullptr : it->second;
}

// Maps a Bullet hit back to a collider. BuildBody adds compound children in the order of `parts`,
// so child 2 is parts[2]. With a single part the index is ignored, an index out of range falls
// back to the first part, and a body without parts gives null.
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
    // A collider carried by a body counts as that body here, so a trigger on a child object does
    // not pair with its own parent body.
    if (ra && ra == rb) return false;  // parts of one body never touch each other
    if (!m_owner.LayersCollide(LayerOf(la), LayerOf(lb))) return false;
    if (IsTrigger(la) || IsTrigger(lb)) return ra || rb;  // two static volumes never report
    // Solid pairs need at least one non-kinematic body. A collider merely carried by a body has no
    // `body` in its link and counts as immovable, so a kinematic door and a static wall are never
    // paired.
    const bool dynA = la.body && !la.body->isKinematic();
    const bool dynB = lb.body && !lb.body->isKinematic();
    return dynA || dynB;
}

// ---- registration --------------------------------------------------------

void Space::AddCollider(Collider& c) {
    ColliderState& st = *c.m_state;
    // Set before Reconcile, which picks up only components registered in this space.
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
    // Remembered before it is cleared: the body's Bullet shape still includes this collider, so
    // the object must be reconciled. As `registered` is already false, the rebuilt body leaves it
    // out.
    Rigidbody* part = st.partOf;
    st.partOf = nullptr;
    if (part) Reconcile(c.gameObject());
    st.space = nullptr;
    if (report) {
        ClearPairsOf(c);
    } else {
        // Drops the pairs without reporting an exit. A key holds the lower id in its high half, so
        // ids 3 and 7 make 3 << 32 | 7, and both halves must be compared to find id 7.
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
        // The body's Bullet object uses this collider's shape, so it has to go now. The rebuild is
        // left to the `dirty` flag, since Reconcile would walk the object's components, which this
        // path must not touch.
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
        // The former parts stay in the world on their own, with the shapes they already have.
        // `attached` must be null before AddStandalone, which would otherwise make them kinematic
        // instead of static.
        p->m_state->partOf = nullptr;
        p->m_state->attached = nullptr;
        AddStandalone(*p);
    }
    st.parts.clear();
    // Triggers and colliders on child objects can also refer to this body without being parts of
    // it; no pointer to it may remain.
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
    // Reconcile covers the body's own object. Colliders further down may now have this body as
    // their nearest one, which RefreshSubtree settles.
    Reconcile(rb.gameObject());
    RefreshSubtree(rb.gameObject());
}

void Space::RemoveBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    if (!st.registered) return;
    std::erase(m_bodies, &rb);
    st.registered = false;
    // Must happen here: once unregistered, the body is no longer found by Reconcile, which would
    // leave its Bullet object in the world. Being unregistered also lets the colliders attach to a
    // body higher up.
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
        // Triggers stay standalone even on the body's own object, since a body's shape takes part
        // in solid contacts as a whole.
        for (Collider* c : cols)
            if (!c->isTrigger()) {
                c->m_state->partOf = rb;
                rb->m_state->parts.push_back(c);
            }
    }
    // Runs after `partOf` is set, because BuildShape picks a convex hull for a mesh that belongs
    // to a non-kinematic body. The Bullet objects come last, as they need the finished shapes.
    for (Collider* c : cols) {
        ResolveAttachment(*c);
        BuildShape(*c);
    }
    for (Collider* c : cols)
        if (!c->m_state->partOf) AddStandalone(*c);
    if (rb) BuildBody(*rb);
}

void Space::RefreshSubtree(GameObject& root) {
    // Starts below `root`, whose own colliders Reconcile handles.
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
            // AddStandalone chooses static or kinematic flags from `attached`, so a new carrier
            // means adding the object again. The shape is kept.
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
    // Searches from the collider's own object upward, so the nearest registered body wins. Without
    // one, `attached` stays null and the collider is static.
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
    // The shape goes first: a triangle mesh shape points to the interface, which in turn points
    // into the vertex and index vectors.
    st.shape.reset();
    st.meshInterface.reset();
    const glm::vec3 s = glm::abs(c.transform().lossyScale());
    // Keeps the sign that `s` drops, so a negative scale mirrors a mesh while primitives just use
    // its size.
    st.builtScale = c.transform().lossyScale();
    constexpr float kMin = 1e-3f;
    switch (c.shape()) {
        case ColliderShape::Box: {
            glm::vec3 half = static_cast<BoxCollider&>(c).size() * 0.5f * s;
            // In the planar world depth is fixed, so boxes meet whatever their z size.
            if (m_planar) half.z = 0.5f;
            half = glm::max(glm::abs(half), glm::vec3(kMin));
            // The margin is capped at half the smallest half extent: half extents of (1, 1, 0.02)
            // allow at most 0.01.
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin would hollow out thin walls.
            box->setMargin(std::min(box->getMargin(), 0.5f * std::min({half.x, half.y, half.z})));
            st.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5. The planar world leaves z out.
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
            // `height` includes the round caps, while Bullet wants the cylinder between them.
            // Height 2 with radius 0.5 leaves 1; height 0.8 leaves 0, which is a sphere.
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
            // Bullet's triangle mesh shape is meant for objects that forces do not move, so a mesh
            // on a non-kinematic body collides as its convex hull.
            const bool dynamicPart = st.partOf && !st.partOf->isKinematic();
            if (mesh.vertices().empty() ||
                (!mesh.convex() && !dynamicPart && mesh.indices().empty())) {
                st.shape = std::make_unique<btCompoundShape>();  // nothing to collide with
            } else if (mesh.convex() || dynamicPart || m_planar) {
                // Points are added without updating the bounds each time; recalcLocalAabb does
                // that once at the end.
                auto hull = std::make_unique<btConvexHullShape>();
                for (size_t i = 0; i + 2 < st.meshVerts.size(); i += 3)
                    hull->addPoint(
                        btVector3(st.meshVerts[i], st.meshVerts[i + 1], st.meshVerts[i + 2]),
                        false);
                hull->recalcLocalAabb();
                st.shape = std::move(hull);
            } else {
                // Bullet reads both vectors in place, so they must not be resized while this shape
                // lives.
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
    // Refitting works only for a triangle mesh whose vertex count is unchanged: 100 vertices need
    // exactly 300 stored scalars. Hulls, empty meshes and new sizes take the full rebuild.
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
    // Gives flat meshes some thickness: a floor at y = 0 gets bounds from -0.01 to 0.01.
    const btVector3 pad(0.01f, 0.01f, 0.01f);
    static_cast<btBvhTriangleMeshShape*>(st.shape.get())->refitTree(lo - pad, hi + pad);
    if (st.inWorld) {
        // Needed because the world does not refresh the boxes of resting objects by itself.
        m_world->updateSingleAabb(st.object.get());
        // Cached contacts describe the old surface.
        m_broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
            st.object->getBroadphaseHandle(), m_dispatcher.get());
    } else if (st.partOf && st.partOf->m_state->inWorld) {
        // A part has no collision object of its own to refresh, so the whole body is rebuilt
        // around the new surface.
        Reconcile(c.gameObject());
    }
}

btTransform Space::ColliderPose(const Collider& c) const {
    const Transform& t = c.transform();
    const glm::quat rot = t.rotation();
    // The centre is scaled, then rotated, then added. At position (10, 0, 0), with centre (1, 0,
    // 0), scale 2 and a quarter turn about z, the result is (10, 2, 0).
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
    // Collider centres are left out here; BuildBody puts them into the compound's child
    // transforms, so the body's origin stays at the transform's position.
    out.setOrigin(ToBt(Project(t.position())));
    out.setRotation(ToBt(m_planar ? PlanarRotation(t.rotation()) : t.rotation()));
    return out;
}

void Space::AddStandalone(Collider& c) {
    ColliderState& st = *c.m_state;
    if (st.inWorld) return;
    if (!st.object) st.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *st.object;
    // Lives in the collider's state because Bullet stores just its address.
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
    // The collision object itself is kept, so AddStandalone can reuse it.
    if (!st.inWorld) return;
    m_world->removeCollisionObject(st.object.get());
    st.inWorld = false;
}

void Space::BuildBody(Rigidbody& rb) {
    BodyState& st = *rb.m_state;
    const bool kinematic = rb.isKinematic();
    btCollisionShape* shape = nullptr;
    if (st.parts.empty()) {
        // A body without solid colliders still needs a shape to exist in Bullet; an empty compound
        // lets it move and touch nothing.
        if (!st.empty) st.empty = std::make_unique<btCompoundShape>();
        shape = st.empty.get();
    } else if (st.parts.size() == 1 && st.parts[0]->center() == glm::vec3(0)) {
        // A lone centred collider is used directly. An offset centre or a second part needs a
        // compound to hold the offsets.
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
    // Bullet takes zero mass to mean immovable, so a non-kinematic body gets at least a tiny mass.
    const float mass = kinematic ? 0.0f : std::max(rb.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic && !st.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    st.friction = st.parts.empty() ? 0.5f : st.parts[0]->friction();
    info.m_friction = st.friction;
    info.m_restitution = st.parts.empty() ? 0.0f : st.parts[0]->bounciness();
    // Bullet scales velocity by (1 - damping)^dt, so this form yields exp(-drag * dt). Drag 1
    // gives a damping of about 0.63 and leaves about 61% of the speed after half a second.
    info.m_linearDamping = 1.0f - std::exp(-std::max(0.0f, rb.drag()));
    info.m_angularDamping = 1.0f - std::exp(-std::max(0.0f, rb.angularDrag()));
    st.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *st.body;
    st.link = Link{nullptr, &rb};
    b.setUserPointer(&st.link);
    if (kinematic)
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Must be set before addRigidBody, which otherwise gives the body the world's gravity.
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
    // Planar bodies may slide in x and y and turn about z, whatever their own constraints allow.
    if (m_planar) {
        lin.setZ(0);
        ang.setX(0);
        ang.setY(0);
    }
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    if (!kinematic) {
        // Restores what RemoveBodyObject saved, so a rebuild does not stop a moving body. The
        // factors clear motion along frozen axes.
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
            // For a centred box with half extents (0.5, 1, 0.3), r is 0.3 in 3D and 0.5 in the
            // planar world. If the origin lies outside the shape's box, r is negative and sweeping
            // stays off.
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
        // Saved for the next BuildBody, since the Bullet body that holds the velocities is
        // destroyed below.
        st.velocity = ToGlm(st.body->getLinearVelocity());
        st.angularVelocity = ToGlm(st.body->getAngularVelocity());
    } else {
        st.velocity = st.angularVelocity = glm::vec3(0);
    }
    m_world->removeRigidBody(st.body.get());
    // Goes before the compound, which it may be using as its shape.
    st.body.reset();
    st.compound.reset();
    st.inWorld = false;
}

}  // namespace engine::physics_detail
