#pragma once
// Listener lists of widgets (a button's click, a slider's value change).
// Listeners are removed by the id AddListener returned, or all at once.

#include <functional>

#include "engine/core/event.h"

namespace engine::ui {

using ListenerId = SubscriptionId;

template <class... Args>
class UiEvent {
public:
    ListenerId AddListener(std::function<void(Args...)> fn) {
        return m_event.Subscribe(std::move(fn));
    }
    void RemoveListener(ListenerId id) { m_event.Unsubscribe(id); }
    void RemoveAllListeners() { m_event.Clear(); }
    void Invoke(Args... args) { m_event.Invoke(args...); }
    size_t listenerCount() const { return m_event.Count(); }

private:
    Event<Args...> m_event;
};

}  // namespace engine::ui
