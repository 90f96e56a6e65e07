#pragma once
// Internal to engine/physics: one Bullet world (the 3D one or the planar one)
// and the per-component state kept next to it. Only physics .cpp files include
// this header, so Bullet stays out of the rest of the build.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/contact_receiver.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class GameObject;
class PhysicsWorld;
}  // namespace engine

namespace engine::physics_detail {

/// What a Bullet collision object stands for: a collider of its own, or a body
/// whose solid colliders are its shape.
struct Link {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
};

struct ColliderState {
    std::uint32_t id = 0;
    bool registered = false;  // joined the world (enabled)
    Space* space = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    // Triangle mesh storage, scaled to the object; Bullet reads it in place.
    std::vector<btScalar> meshVerts;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    // Standalone representation (triggers, static colliders, colliders carried by a parent body).
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    Link link;
    Rigidbody* partOf = nullptr;  // the body whose shape includes this collider
    int childIndex = -1;
    Rigidbody* attached = nullptr;
    GameObject* cachedParent = nullptr;
    int layer = 0;
    glm::vec3 builtScale{1};
    glm::vec3 lastPos{0};
    glm::quat lastRot{1, 0, 0, 0};
    bool poseKnown = false;
    // The transform chain's stamp when the step last looked: unchanged, nothing needs a look.
    std::uint64_t stamp = 0;
    bool stampKnown = false;
    // ContactReceivers on its object and its body's object, refreshed when their component lists
    // change.
    std::vector<std::pair<Component*, ContactReceiver*>> receivers;
    GameObject* seenObject[2] = {nullptr, nullptr};
    size_t seenCount[2] = {0, 0};
    const Component* seenLast[2] = {nullptr, nullptr};
    bool receiversKnown = false;
};

/// Where two solid colliders touched (for OnCollisionEnter/Exit).
struct ContactInfo {
    std::uint32_t firstId = 0;  // the collider on the side the normal points to
    glm::vec3 point{0};
    glm::vec3 normal{0};
};

struct BodyState {
    bool registered = false;
    Space* space = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCompoundShape> empty;
    std::vector<Collider*> parts;
    Link link;
    bool inWorld = false;
    bool dirty = false;  // rebuild at the next step
    int layer = 0;
    glm::vec3 lastPos{0};
    glm::quat lastRot{1, 0, 0, 0};
    glm::vec3 builtScale{1};
    // Requests for the next step.
    bool hasMove = false;
    glm::vec3 moveTarget{0};
    bool hasRotMove = false;
    glm::quat rotTarget{1, 0, 0, 0};
    glm::vec3 pendingDv{0};
    // Kept while the body has no Bullet object yet.
    glm::vec3 velocity{0};
    glm::vec3 angularVelocity{0};
    // This step's injected move velocity.
    bool moved = false;
    glm::vec3 injected{0};
    glm::vec3 preMoveVelocity{0};
    float friction = 0.5f;
    // Ground under a moved body this step (friction < 0: none).
    btVector3 groundNormal{0, 1, 0};
    float groundFriction = -1;
};

class Space;

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* cfg, Space& space)
        : btCollisionDispatcher(cfg), m_space(space) {}
    Space& space() const { return m_space; }

private:
    Space& m_space;
};

class Space {
public:
    Space(PhysicsWorld& world, bool planar);
    ~Space();
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    bool planar() const { return m_planar; }
    PhysicsWorld& world() const { return m_owner; }
    btDiscreteDynamicsWorld& bt() { return *m_world; }
    const btDiscreteDynamicsWorld& bt() const { return *m_world; }

    void AddCollider(Collider& c);
    /// Leaves the world; its overlapping pairs report exit now (unless `report` is false).
    void RemoveCollider(Collider& c, bool report = true);
    /// Destructor paths: leave without touching other components.
    void ForgetCollider(Collider& c);
    void ForgetBody(Rigidbody& rb);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// Rebuilds every representation on this object (after any structural change).
    void Reconcile(GameObject& obj);
    /// Rechecks which body carries the colliders below `root`.
    void RefreshSubtree(GameObject& root);
    void UpdateMesh(Collider& c);

    void SyncTransforms();
    void Step(float dt);

    // Queries.
    std::optional<RaycastHit> Raycast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                      bool triggers) const;
    std::vector<RaycastHit> RaycastAll(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                       bool triggers) const;
    std::optional<RaycastHit> SphereCast(const glm::vec3& from, const glm::vec3& to, float radius,
                                         LayerMask mask, bool triggers) const;
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                         bool triggers) const;

    std::vector<Collider*> PartnersOf(const Collider& c) const;
    size_t pairCount() const { return m_pairs.size(); }

    // Pair rules, used by the broadphase filter and the near callback.
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    enum class Mode { Solids, Triggers };
    Mode mode() const { return m_mode; }
    static bool IsTrigger(const Link& l) { return l.collider && l.collider->isTrigger(); }

    Collider* ColliderById(std::uint32_t id) const;
    Collider* Resolve(const btCollisionObject* obj, int childIndex) const;

private:
    void BuildShape(Collider& c);
    void AddStandalone(Collider& c);
    void RemoveStandalone(Collider& c);
    void BuildBody(Rigidbody& rb);
    void RemoveBodyObject(Rigidbody& rb);
    void ClearPairsOf(Collider& c);
    void ResolveAttachment(Collider& c);
    void PreStep(float dt);
    void PostStep(float dt);
    void SyncStandalone(Collider& c);
    void FindTriggerPairs(std::vector<std::uint64_t>& out);
    void ReportPair(std::uint64_t key, bool enter);
    const std::vector<std::pair<Component*, ContactReceiver*>>& ReceiversOf(Collider& c);
    void DispatchStay();
    void UpdateContacts();
    void ReportContact(std::uint64_t key, const ContactInfo& info, bool enter);
    void ClampMoveVelocities(float dt);

    btTransform ColliderPose(const Collider& c) const;
    btTransform BodyPose(const Rigidbody& rb) const;
    glm::vec3 Project(const glm::vec3& p) const { return m_planar ? glm::vec3(p.x, p.y, 0) : p; }

    PhysicsWorld& m_owner;
    bool m_planar;
    Mode m_mode = Mode::Solids;
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::unique_ptr<btOverlapFilterCallback> m_filter;

    std::vector<Collider*> m_colliders;  // registered, in registration order
    std::vector<Rigidbody*> m_bodies;
    std::vector<std::uint64_t> m_pairs;  // sorted trigger pairs (low id << 32 | high id)
    std::vector<std::uint64_t>
        m_contacts;  // sorted touching solid pairs, kept while receivers exist
    std::unordered_map<std::uint64_t, ContactInfo> m_contactInfo;
};

inline const Link& LinkOf(const btCollisionObject* o) {
    return *static_cast<const Link*>(o->getUserPointer());
}
inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}
inline Rigidbody* AttachedOf(const Link& l) {
    return l.body ? l.body : l.collider->physicsState().attached;
}
inline int LayerOf(const Link& l) {
    return l.body ? l.body->physicsState().layer : l.collider->physicsState().layer;
}
/// Whether a query with this mask and trigger choice sees the object.
inline bool Passes(const btCollisionObject* o, LayerMask mask, bool triggers) {
    const Link& l = LinkOf(o);
    if (!(mask & LayerBit(LayerOf(l)))) return false;
    return triggers || !Space::IsTrigger(l);
}
/// The dispatcher's near callback: solid pairs inside the solver step, trigger pairs on request.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// Rotation about z only, taken from a 3D rotation (the planar world's angle).
glm::quat PlanarRotation(const glm::quat& q);
float PlanarAngle(const glm::quat& q);

}  // namespace engine::physics_detail
