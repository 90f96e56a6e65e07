#pragma once
// Value tweening. A tween drives a value from its start (taken when the tween
// starts, after its delay, unless From is given) to an end over a duration,
// through an ease. Tweens advance after LateUpdate, in scaled time or, when
// asked, in unscaled time (they then run while the time scale is 0).
//
// Every tween may name a target (an object, a component, or any key with a
// liveness check). A tween whose target is gone stops silently; all tweens of
// a target can be killed at once. Values are reached through getter/setter
// pairs, so any widget property (a UI anchored position, a canvas-group alpha)
// plugs in without this module knowing the widget.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/ease.h"

namespace engine {

class App;
class Component;
class GameObject;
class TweenSystem;

enum class LoopType : std::uint8_t {
    Restart,      ///< each cycle starts over from the start value
    Yoyo,         ///< odd cycles run backwards
    Incremental,  ///< each cycle continues from where the last ended
};

namespace tween_detail {
/// Type-erased access to the tweened value.
struct Driver {
    virtual ~Driver() = default;
    virtual void Start() = 0;             // capture the start value
    virtual void Apply(float eased) = 0;  // write start..end at eased progress
    virtual void Increment() = 0;         // shift start and end by one cycle
};

template <class T>
T Interpolate(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
template <>
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t) {
    // The shortest way round.
    const glm::quat e = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, e, t));
}
template <class T>
void Shift(T& start, T& end) {
    const T d = end - start;
    start = end;
    end = end + d;
}
template <>
inline void Shift(glm::quat& start, glm::quat& end) {
    const glm::quat d = end * glm::inverse(start);
    start = end;
    end = glm::normalize(d * end);
}

template <class T>
struct ValueDriver : Driver {
    std::function<T()> get;
    std::function<void(const T&)> set;
    T start{}, end{};
    bool hasFrom = false;
    void Start() override {
        if (!hasFrom) start = get();
    }
    void Apply(float e) override { set(Interpolate(start, end, e)); }
    void Increment() override { Shift(start, end); }
};

struct Record;
}  // namespace tween_detail

/// Handle to one tween; cheap to copy. Calls on a finished tween do nothing.
class Tween {
public:
    Tween() = default;
    bool IsActive() const;
    bool IsPlaying() const;

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0);
    Tween& SetDelay(float seconds);
    /// Runs on unscaled time (while the game is paused too).
    Tween& SetUnscaledTime(bool unscaled = true);
    /// Cycles (-1: forever) and how each cycle continues.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTarget(GameObject& target);
    Tween& SetTarget(Component& target);
    /// Any target: `key` identifies it for KillTweensOf, `alive` says whether it still exists.
    Tween& SetTarget(const void* key, std::function<bool()> alive);
    /// Called after every step that changed the value.
    Tween& OnUpdate(std::function<void()> fn);
    /// Called once after the last step.
    Tween& OnComplete(std::function<void()> fn);
    /// Start value instead of the value at start time.
    template <class T>
    Tween& From(const T& value);

    void Pause();
    void Play();
    /// Stops; with `complete` the end value is written and OnComplete runs first.
    void Kill(bool complete = false);
    /// Jumps to the end (of the last cycle) and completes.
    void Complete() { Kill(true); }

    std::uint64_t id() const { return m_id; }

private:
    friend class TweenSystem;
    Tween(TweenSystem* s, std::uint64_t id) : m_system(s), m_id(id) {}
    tween_detail::Record* Find() const;
    TweenSystem* m_system = nullptr;
    std::uint64_t m_id = 0;
};

class TweenSystem : public System {
public:
    explicit TweenSystem(App& app) : m_app(app) {}
    ~TweenSystem() override;
    /// The App's tweens, created (and added to its loop) on first use.
    static TweenSystem& Of(App& app);

    /// Tweens the value behind `get`/`set` to `end` over `duration` seconds.
    template <class T>
    Tween To(std::function<T()> get, std::function<void(const T&)> set, const T& end,
             float duration) {
        auto d = std::make_unique<tween_detail::ValueDriver<T>>();
        d->get = std::move(get);
        d->set = std::move(set);
        d->end = end;
        return Add(std::move(d), duration);
    }

    /// Kills every tween of the target key; answers how many.
    int KillTweensOf(const void* key, bool complete = false);
    int KillTweensOf(const GameObject& target, bool complete = false) {
        return KillTweensOf(static_cast<const void*>(&target), complete);
    }
    int KillTweensOf(const Component& target, bool complete = false) {
        return KillTweensOf(static_cast<const void*>(&target), complete);
    }
    void KillAll(bool complete = false);
    size_t ActiveCount() const;

    void OnAfterLateUpdate() override;
    /// Advances scaled tweens by `dt` and unscaled ones by `unscaledDt`.
    void Tick(float dt, float unscaledDt);

private:
    friend class Tween;
    Tween Add(std::unique_ptr<tween_detail::Driver> driver, float duration);
    void Finish(tween_detail::Record& r, bool complete);
    tween_detail::Record* Find(std::uint64_t id) const;

    App& m_app;
    std::vector<std::unique_ptr<tween_detail::Record>> m_tweens;
    std::unordered_map<std::uint64_t, tween_detail::Record*> m_byId;
    std::uint64_t m_nextId = 0;
};

namespace tween_detail {
struct Record {
    std::uint64_t id = 0;
    std::unique_ptr<Driver> driver;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    int loops = 1;
    int cycle = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    bool unscaled = false;
    bool started = false;
    bool paused = false;
    bool dead = false;
    const void* targetKey = nullptr;
    std::function<bool()> targetAlive;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};
}  // namespace tween_detail

template <class T>
Tween& Tween::From(const T& value) {
    if (auto* r = Find())
        if (auto* d = dynamic_cast<tween_detail::ValueDriver<T>*>(r->driver.get())) {
            d->start = value;
            d->hasFrom = true;
        }
    return *this;
}

}  // namespace engine
