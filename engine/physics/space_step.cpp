// Space: the per-step order (poses in, solver, poses out, reports).

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_space.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitives.h"

namespace engine::physics_detail {

// Pushes one collider's pose into its Bullet object and refreshes its AABB. The comparison is
// exact, and poseKnown false forces a push even when the numbers happen to match.
void Space::SyncStandalone(Collider& c) {
    ColliderState& st = *c.m_state;
    const Transform& t = c.transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    if (st.poseKnown && pos == st.lastPos && rot == st.lastRot) return;
    const btTransform pose = ColliderPose(c);
    st.object->setWorldTransform(pose);
    // An attached collider keeps its old interpolation pose; a free one has both poses jump
    // together.
    if (!st.attached) st.object->setInterpolationWorldTransform(pose);
    m_world->updateSingleAabb(st.object.get());
    st.lastPos = pos;
    st.lastRot = rot;
    st.poseKnown = true;
}

// Carries transform edits into Bullet without stepping. Recording lastPos and lastRot here means
// PreStep will not treat the same edit as a teleport again.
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

// Applies structural changes first, then turns the queued moves, rotations and velocity changes
// into Bullet poses and velocities. Every request is consumed by one step.
void Space::PreStep(float dt) {
    // Structural changes the components cannot see: layer, parent, scale.
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        Collider& c = *m_colliders[i];
        ColliderState& st = *c.m_state;
        GameObject& obj = c.gameObject();
        // Most colliders of a scene never move: one stamp of the transform chain tells.
        const std::uint64_t stamp = obj.transform().chainStamp();
        // A collider in the world whose pose was never pushed must not take this shortcut, since
        // SyncStandalone below is what places it.
        if (st.stampKnown && stamp == st.stamp && obj.layer() == st.layer &&
            obj.parent() == st.cachedParent && (st.poseKnown || !st.inWorld))
            continue;
        st.stamp = stamp;
        st.stampKnown = true;
        const bool layerChanged = obj.layer() != st.layer;
        st.layer = obj.layer();
        // One branch at most runs: a scale change rebuilds through Reconcile, a new parent
        // re-resolves the attachment, and a layer change alone only re-adds the object.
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
            // Cleared before Reconcile, so a flag raised during the rebuild survives until the
            // next step.
            st.dirty = false;
            st.layer = obj.layer();
            Reconcile(obj);
        }
        if (!st.inWorld) continue;
        btRigidBody& b = *st.body;
        Transform& t = rb.transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        // A difference from the last synced pose means something other than the solver wrote the
        // transform.
        const bool teleported = pos != st.lastPos || rot != st.lastRot;
        if (teleported) {
            const btTransform pose = BodyPose(rb);
            b.setWorldTransform(pose);
            // Both poses jump together, so Bullet does not read the teleport as motion.
            b.setInterpolationWorldTransform(pose);
        }
        st.moved = false;
        if (rb.isKinematic()) {
            if (st.hasMove || st.hasRotMove) {
                // Starting from the current pose lets a move without a rotation keep its
                // orientation, and the reverse.
                btTransform target = b.getWorldTransform();
                if (st.hasMove) target.setOrigin(ToBt(Project(st.moveTarget)));
                if (st.hasRotMove)
                    target.setRotation(
                        ToBt(m_planar ? PlanarRotation(st.rotTarget) : st.rotTarget));
                // The interpolation pose stays behind so Bullet derives the push velocity.
                b.setWorldTransform(target);
                // In planar mode the body gets the projected target, while the transform keeps its
                // own z and takes the full requested rotation.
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
            // Set on each step so a change of useGravity takes effect, and so ClampMoveVelocities
            // reads zero gravity for a body that has it off.
            b.setGravity(rb.useGravity() ? g : btVector3(0, 0, 0));
            // The linear factor filters the change: an axis with factor 0 takes none of it.
            btVector3 v = b.getLinearVelocity() + ToBt(st.pendingDv) * b.getLinearFactor();
            if (st.hasRotMove) {
                btTransform pose = b.getWorldTransform();
                pose.setRotation(ToBt(m_planar ? PlanarRotation(st.rotTarget) : st.rotTarget));
                b.setWorldTransform(pose);
                b.setInterpolationWorldTransform(pose);
            }
            if (st.hasMove) {
                const btVector3 from = b.getWorldTransform().getOrigin();
                // The move becomes the velocity that covers the distance in one step: 0.1 units
                // with dt 0.02 gives 5 units per second. Contacts can then stop it, which setting
                // the pose would not allow.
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
        // Kinematic bodies drop pendingDv here unused. Bodies outside the world left the loop
        // earlier and keep their requests.
        st.hasMove = st.hasRotMove = false;
        st.pendingDv = glm::vec3(0);
    }
}

// Works in three passes over bodies moved this step: restore the earlier velocity, remove what
// heads into contacts, then apply ground friction. It relies on the moved flags, so it must run
// before PostStep clears them.
void Space::ClampMoveVelocities(float dt) {
    // A move is not momentum: the body keeps the velocity it had before the move (plus
    // gravity), not what the solver made of the move. Subtracting the injected velocity
    // from the solved one instead leaves the part a contact absorbed as a lasting
    // velocity against the move; a body pressed into a wall then kept exactly minus its
    // next move and stood still for good.
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        if (!st.moved || !st.inWorld) continue;
        // The restored velocity predates the step, so the step's gravity is added again: -9.8 with
        // dt 0.02 gives -0.196.
        const btVector3 fall = st.body->getGravity() * dt * st.body->getLinearFactor();
        st.body->setLinearVelocity(ToBt(st.preMoveVelocity) + fall);
        st.body->setFriction(st.friction);
        // -1 marks "no ground found yet"; the last pass skips bodies whose value is still zero or
        // less.
        st.groundFriction = -1;
    }
    const btVector3 g = m_world->getGravity();
    const btVector3 up = g.fuzzyZero() ? btVector3(0, 1, 0) : -g.normalized();
    const int n = m_dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        // Bullet also keeps manifolds for pairs whose bounds overlap without touching.
        if (m->getNumContacts() == 0) continue;
        const Link& l0 = LinkOf(m->getBody0());
        const Link& l1 = LinkOf(m->getBody1());
        if (IsTrigger(l0) || IsTrigger(l1)) continue;
        // Both bodies of a pair may have moved, so each side is handled with its own normal.
        for (int side = 0; side < 2; ++side) {
            Rigidbody* rb = side == 0 ? l0.body : l1.body;
            if (!rb || !rb->m_state->moved) continue;
            BodyState& st = *rb->m_state;
            const btCollisionObject* other = side == 0 ? m->getBody1() : m->getBody0();
            btVector3 v = st.body->getLinearVelocity();
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Manifolds can hold points that are still apart; a gap above 0.02 does not count
                // as contact.
                if (pt.getDistance() > 0.02f) continue;
                // The normal points out of the other object: what heads into it stops.
                const btVector3 normal = side == 0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                const float into = v.dot(normal);
                // With v (3, -1, 0) on a floor normal (0, 1, 0), into is -1 and v becomes (3, 0,
                // 0). Each further point works on the already trimmed v.
                if (into < 0) v -= normal * into;
                // A dot product of 0.5 is 60 degrees, so anything less steep counts as ground.
                if (normal.dot(up) > 0.5f) {
                    st.groundNormal = normal;
                    st.groundFriction =
                        std::max(st.groundFriction, st.friction * other->getFriction());
                }
            }
            st.body->setLinearVelocity(v);
        }
    }
    // Friction was off for the move; what is left over (a push, a bump) still
    // slides to a stop on the ground as it would with friction on.
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        if (!st.moved || !st.inWorld || st.groundFriction <= 0) continue;
        btVector3 v = st.body->getLinearVelocity();
        // Only the part along the ground is slowed; the part along the normal is put back
        // unchanged.
        const btVector3 vn = st.groundNormal * v.dot(st.groundNormal);
        btVector3 vt = v - vn;
        const float len = vt.length();
        if (len <= 0) continue;
        // Friction takes at most mu * g * dt: 0.5 * 9.8 * 0.02 is 0.098, so a slide of 1 drops to
        // 0.902 and one of 0.05 stops instead of reversing.
        const float slow = st.groundFriction * g.length() * dt;
        vt *= std::max(0.0f, len - slow) / len;
        st.body->setLinearVelocity(vn + vt);
    }
}

void Space::PostStep(float dt) {
    ClampMoveVelocities(dt);
    for (Rigidbody* rb : m_bodies) {
        BodyState& st = *rb->m_state;
        st.moved = false;
        // A kinematic body's transform is its source of truth, so nothing is copied back.
        if (!st.inWorld || rb->isKinematic()) continue;
        Transform& t = rb->transform();
        const btTransform& pose = st.body->getWorldTransform();
        if (m_planar) {
            const glm::vec3 p = ToGlm(pose.getOrigin());
            t.SetPosition(glm::vec3(p.x, p.y, t.position().z));
            const glm::quat old = t.rotation();
            // Only the change of angle about z is applied on top of the old rotation, so tilt
            // about other axes survives. A body at 30 degrees over a transform at 20 turns it by
            // 10.
            const float delta = PlanarAngle(ToGlm(pose.getRotation())) - PlanarAngle(old);
            if (delta != 0) t.SetRotation(glm::angleAxis(delta, glm::vec3(0, 0, 1)) * old);
        } else {
            t.SetPosition(ToGlm(pose.getOrigin()));
            t.SetRotation(ToGlm(pose.getRotation()));
        }
        // Read back from the transform rather than from Bullet, so rounding inside the transform
        // cannot look like a teleport in the next PreStep.
        st.lastPos = t.position();
        st.lastRot = t.rotation();
    }
    // Colliders carried by bodies follow them before triggers are evaluated.
    for (Collider* c : m_colliders)
        if (c->m_state->inWorld && c->m_state->attached) SyncStandalone(*c);
}

void Space::Step(float dt) {
    // Also keeps PreStep from dividing a move by zero.
    if (dt <= 0) return;
    // Leftover pairs and contacts keep the step alive after the last collider is gone, so their
    // ends can still be processed.
    if (m_colliders.empty() && m_bodies.empty() && m_pairs.empty() && m_contacts.empty()) return;
    PreStep(dt);
    m_mode = Mode::Solids;
    // Zero substeps makes Bullet take one step of exactly dt, matching the dt that PreStep divided
    // by.
    m_world->stepSimulation(dt, 0, dt);
    PostStep(dt);
    // PostStep has just moved the attached colliders, so bounds and pairs are refreshed before the
    // trigger search.
    m_world->updateAabbs();
    m_world->computeOverlappingPairs();

    std::vector<std::uint64_t> now;
    FindTriggerPairs(now);
    std::vector<std::uint64_t> exits, enters;
    // set_difference needs both lists sorted, so FindTriggerPairs must deliver sorted keys. Old
    // {1, 2} and new {2, 3} give exit 1 and enter 3.
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(),
                        std::back_inserter(enters));
    // Stored before reporting; the loops below run over local lists, exits first.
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

}  // namespace engine::physics_detail
