/*
 * Advances a list of value animations and gives callers handles to them. A handle holds a system
 * pointer and an id and looks its Record up on each call, so it can outlast the tween. Add appends
 * a Record, the chained setters fill it in, and Tick takes it through delay, start, cycles and
 * completion, writing values through its Driver. An ended tween is marked dead and its Record
 * stays in the list until the end of a Tick, so callbacks can kill tweens while the list is being
 * walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"

namespace engine {

using tween_detail::Record;

// ---- Tween handle --------------------------------------------------------------

Record* Tween::Find() const { return m_system ? m_system->Find(m_id) : nullptr; }

bool Tween::IsActive() const { return Find() != nullptr; }
bool Tween::IsPlaying() const {
    const Record* r = Find();
    return r && !r->paused;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    if (Record* r = Find()) {
        r->ease = ease;
        r->overshoot = overshoot;
        r->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has started, as the delay is then used up. A negative delay counts as
    // none.
    if (Record* r = Find(); r && !r->started) r->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (Record* r = Find()) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Record* r = Find()) {
        // A count of 0 is stored as one cycle; a negative count repeats forever.
        r->loops = loops == 0 ? 1 : loops;
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTarget(GameObject& target) {
    App* app = &target.app();
    const ObjectId id = target.id();
    // Captures the id and looks the object up afresh each time, so no pointer to a destroyed
    // object is followed. An object waiting for destruction already counts as gone.
    return SetTarget(&target, [app, id] {
        const GameObject* o = app->ObjectById(id);
        return o && !o->pendingDestroy();
    });
}

Tween& Tween::SetTarget(Component& target) {
    App* app = &target.app();
    const ObjectId id = target.gameObject().id();
    const Component* comp = &target;
    // The captured comp is compared by address and not read through, so the check still works
    // after the component is freed. The key is the component's own address: KillTweensOf with its
    // GameObject does not match this tween.
    return SetTarget(&target, [app, id, comp] {
        const GameObject* o = app->ObjectById(id);
        if (!o || o->pendingDestroy()) return false;
        for (const auto& c : o->components())
            if (c.get() == comp) return !c->destroyed();
        return false;
    });
}

Tween& Tween::SetTarget(const void* key, std::function<bool()> alive) {
    if (Record* r = Find()) {
        r->targetKey = key;
        r->targetAlive = std::move(alive);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Record* r = Find()) r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Record* r = Find()) r->onComplete = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (Record* r = Find()) r->paused = true;
}

void Tween::Play() {
    if (Record* r = Find()) r->paused = false;
}

void Tween::Kill(bool complete) {
    if (Record* r = Find()) m_system->Finish(*r, complete);
}

// ---- TweenSystem ---------------------------------------------------------------

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(App& app) {
    if (TweenSystem* t = app.GetSystem<TweenSystem>()) return *t;
    return app.AddSystem<TweenSystem>(app);
}

Tween TweenSystem::Add(std::unique_ptr<tween_detail::Driver> driver, float duration) {
    auto r = std::make_unique<Record>();
    // Ids start at 1, so a default handle, whose id is 0, matches no tween.
    r->id = ++m_nextId;
    r->driver = std::move(driver);
    r->duration = std::max(0.0f, duration);
    // The map points at heap Records owned by m_tweens; they keep their address when the vector
    // grows.
    m_byId[r->id] = r.get();
    m_tweens.push_back(std::move(r));
    return Tween(this, m_nextId);
}

Record* TweenSystem::Find(std::uint64_t id) const {
    auto it = m_byId.find(id);
    // A dead Record may still be in the map until Tick drops it, so it is reported as missing.
    return it == m_byId.end() || it->second->dead ? nullptr : it->second;
}

void TweenSystem::Finish(Record& r, bool complete) {
    if (r.dead) return;
    // Set before the callbacks run, so a callback that kills this same tween again has no effect.
    r.dead = true;
    if (!complete) return;
    // The setter may reach into the target, so nothing is written once that is gone.
    if (r.targetAlive && !r.targetAlive()) return;
    if (!r.started) {
        r.started = true;
        r.driver->Start();
    }
    // Cycles count from 0, so with 2 yoyo loops the last is cycle 1, which runs backwards and ends
    // on the start value.
    const bool backwards = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    r.driver->Apply(EaseValue(r.ease, backwards ? 0.0f : 1.0f, r.overshoot, r.period));
    if (r.onUpdate) r.onUpdate();
    if (r.onComplete) r.onComplete();
}

int TweenSystem::KillTweensOf(const void* key, bool complete) {
    int n = 0;
    // Index loop: completion callbacks may add tweens.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        Record& r = *m_tweens[i];
        if (!r.dead && r.targetKey == key) {
            Finish(r, complete);
            ++n;
        }
    }
    return n;
}

void TweenSystem::KillAll(bool complete) {
    for (size_t i = 0; i < m_tweens.size(); ++i) Finish(*m_tweens[i], complete);
}

size_t TweenSystem::ActiveCount() const {
    return size_t(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& r) { return !r->dead; }));
}

void TweenSystem::OnAfterLateUpdate() {
    Tick(m_app.time().deltaTime(), m_app.time().unscaledDeltaTime());
}

void TweenSystem::Tick(float dt, float unscaledDt) {
    // Tweens created by callbacks during this pass start with the next one.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // The reference survives a callback that adds tweens, since only the vector of pointers is
        // reallocated.
        Record& r = *m_tweens[i];
        if (r.dead || r.paused) continue;
        if (r.targetAlive && !r.targetAlive()) {
            r.dead = true;  // its target is gone: stop without a word
            continue;
        }
        float step = r.unscaled ? unscaledDt : dt;
        if (r.delay > 0) {
            r.delay -= step;
            if (r.delay > 0) continue;
            // Time left over from the delay is played at once: a delay of 0.25 and a step of 0.5
            // leave -0.25, so the tween advances by 0.25.
            step = -r.delay;
            r.delay = 0;
        }
        if (!r.started) {
            r.started = true;
            r.driver->Start();
        }
        r.elapsed += step;
        const bool forever = r.loops < 0;
        if (r.duration > 0) {
            // One long step can cross several cycles: with duration 1, 3 loops and elapsed 2.5,
            // this ends at cycle 2 with elapsed 0.5. The last cycle is not wrapped, so t can reach
            // 1 there.
            while (r.elapsed >= r.duration && (forever || r.cycle < r.loops - 1)) {
                r.elapsed -= r.duration;
                ++r.cycle;
                if (r.loopType == LoopType::Incremental) r.driver->Increment();
            }
        }
        // A zero duration goes straight to the end and avoids a division by zero.
        const float t = r.duration > 0 ? std::min(1.0f, r.elapsed / r.duration) : 1.0f;
        const bool backwards = r.loopType == LoopType::Yoyo && r.cycle % 2 == 1;
        r.driver->Apply(EaseValue(r.ease, backwards ? 1 - t : t, r.overshoot, r.period));
        if (r.onUpdate) r.onUpdate();
        // The onUpdate callback may have killed the tween, so dead is checked again to keep
        // onComplete from running twice.
        if (t >= 1 && !forever && r.cycle >= r.loops - 1 && !r.dead) {
            r.dead = true;
            if (r.onComplete) r.onComplete();
        }
    }
    // Drop finished tweens; nothing iterates the list now.
    for (auto& r : m_tweens)
        if (r->dead) m_byId.erase(r->id);
    // This frees the Records, so their map entries had to be erased first.
    std::erase_if(m_tweens, [](const auto& r) { return r->dead; });
}

}  // namespace engine
