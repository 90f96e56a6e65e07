/*
 * Keeps a tree of objects and raises component callbacks as parts of it switch on or off. An
 * object is active in the hierarchy only if its own flag is set and its parent is active too.
 * SetActive and SetParent both recompute this through UpdateActiveInHierarchy, which handles the
 * object's components first and then its children. Messages are delivered by name to the handlers
 * that components registered.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/app.h"

namespace engine {

GameObject::GameObject(App& app, ObjectId id, std::string name, int scene)
    : m_app(app), m_id(id), m_name(std::move(name)), m_scene(scene), m_transform(*this) {}

GameObject::~GameObject() = default;

// The back pointer and the App registration come before activation, because Awake and OnEnable may
// already call gameObject() or app().
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.m_gameObject = this;
    m_components.push_back(std::move(c));
    m_app.Register(ref);
    if (m_activeInHierarchy) RunActivation(ref);
}

void GameObject::RunActivation(Component& c) {
    if (c.m_destroyed) return;
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.Awake();
    }
    // Awake may have disabled or deactivated it.
    if (c.m_enabled && !c.m_enabledCalled && m_activeInHierarchy && !c.m_destroyed) {
        // Set before the call, so an OnEnable that disables its own component still gets the
        // matching OnDisable from SetEnabled.
        c.m_enabledCalled = true;
        c.OnEnable();
    }
}

void GameObject::RunDeactivation(Component& c) {
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.OnDisable();
    }
    // Routines end with their object's activity.
    m_app.routines().StopOwnedBy(&c);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    // An unchanged result ends the descent. For example, when a parent turns on above a child with
    // m_activeSelf false, the child computes true && false, matches its stored false, and its
    // subtree stays untouched.
    if (now == m_activeInHierarchy) return;
    // Stored before the callbacks run, since RunActivation tests it before raising OnEnable.
    m_activeInHierarchy = now;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (now) {
            RunActivation(c);
            m_app.NoteActivated(c);
        } else {
            RunDeactivation(c);
        }
    }
    if (!now) m_app.m_pruneFrameCallers = true;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateActiveInHierarchy(now);
}

void GameObject::SetAsLastSibling() {
    if (!m_parent) return;
    std::erase(m_parent->m_children, this);
    m_parent->m_children.push_back(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    // Walks up from the new parent; meeting this object there means a cycle, which would make such
    // upward walks endless.
    for (GameObject* p = parent; p; p = p->m_parent)
        if (p == this) {
            log::Error("cannot parent '{}' under its own descendant", m_name);
            return;
        }
    // The world pose has to be read while the old parent is still linked.
    const glm::vec3 pos = m_transform.position();
    const glm::quat rot = m_transform.rotation();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    m_transform.Touch();
    if (parent) {
        parent->m_children.push_back(this);
        m_scene = parent->m_scene;
    }
    if (worldPositionStays) {
        m_transform.SetPosition(pos);
        m_transform.SetRotation(rot);
    }
    // Done last, so callbacks see the new parent and the final pose.
    UpdateActiveInHierarchy(parent ? parent->m_activeInHierarchy : true);
}

// Searches depth first, inactive objects included. A name followed by a slash must match a direct
// child, but the last name may lie at any depth: "a/b" takes each child "a" and looks for "b"
// anywhere below it.
GameObject* GameObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* ch : m_children) {
        if (ch->m_pendingDestroy) continue;
        if (slash == std::string_view::npos) {
            if (ch->m_name == head) return ch;
            if (GameObject* deep = ch->Find(path)) return deep;
        } else if (ch->m_name == head) {
            if (GameObject* r = ch->Find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

bool GameObject::SendMessageNoLog(std::string_view name, const std::any& arg) {
    bool received = false;
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyed) continue;
        if (const auto* h = c.FindMessage(name)) {
            auto handler = *h;  // the handler may re-register itself
            handler(arg);
            received = true;
        }
    }
    return received;
}

bool GameObject::SendMessage(std::string_view name, const std::any& arg, bool requireReceiver) {
    const bool received = SendMessageNoLog(name, arg);
    if (!received && requireReceiver)
        log::Error("message '{}' has no receiver on '{}'", name, m_name);
    return received;
}

bool GameObject::BroadcastMessage(std::string_view name, const std::any& arg,
                                  bool requireReceiver) {
    bool received = SendMessageNoLog(name, arg);
    // Copied because a handler may change the child list during the loop. Children are passed
    // false, so a missing receiver is logged once, by the outermost call.
    const std::vector<GameObject*> kids = m_children;
    for (GameObject* ch : kids) received |= ch->BroadcastMessage(name, arg, false);
    if (!received && requireReceiver)
        log::Error("message '{}' has no receiver under '{}'", name, m_name);
    return received;
}

}  // namespace engine
