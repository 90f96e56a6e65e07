#pragma once
// A value whose writes raise `changed` only when the value really changes.

#include "engine/core/event.h"

namespace engine {

template <class T>
class Observed {
public:
    Observed() = default;
    explicit Observed(T initial) : m_value(std::move(initial)) {}

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }

    /// Stores `v`; raises `changed(v)` and answers true only when it differs.
    bool Set(const T& v) {
        if (m_value == v) return false;
        m_value = v;
        changed.Invoke(m_value);
        return true;
    }
    Observed& operator=(const T& v) {
        Set(v);
        return *this;
    }

    Event<T> changed;

private:
    T m_value{};
};

}  // namespace engine
