// Space: trigger pairs and solid contacts, and reporting them to components.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_space.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitives.h"

namespace engine::physics_detail {

// Lists the contact receivers on the collider's own object and, if different, on its body's
// object. The list is cached in the collider's state and rebuilt when the check below finds a
// change. The reference points into that cache, so callers that run callbacks copy the list first:
// a callback can lead to a rebuild.
const std::vector<std::pair<Component*, ContactReceiver*>>& Space::ReceiversOf(Collider& c) {
    ColliderState& st = *c.m_state;
    GameObject* objs[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = st.attached; rb && &rb->gameObject() != objs[0])
        objs[1] = &rb->gameObject();
    bool fresh = st.receiversKnown;
    for (int k = 0; k < 2 && fresh; ++k) {
        // Comparing the object, its component count and its last component with the values of the
        // last build avoids a dynamic_cast per component on every call.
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
            // The component is stored beside its receiver interface so that callers can ask
            // whether it has been destroyed.
            if (auto* r = dynamic_cast<ContactReceiver*>(comp)) st.receivers.emplace_back(comp, r);
        }
    }
    st.receiversKnown = true;
    return st.receivers;
}

void Space::DispatchStay() {
    // Callbacks may change m_pairs, for instance through ClearPairsOf, so the loop runs over a
    // copy.
    const std::vector<std::uint64_t> pairs = m_pairs;
    for (std::uint64_t key : pairs) {
        // A key packs two collider ids, one in the upper and one in the lower 32 bits.
        const std::uint32_t ids[2] = {std::uint32_t(key >> 32), std::uint32_t(key & 0xFFFFFFFFu)};
        for (int side = 0; side < 2; ++side) {
            Collider* self = ColliderById(ids[side]);
            if (!self || !self->m_state->registered) continue;
            const auto receivers = ReceiversOf(*self);  // copy: callbacks may add components
            for (const auto& [comp, recv] : receivers) {
                // Both ids are looked up again before each callback, since the one before may have
                // removed either collider. The break comes before comp is touched, as it may be
                // gone too.
                Collider* other = ColliderById(ids[1 - side]);
                if (!other || !ColliderById(ids[side])) break;
                if (!comp->destroyed()) recv->OnTriggerStay(*other);
            }
        }
    }
}

// Gathers the solid pairs touching now, compares them with those of the previous call and reports
// the differences as exits and enters.
void Space::UpdateContacts() {
    std::vector<std::uint64_t> now;
    std::unordered_map<std::uint64_t, ContactInfo> info;
    const int n = m_dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        // Bullet can keep a manifold for a pair that has no contact points at the moment.
        if (m->getNumContacts() == 0) continue;
        if (IsTrigger(LinkOf(m->getBody0())) || IsTrigger(LinkOf(m->getBody1()))) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A gap of up to 0.01 still counts as contact here, unlike for triggers, where the
            // limit is 0.
            if (pt.getDistance() > 0.01f) continue;
            Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
            Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::uint64_t key = PairKey(c0->m_state->id, c1->m_state->id);
            // The first usable point stands for the whole pair, which also keeps duplicate keys
            // out of now.
            if (info.count(key)) continue;
            // Bullet's normal on B points towards body 0. The id of that side is stored so that
            // ReportContact can flip the normal for the other one.
            info[key] = ContactInfo{c0->m_state->id, ToGlm(pt.getPositionWorldOnB()),
                                    ToGlm(pt.m_normalWorldOnB)};
            now.push_back(key);
        }
    }
    // set_difference and the binary searches need sorted keys. With previous contacts {1, 2} and
    // current ones {2, 3}, exits is {1} and enters is {3}.
    std::sort(now.begin(), now.end());
    std::vector<std::uint64_t> exits, enters;
    std::set_difference(m_contacts.begin(), m_contacts.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_contacts.begin(), m_contacts.end(),
                        std::back_inserter(enters));
    // The new state is in place before any callback runs, so callbacks act on current contacts;
    // the old details are kept for the exits.
    auto previous = std::move(m_contactInfo);
    m_contacts = std::move(now);
    m_contactInfo = std::move(info);
    for (std::uint64_t k : exits) ReportContact(k, previous[k], false);
    for (std::uint64_t k : enters) {
        // An earlier callback may have taken this contact out of m_contacts, in which case its
        // enter is not reported.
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

// Fills out with the sorted, unique keys of overlapping pairs in which at least one side is a
// trigger.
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
        // If both shapes reduce to a Prim, the quick answer is final either way and the narrow
        // phase is not run for this pair.
        if (Describe(sa, a->getWorldTransform(), pa) && Describe(sb, b->getWorldTransform(), pb) &&
            QuickOverlap(pa, pb, overlap)) {
            if (overlap) {
                Collider* c0 = Resolve(a, -1);
                Collider* c1 = Resolve(b, -1);
                if (c0 && c1 && c0 != c1) out.push_back(PairKey(c0->m_state->id, c1->m_state->id));
            }
            continue;
        }
        // Triggers mode covers this one call, and Solids is put back at once.
        m_mode = Mode::Triggers;
        NearCallback(pair, *m_dispatcher, m_world->getDispatchInfo());
        m_mode = Mode::Solids;
        if (!pair.m_algorithm) continue;
        // getAllContactManifolds appends to the array, so entries of the previous pair must be
        // removed first.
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
    // A pair touching at several points has pushed its key several times; sorting brings equal
    // keys together for unique to drop.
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
        // Runs by index and reads the size anew each round, because a callback may add components
        // and move the vector's storage. Components added on the way are reached as well.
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
    // Checked again because the first side's callbacks may have ended the pair; the second side
    // then gets no enter for it. Exits skip both checks, since ClearPairsOf has already removed
    // the key when it reports one.
    if (enter && !std::binary_search(m_pairs.begin(), m_pairs.end(), key)) return;
    Deliver(*this, hi, lo, enter);
}

// Ends every trigger pair and solid contact of one collider and reports the exits. Keys leave the
// lists before any callback runs, so a nested call does not report them a second time. erase_if
// keeps the remaining keys in order, which the binary searches depend on.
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
        // The details are copied and erased before reporting, because a callback may change the
        // map.
        const ContactInfo info = m_contactInfo[k];
        m_contactInfo.erase(k);
        ReportContact(k, info, false);
    }
}

// Looks at trigger pairs only, not solid contacts. For id 3, a key made of 3 and 7 yields the
// collider with id 7; ids that no longer resolve are left out.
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

}  // namespace engine::physics_detail
