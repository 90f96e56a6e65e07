#pragma once
// Base of every behaviour attached to a scene object. The App calls the
// lifecycle in this order: Awake (when first active), OnEnable, Start (once,
// before the first Update), then per frame Update, FixedUpdate (per fixed
// step), LateUpdate; OnDisable and OnDestroy on the way out.

#include <cstdint>
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace engine {

class App;
class Collider;
class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    App& app() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return m_destroyed; }

    // Lifecycle, overridden as needed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults note that the type does not override them, so the frame loop stops
    // calling them (most components of a scene have no per-frame work).
    virtual void Update() { m_noFrameCalls |= kNoUpdate; }
    virtual void FixedUpdate() { m_noFrameCalls |= kNoFixedUpdate; }
    virtual void LateUpdate() { m_noFrameCalls |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    /// Starts a routine owned by this component; it runs to its first wait at once.
    /// It stops when the component is destroyed or its object is deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    /// Calls `fn` after `seconds` (scaled, or unscaled when asked), unless stopped first.
    RoutineId Invoke(float seconds, std::function<void()> fn, bool unscaled = false);

    /// Methods callable by name through GameObject::SendMessage.
    using MessageHandler = std::function<void(const std::any&)>;
    void RegisterMessage(std::string name, MessageHandler handler);
    template <class T, class F>
    void RegisterMessageOf(std::string name, F&& fn);
    /// Finds a registered message handler; null when none.
    const MessageHandler* FindMessage(std::string_view name) const;

private:
    friend class GameObject;
    friend class App;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable raised and OnDisable still owed
    bool m_destroyed = false;
    static constexpr std::uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    std::uint8_t m_noFrameCalls = 0;  // per-frame methods this type leaves at the default
    bool m_inFrameCallers = false;    // listed for the frame loop (or about to be)
    std::uint64_t m_seq = 0;          // creation order, which the frame loop keeps
    std::vector<std::pair<std::string, MessageHandler>> m_messages;
};

template <class T, class F>
void Component::RegisterMessageOf(std::string name, F&& fn) {
    std::string label = name;
    RegisterMessage(std::move(name), [fn = std::forward<F>(fn), label](const std::any& arg) {
        if (const T* v = std::any_cast<T>(&arg)) {
            fn(*v);
        } else {
            log::Error("message '{}' got an argument of the wrong type; dropped", label);
        }
    });
}

}  // namespace engine
