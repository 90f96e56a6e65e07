/*
 * Ties a game object to the view system, works out which actor drives it and passes RPCs in both
 * directions. A view gets its identity either in Awake, from a pending instantiation, or from
 * SetSceneViewId; both configure it first and register it afterwards. Outgoing calls go through
 * the system's client, and incoming ones end in DeliverRpc. Without a view system the queries
 * answer 0 or false.
 */
#include "net/view/network_view.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "net/view/view_system.h"

namespace net {

// If nothing is pending, the view keeps id 0 and Rpc refuses to send until SetSceneViewId has
// given it an id.
void NetworkView::Awake() {
    m_system = ViewSystem::Of(app());
    if (!m_system) return;
    ViewSystem::Pending p;
    if (m_system->TakePending(p)) {
        Configure(p.viewId, p.owner, std::move(p.templateName), std::move(p.data), false);
        m_system->Register(*this);
    }
}

void NetworkView::OnDestroy() {
    if (m_system && m_registered) m_system->Unregister(*this);
}

void NetworkView::Configure(int viewId, int owner, std::string templateName,
                            std::vector<Value> data, bool scene) {
    m_viewId = viewId;
    m_owner = owner;
    m_template = std::move(templateName);
    m_data = std::move(data);
    m_sceneView = scene;
}

void NetworkView::SetSceneViewId(int viewId) {
    // An id of 1000 would already belong to actor 1 by OwnerOf, so scene ids stay below
    // kIdsPerActor.
    if (viewId <= 0 || viewId >= kIdsPerActor) {
        engine::log::Error("scene view id {} on '{}' is outside 1..{}", viewId, gameObject().name(),
                           kIdsPerActor - 1);
        return;
    }
    if (m_registered) {
        engine::log::Error("view {} on '{}' already has its id", m_viewId, gameObject().name());
        return;
    }
    if (!m_system) m_system = ViewSystem::Of(app());
    Configure(viewId, 0, {}, {}, true);
    if (m_system) m_system->Register(*this);
}

// Inside a room the owner controls the object while it has a seat, even an inactive one; once the
// seat is gone, control falls to the master client. Outside a room the owner, or else the last
// known master, stands in.
int NetworkView::ControllerActor() const {
    if (!m_system) return 0;
    const Client& c = m_system->m_client;
    if (c.OfflineMode()) return c.LocalActor();
    const Room* room = c.CurrentRoom();
    if (!room) return m_owner != 0 ? m_owner : m_system->m_lastMaster;
    if (m_owner != 0 && room->GetPlayer(m_owner)) return m_owner;
    return room->masterClientId;
}

bool NetworkView::IsMine() const {
    if (!m_system) return false;
    int local =
        m_system->m_client.InRoom() ? m_system->m_client.LocalActor() : m_system->m_localActor;
    // Actor 0 means nobody, so an unknown local actor never matches a controller of 0.
    return local != 0 && ControllerActor() == local;
}

bool NetworkView::IsOwnerInactive() const {
    if (!m_system || m_owner == 0) return false;
    const Room* room = m_system->m_client.CurrentRoom();
    const Player* p = room ? room->GetPlayer(m_owner) : nullptr;
    return p && p->isInactive;
}

// Adding an observer twice has no effect, which keeps its state from being streamed twice. Only
// the pointer is kept, so call StopObserving before the observer is destroyed.
void NetworkView::Observe(StreamObserver& observer) {
    if (std::find(m_observed.begin(), m_observed.end(), &observer) == m_observed.end())
        m_observed.push_back(&observer);
}

void NetworkView::StopObserving(StreamObserver& observer) { std::erase(m_observed, &observer); }

void NetworkView::SetSendRate(float perSecond) {
    m_sendRate = std::clamp(perSecond, 0.1f, 60.0f);
    m_lastSlot = -1;
}

bool NetworkView::Rpc(const std::string& method, RpcTarget target, std::vector<Value> args) {
    if (!m_system || m_viewId == 0) {
        engine::log::Error("RPC '{}' on '{}': the object has no networked view id", method,
                           gameObject().name());
        return false;
    }
    return m_system->m_client.Rpc(m_viewId, method, target, std::move(args));
}

// A typed method wins over the hook, and the hook over SendMessage. Handlers may trigger another
// delivery on this view, so the outer call's info is saved and put back at the end; info is a
// local and must not stay in m_current.
void NetworkView::DeliverRpc(const std::string& method, const RpcArgs& args, int sender) {
    RpcInfo info{sender, this};
    const RpcInfo* outer = m_current;
    m_current = &info;
    if (auto it = m_rpcs.find(method); it != m_rpcs.end()) {
        auto fn = it->second;  // the handler may register or remove methods
        fn(args, info);
    } else if (m_hook) {
        // Copied because the hook may replace itself while it runs.
        auto hook = m_hook;
        if (!hook(method, args, info))
            engine::log::Error("RPC '{}' on view {} ('{}') was not handled", method, m_viewId,
                               gameObject().name());
    } else {
        gameObject().SendMessage(method, std::any(args));
    }
    m_current = outer;
}

}  // namespace net
