/*
 * Carries out the parts of a component that depend on its object: enabling, routines and named
 * messages. Enabling goes through GameObject::RunActivation, while routines run in the App's
 * scheduler with this component as owner, which is how StopAllRoutines finds them. Message
 * handlers are kept by name for GameObject to look up.
 */
#include "engine/core/component.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"

namespace engine {

Transform& Component::transform() const { return m_gameObject->transform(); }
App& Component::app() const { return m_gameObject->app(); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_gameObject && m_gameObject->activeInHierarchy();
}

// With the object inactive only the flag changes; RunActivation reads it when the object becomes
// active.
void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled || m_destroyed) return;
    m_enabled = enabled;
    if (!m_gameObject || !m_gameObject->activeInHierarchy()) return;
    if (enabled) {
        m_gameObject->RunActivation(*this);
    } else if (m_enabledCalled) {
        // Cleared first, so an OnDisable that deactivates the object does not get a second call
        // from RunDeactivation.
        m_enabledCalled = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        log::Warn("routine not started: '{}' is inactive", m_gameObject ? m_gameObject->name() : "?");
        return 0;
    }
    return app().routines().Start(std::move(routine), this, app().time());
}

void Component::StopRoutine(RoutineId id) { app().routines().Stop(id); }
void Component::StopAllRoutines() { app().routines().StopOwnedBy(this); }

namespace {
// Parameters are by value because the coroutine outlives the Invoke call and needs its own copies
// after the wait.
Routine DelayThen(float seconds, bool unscaled, std::function<void()> fn) {
    if (unscaled)
        co_await WaitSecondsRealtime{seconds};
    else
        co_await WaitSeconds{seconds};
    fn();
}
}  // namespace

RoutineId Component::Invoke(float seconds, std::function<void()> fn, bool unscaled) {
    return StartRoutine(DelayThen(seconds, unscaled, std::move(fn)));
}

void Component::RegisterMessage(std::string name, MessageHandler handler) {
    for (auto& [n, h] : m_messages)
        if (n == name) {
            h = std::move(handler);
            return;
        }
    m_messages.emplace_back(std::move(name), std::move(handler));
}

// The pointer refers into m_messages, so a later registration may invalidate it.
const Component::MessageHandler* Component::FindMessage(std::string_view name) const {
    for (const auto& [n, h] : m_messages)
        if (n == name) return &h;
    return nullptr;
}

}  // namespace engine
