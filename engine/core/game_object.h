#pragma once
// A scene object: name, tag, layer, active flag, parent and children, a
// transform and its components. Objects are owned by their App; destruction
// is deferred to the end of the frame.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class App;

using ObjectId = std::uint64_t;

/// Scene index meaning "survives scene loads".
constexpr int kPersistentScene = -1;

class GameObject {
public:
    GameObject(App& app, ObjectId id, std::string name, int scene);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    App& app() const { return m_app; }
    ObjectId id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    int scene() const { return m_scene; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    bool pendingDestroy() const { return m_pendingDestroy; }

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    /// Re-parents; with `worldPositionStays` the world pose is kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// Moves this object to the end of its parent's children (drawn and laid out last).
    void SetAsLastSibling();
    /// Finds a descendant by name, or a path "a/b/c" of child names.
    GameObject* Find(std::string_view path) const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* ch : m_children) {
            if (!includeInactive && !ch->m_activeSelf) continue;
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    /// Calls the method registered under `name` on every component of this
    /// object. With no receiver it logs an error unless `requireReceiver` is false.
    /// Answers whether some component received it.
    bool SendMessage(std::string_view name, const std::any& arg = {}, bool requireReceiver = true);
    /// SendMessage to this object and all its descendants.
    bool BroadcastMessage(std::string_view name, const std::any& arg = {},
                          bool requireReceiver = true);

private:
    friend class App;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void RunActivation(Component& c);
    void RunDeactivation(Component& c);
    bool SendMessageNoLog(std::string_view name, const std::any& arg);

    App& m_app;
    ObjectId m_id;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    int m_scene;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_pendingDestroy = false;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
