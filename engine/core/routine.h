#pragma once
// Delayed routines as C++20 coroutines. A routine is a function returning
// Routine that co_awaits one of the waits below; the App's scheduler resumes it
// once per frame when its wait is over.
//
//   Routine Blink(Light& l) {
//       co_await WaitSeconds{0.5f};
//       l.Toggle();
//   }
//   component.StartRoutine(Blink(light));

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using RoutineId = std::uint64_t;

struct WaitSeconds {
    float seconds;
};
struct WaitSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class Wait { None, Scaled, Unscaled, Frame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0;
        double deadline = 0;
        bool deadlineSet = false;
        std::uint64_t frame = 0;
        std::function<bool()> condition;
        RoutineId child = 0;
        Routine* pendingChild = nullptr;  // a child routine awaited, handed to the scheduler

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w) {
            Set(Wait::Scaled);
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitSecondsRealtime w) {
            Set(Wait::Unscaled);
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            Set(Wait::Frame);
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            Set(Wait::Until);
            condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(Routine&& awaited) {
            Set(Wait::Child);
            pendingChild = &awaited;
            return {};
        }

    private:
        void Set(Wait w) {
            wait = w;
            deadlineSet = false;
            condition = nullptr;
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(m_handle); }
    /// Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

class Component;
class Time;

/// Runs the routines of one App. Owned by the App; reached through Component or App.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `r` (owner may be null) and runs it to its first wait.
    RoutineId Start(Routine r, Component* owner, const Time& time);
    void Stop(RoutineId id);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    /// Resumes every routine whose wait is over. Called once per frame.
    void Tick(const Time& time);
    size_t Count() const;

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        Component* owner;
        RoutineId parent;  // waiting for this routine when non-zero
        bool stopped;
    };
    void Advance(size_t index, const Time& time);
    bool Ready(Entry& e, const Time& time);
    void Arm(Entry& e, const Time& time);
    Entry* FindEntry(RoutineId id);
    const Entry* FindEntry(RoutineId id) const;
    void Purge();

    std::vector<Entry> m_entries;
    RoutineId m_nextId = 0;
    int m_ticking = 0;
};

}  // namespace engine
