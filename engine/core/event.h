#pragma once
// Typed multicast events. Handlers may subscribe or unsubscribe (themselves or
// others) while the event is being raised: removals take effect at once,
// additions from the next raise on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; the returned id removes it.
    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = ++m_nextId;
        m_handlers.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& h : m_handlers)
            if (h.id == id) h.id = 0;
        if (m_raising == 0) Compact();
    }

    void Clear() {
        for (auto& h : m_handlers) h.id = 0;
        if (m_raising == 0) Compact();
    }

    void Invoke(Args... args) {
        ++m_raising;
        const size_t n = m_handlers.size();
        for (size_t i = 0; i < n; ++i) {
            if (m_handlers[i].id == 0) continue;
            // Copy: the handler may unsubscribe itself and the vector may grow.
            Handler h = m_handlers[i].fn;
            h(args...);
        }
        if (--m_raising == 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (const auto& h : m_handlers) n += h.id != 0;
        return n;
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(m_handlers, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> m_handlers;
    SubscriptionId m_nextId = 0;
    int m_raising = 0;
};

}  // namespace engine
