/*
 * Keeps the map from view id to NetworkView in step with the room and carries traffic between the
 * client and those views. A local Instantiate builds the object first and then announces it; an
 * arriving one goes through the same Build, which registers the view. RPCs and stream states are
 * routed by looking the id up in that map, and WriteStreams gathers the states of the views
 * controlled here into batches. While a scene load is pending, RPCs from others, instantiations
 * and destructions queue in m_held, and OnSceneLoaded replays them in arrival order. Local removal
 * goes through DestroyLocal, which frees the id before the object dies.
 */
#include "net/view/view_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "net/client/client_system.h"
#include "net/protocol/stream_batch.h"

namespace net {

namespace {
bool Contains(const std::vector<int32_t>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

ViewSystem::ViewSystem(engine::App& app, Client& client) : m_app(app), m_client(client) {
    m_client.AddCallbackTarget(this);
    m_client.SetRpcHandler(this);
    // Messages that arrive while a scene load is pending wait for the new scene:
    // objects created before it would die with the old one.
    m_client.SetSceneLoader(
        [this](int index) {
            // Only a scene the App has starts the hold. OnSceneLoaded is what ends it, so holding
            // for an index that cannot load would leave arrivals queued.
            if (m_app.HasScene(index)) m_holdForScene = true;
            m_app.LoadScene(index);
        },
        [this] { return m_app.activeScene(); });
}

ViewSystem::~ViewSystem() {
    // The App tears its systems down in the order they were added, so the
    // client may already be gone: leave it alone (it calls nobody while dying).
    for (auto& [id, v] : m_views) {
        // Views can outlive the system; their pointer to it would dangle otherwise.
        v->m_system = nullptr;
        v->m_registered = false;
    }
}

// Calling this again returns the system already installed. The ClientSystem has to exist first,
// because the ViewSystem keeps a reference to its client.
ViewSystem& ViewSystem::Install(engine::App& app) {
    if (ViewSystem* v = Of(app)) return *v;
    ClientSystem* cs = app.GetSystem<ClientSystem>();
    if (!cs) cs = &app.AddSystem<ClientSystem>(app);
    return app.AddSystem<ViewSystem>(app, cs->client());
}

// --- registry ------------------------------------------------------------------

void ViewSystem::Register(NetworkView& view) {
    // emplace leaves an existing entry alone, so the first view with an id keeps it and a later
    // one stays unregistered. Registering the same view twice is harmless.
    auto [it, inserted] = m_views.emplace(view.ViewId(), &view);
    if (!inserted && it->second != &view) {
        engine::log::Error("view id {} of '{}' is already used by '{}'; the view stays offline",
                           view.ViewId(), view.gameObject().name(),
                           it->second->gameObject().name());
        return;
    }
    view.m_system = this;
    view.m_registered = true;
}

void ViewSystem::Unregister(NetworkView& view) {
    auto it = m_views.find(view.ViewId());
    // The pointer is compared as well as the id: a duplicate that was refused by Register must not
    // remove the view that holds the id.
    if (it != m_views.end() && it->second == &view) m_views.erase(it);
    view.m_registered = false;
}

// Hands the configuration out once. View id 0 marks the slot as empty, so a second view in the
// same template gets false and cannot take the same id.
bool ViewSystem::TakePending(Pending& out) {
    if (m_pending.viewId == 0) return false;
    out = std::move(m_pending);
    m_pending = Pending{};
    return true;
}

NetworkView* ViewSystem::Find(int viewId) const {
    auto it = m_views.find(viewId);
    return it == m_views.end() ? nullptr : it->second;
}

std::vector<NetworkView*> ViewSystem::Views() const {
    std::vector<NetworkView*> out;
    for (const auto& [id, v] : m_views) out.push_back(v);
    return out;
}

size_t ViewSystem::InstantiatedCount() const {
    size_t n = 0;
    for (const auto& [id, v] : m_views) n += v->IsSceneView() ? 0 : 1;
    return n;
}

// Returns the lowest free id in the owner's block, or 0 when the block is full. Counting starts at
// 1, which keeps 0 free as the "no view" value even for owner 0, the room. With ids 1 and 2 taken,
// the next room object gets 3.
int ViewSystem::AllocateViewId(int owner) const {
    const Room* room = m_client.CurrentRoom();
    for (int n = 1; n < NetworkView::kIdsPerActor; ++n) {
        int id = owner * NetworkView::kIdsPerActor + n;
        if (m_views.count(id)) continue;
        if (room && Contains(room->objectViews, id)) continue;  // arriving with the buffer
        return id;
    }
    return 0;
}

// --- instantiation and destruction -------------------------------------------------

engine::GameObject* ViewSystem::Build(const InstantiateCall& call, int owner) {
    // Set before the template is built, because the NetworkView collects its id and owner from
    // here during its Awake.
    m_pending = Pending{call.viewId, owner, call.templateName, call.data};
    glm::vec3 pos(call.position[0], call.position[1], call.position[2]);
    glm::quat rot(call.rotation[0], call.rotation[1], call.rotation[2], call.rotation[3]);
    // A quaternion of length zero cannot be normalized; it becomes the identity.
    if (glm::length(rot) < 1e-6f) rot = glm::quat(1, 0, 0, 0);
    engine::GameObject* obj =
        engine::Templates::Instantiate(m_app, call.templateName, pos, glm::normalize(rot));
    Pending unused;
    TakePending(unused);  // nobody took it when the template has no view (or an inactive one)
    if (!obj) return nullptr;
    NetworkView* view = obj->GetComponent<NetworkView>();
    if (!view) view = &obj->AddComponent<NetworkView>();
    // Reached when the view was just added here or did not register itself while the template was
    // built. Configure comes before Register, which files the view under its ViewId.
    if (!view->m_registered) {
        view->m_system = this;
        view->Configure(call.viewId, owner, call.templateName, call.data, false);
        Register(*view);
    }
    return obj;
}

engine::GameObject* ViewSystem::Instantiate(const std::string& name, const glm::vec3& position,
                                            const glm::quat& rotation, std::vector<Value> data,
                                            bool roomObject) {
    if (!m_client.InRoom()) {
        engine::log::Error("cannot instantiate '{}' over the network: not in a room", name);
        return nullptr;
    }
    if (!engine::Templates::Has(name)) {
        engine::log::Error("cannot instantiate '{}': no such template", name);
        return nullptr;
    }
    if (roomObject && !m_client.IsMasterClient()) {
        engine::log::Error(
            "cannot instantiate room object '{}': only the master client creates them", name);
        return nullptr;
    }
    // Owner 0 stands for the room, so room objects take their ids from block 0 whichever client is
    // master.
    int owner = roomObject ? 0 : m_client.LocalActor();
    int id = AllocateViewId(owner);
    if (id == 0) {
        engine::log::Error("cannot instantiate '{}': actor {} has no free view id", name, owner);
        return nullptr;
    }
    InstantiateCall call;
    call.sender = m_client.LocalActor();
    call.viewId = id;
    call.templateName = name;
    call.position = {position.x, position.y, position.z};
    // The order is w, x, y, z, the same as Build reads back.
    call.rotation = {rotation.w, rotation.x, rotation.y, rotation.z};
    call.roomObject = roomObject;
    call.data = std::move(data);
    // The object is built here before anything is sent, so a template that fails to build is not
    // announced to the room. If the room later refuses the id, OnInstantiateRefused removes the
    // object again.
    engine::GameObject* obj = Build(call, owner);
    if (obj) m_client.Instantiate(call);
    return obj;
}

// Unregistering at once frees the id for immediate reuse: OnInstantiate may build a new object
// under the same id right after this call.
void ViewSystem::DestroyLocal(NetworkView& view) {
    if (view.m_registered) Unregister(view);
    m_app.Destroy(view.gameObject());
}

// Collects first and destroys afterwards, since DestroyLocal erases from m_views and would
// invalidate the iterator of the loop.
void ViewSystem::DestroyLocalWhere(const std::function<bool(const NetworkView&)>& pred) {
    std::vector<NetworkView*> doomed;
    for (const auto& [id, v] : m_views)
        if (pred(*v)) doomed.push_back(v);
    for (NetworkView* v : doomed) DestroyLocal(*v);
}

bool ViewSystem::Destroy(NetworkView& view) {
    if (view.IsSceneView()) {
        engine::log::Error("scene view {} is not destroyed over the network", view.ViewId());
        return false;
    }
    // Owner 0 is the room and does not count as this client, so a room object needs the master
    // client or offline mode.
    bool owner = view.OwnerActor() != 0 && view.OwnerActor() == m_client.LocalActor();
    if (!owner && !m_client.IsMasterClient() && !m_client.OfflineMode()) {
        engine::log::Warn("view {} belongs to actor {}: only it or the master client destroys it",
                          view.ViewId(), view.OwnerActor());
        return false;
    }
    if (m_client.InRoom()) m_client.DestroyObject(view.ViewId());
    DestroyLocal(view);
    return true;
}

bool ViewSystem::Destroy(engine::GameObject& obj) {
    if (NetworkView* v = obj.GetComponent<NetworkView>()) return Destroy(*v);
    engine::log::Error("'{}' has no networked view to destroy", obj.name());
    return false;
}

// Allowed for the actor itself or the master client. The local copies go at once, without waiting
// for an answer from the room.
bool ViewSystem::DestroyPlayerObjects(int actor) {
    if (actor != m_client.LocalActor() && !m_client.IsMasterClient()) {
        engine::log::Warn("only the master client destroys the objects of actor {}", actor);
        return false;
    }
    if (m_client.InRoom()) m_client.DestroyPlayerObjects(actor);
    DestroyLocalWhere(
        [&](const NetworkView& v) { return !v.IsSceneView() && v.OwnerActor() == actor; });
    return true;
}

bool ViewSystem::DestroyAll() {
    if (!m_client.IsMasterClient()) {
        engine::log::Warn("only the master client destroys every object");
        return false;
    }
    m_client.DestroyAllObjects();
    DestroyLocalWhere([](const NetworkView& v) { return !v.IsSceneView(); });
    return true;
}

// Does nothing while in a room. Clearing the room name makes the next OnJoinedRoom treat whatever
// it joins as a new room.
void ViewSystem::DropStaleObjects() {
    if (m_client.InRoom()) return;
    DestroyLocalWhere([](const NetworkView& v) { return !v.IsSceneView(); });
    m_roomName.clear();
    m_localActor = 0;
}

// --- arriving traffic ------------------------------------------------------------------

void ViewSystem::OnRpc(const RpcCall& call) {
    // Local runs happen at once; arrivals wait while a scene is loading.
    if (Holding() && call.sender != m_client.LocalActor()) {
        // The call is captured by value because the reference may not outlive this function. The
        // replay enters OnRpc again and looks the view up then, so an instantiation queued earlier
        // has already created it.
        m_held.push_back([this, call] { OnRpc(call); });
        return;
    }
    NetworkView* v = Find(call.viewId);
    if (!v) {
        engine::log::Warn("RPC '{}' for unknown view {} dropped", call.method, call.viewId);
        return;
    }
    v->DeliverRpc(call.method, call.args, call.sender);
}

void ViewSystem::OnStreamEntry(const StreamEntry& e) {
    if (Holding()) return;  // a state is worth nothing by the time the scene is up
    NetworkView* v = Find(e.viewId);
    // The controlling client's own state is never overwritten by the stream.
    if (!v || v->IsMine() || v->m_observed.empty()) return;
    // Serial order: an older state never replaces a newer one. A jump of more
    // than 5 s backwards is a clock correction or a long gap, not reordering.
    auto back = int16_t(uint16_t(e.stamp - v->m_lastStamp));
    // The 16-bit difference survives wraparound: from stamp 65530 to stamp 4 it is 10, so the
    // state is taken. From 100 to 90 it is -10 and the state is dropped, as is a repeat of the
    // same stamp, which gives 0.
    if (v->m_hasStamp && back <= 0 && back > -500) return;
    v->m_hasStamp = true;
    v->m_lastStamp = e.stamp;
    int64_t now = m_client.ServerTimeMs();
    // Rebuilds the full server time from the 16-bit stamp. If now is 70000 stamp units, its low 16
    // bits are 4464; a stamp of 4460 gives an age of 4 units, which is subtracted from now. A
    // stamp slightly ahead of this clock gives a negative age and a time just after now.
    auto age = int16_t(uint16_t(uint16_t(now / kStreamStampMs) - e.stamp));
    StreamInfo info{e.sender, now - int64_t(age) * kStreamStampMs, e.stamp};
    // All observers share one reader, so each must consume exactly the bytes its counterpart
    // wrote, and the observers must be in the same order on both sides. After a failure the
    // position is meaningless for the rest, so the loop stops; observers before it have already
    // taken their part.
    StreamReader reader(e.data);
    for (StreamObserver* o : v->m_observed) {
        if (!o->OnReadStream(reader, info) || reader.Failed()) {
            engine::log::Warn("stream state of view {} from actor {} does not decode; dropped",
                              e.viewId, e.sender);
            return;
        }
    }
    if (onStreamApplied) onStreamApplied(*v, info);
}

void ViewSystem::OnInstantiate(const InstantiateCall& call) {
    if (Holding()) {
        m_held.push_back([this, call] { OnInstantiate(call); });
        return;
    }
    // For a player's object the owner follows from the id's block; the sender is not consulted.
    int owner = call.roomObject ? 0 : NetworkView::OwnerOf(call.viewId);
    if (NetworkView* existing = Find(call.viewId)) {
        if (!existing->IsSceneView() && existing->TemplateName() == call.templateName) {
            // Our copy survived a dropped connection: keep it and its state.
            existing->m_owner = owner;
            existing->m_data = call.data;
            return;
        }
        // The id is held by something else. It has to leave the registry first, or Register would
        // refuse the view that Build creates.
        DestroyLocal(*existing);
    }
    if (!Build(call, owner))
        engine::log::Error("instantiation of '{}' (view {}) from actor {} failed",
                           call.templateName, call.viewId, call.sender);
}

void ViewSystem::OnDestroyObjects(const DestroyCall& call) {
    if (Holding()) {
        m_held.push_back([this, call] { OnDestroyObjects(call); });
        return;
    }
    // The fields are tested in order of reach: all, then a single view, then an actor. Scene views
    // are spared in each case, and an id that is not registered is ignored.
    if (call.all) {
        DestroyLocalWhere([](const NetworkView& v) { return !v.IsSceneView(); });
    } else if (call.viewId != 0) {
        if (NetworkView* v = Find(call.viewId); v && !v->IsSceneView()) DestroyLocal(*v);
    } else if (call.actor != 0) {
        DestroyLocalWhere(
            [&](const NetworkView& v) { return !v.IsSceneView() && v.OwnerActor() == call.actor; });
    }
}

void ViewSystem::OnInstantiateRefused(int viewId, const std::string& why) {
    NetworkView* v = Find(viewId);
    if (!v || v->IsSceneView()) return;
    engine::log::Error("the room refused object '{}' (view {}): {}; removed here",
                       v->TemplateName(), viewId, why);
    DestroyLocal(*v);
}

// --- room life -----------------------------------------------------------------------

void ViewSystem::OnConnectedToMaster() { DropStaleObjects(); }

void ViewSystem::OnJoinedRoom() {
    const Room* room = m_client.CurrentRoom();
    if (!room) return;
    // The name kept from before a lost connection tells a rejoin from a new room. After a leave it
    // is empty, so every instantiated object still here goes.
    if (room->name != m_roomName) {
        DestroyLocalWhere([](const NetworkView& v) { return !v.IsSceneView(); });
    } else {
        // Back in the same room: copies of objects destroyed meanwhile go; the
        // others stay and meet their instantiation again in the buffer.
        DestroyLocalWhere([&](const NetworkView& v) {
            return !v.IsSceneView() && !Contains(room->objectViews, v.ViewId());
        });
    }
    m_roomName = room->name;
    m_localActor = m_client.LocalActor();
    m_lastMaster = room->masterClientId;
    // Stream state starts over for the views that stay: the first arriving stamp is accepted
    // whatever its value, and the first write falls in a new slot and finds no earlier state to
    // match.
    for (auto& [id, v] : m_views) {
        v->m_hasStamp = false;
        v->m_lastSlot = -1;
        v->m_lastSent.clear();
    }
}

void ViewSystem::OnLeftRoom() {
    DestroyLocalWhere([](const NetworkView& v) { return !v.IsSceneView(); });
    m_roomName.clear();
    m_localActor = 0;
}

void ViewSystem::OnSceneUnloading(int) {
    if (!m_client.InRoom() || m_client.OfflineMode()) return;
    const int me = m_client.LocalActor();
    const bool master = m_client.IsMasterClient();
    for (const auto& [id, v] : m_views) {
        if (v->IsSceneView()) continue;
        const int owner = v->OwnerActor();
        // Only objects this client answers for are announced: its own, and the room's when it is
        // master. Other members handle theirs.
        if (!(owner != 0 && owner == me) && !(owner == 0 && master)) continue;
        const engine::GameObject* root = &v->gameObject();
        while (root->parent()) root = root->parent();
        // What counts is the scene of the topmost parent. An object under a persistent root
        // survives the load, so it stays in the room too.
        if (root->scene() == engine::kPersistentScene) continue;
        m_client.DestroyObject(id);
    }
}

void ViewSystem::OnSceneLoaded(int) {
    if (!m_holdForScene) return;
    // The hold ends before the replay, or each call would queue itself again. The queue is moved
    // to a local first: if a replayed call starts another load, the remaining ones go back into
    // m_held in order without disturbing this loop.
    m_holdForScene = false;
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& f : held) f();
}

// --- streams ---------------------------------------------------------------------------

void ViewSystem::OnAfterLateUpdate() { WriteStreams(); }

void ViewSystem::WriteStreams() {
    if (!m_client.InRoom() || m_client.OfflineMode()) return;
    const int64_t now = m_client.ServerTimeMs();
    // Sends fall on ticks of the server clock, timed to arrive on the tick, so
    // the server finds every member's state of a tick together and sends one batch.
    const int64_t arrival = now + m_client.Ping() / 2;
    Bytes batch;
    for (auto& [id, v] : m_views) {
        if (v->m_observed.empty() || !v->isActiveAndEnabled() || !v->IsMine()) continue;
        // A rate of 10 gives 100 ms. Rates above 1000 would round down to 0, so the lower bound
        // prevents a division by zero below.
        auto interval = std::max<int64_t>(1, int64_t(1000.0f / v->m_sendRate));
        // With an interval of 100 ms, arrivals at 1234 and 1290 both fall in slot 12 and only the
        // first writes; 1301 opens slot 13. Since slots come from the shared clock, views with the
        // same rate write in step.
        int64_t slot = arrival / interval;
        if (slot == v->m_lastSlot) continue;
        // Marked before the checks below, so an oversized or unchanged state is serialised once
        // per slot and not in every frame.
        v->m_lastSlot = slot;
        Bytes data;
        StreamWriter w(data);
        for (StreamObserver* o : v->m_observed) o->OnWriteStream(w);
        if (data.size() > kMaxStreamEntryBytes) {
            engine::log::Error("view {} writes {} bytes of state, more than {}; not sent", id,
                               data.size(), kMaxStreamEntryBytes);
            continue;
        }
        // An unchanged state goes out twice more (against loss), then once per refresh.
        if (data == v->m_lastSent) {
            // A change is sent with m_repeats at 0, the next two slots raise it to 1 and 2, and
            // after that the state is skipped until refreshSeconds have passed since the last
            // send.
            if (v->m_repeats >= 2 && float(now - v->m_lastSentMs) < v->refreshSeconds * 1000.0f)
                continue;
            ++v->m_repeats;
        } else {
            v->m_repeats = 0;
        }
        StreamEntry e;
        e.viewId = id;
        // Must use the same unit and the same 16-bit truncation as OnStreamEntry, which turns the
        // stamp back into a time.
        e.stamp = uint16_t(now / kStreamStampMs);
        e.data = data;
        AppendStreamEntry(batch, e);
        v->m_lastSent = std::move(data);
        v->m_lastSentMs = now;
        if (onStreamWritten) onStreamWritten(*v, now);
        // Tested after appending, so a batch may pass 1000 bytes by part of its last entry: 990
        // bytes plus an entry of 40 go out as 1030. An entry is not split between batches.
        if (batch.size() > 1000) {
            m_client.SendStreamBatch(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) m_client.SendStreamBatch(batch);
}

}  // namespace net
