/*
 * Runs coroutines in steps, each until its next wait. Start resumes a new routine at once; after
 * that, Tick resumes those whose wait is over. Advance does the resuming, and turns an awaited
 * child into an entry of its own that the parent waits on. Stopping only marks an entry; Purge
 * destroys the coroutine frames, and only when m_ticking is back to zero, so no frame vanishes
 * while it or a loop over the entries is still running.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the frame goes on.
    try {
        // The exception is still current here, so a bare throw raises it again and the handlers
        // below can sort it by type.
        throw;
    } catch (const std::exception& e) {
        log::Error("routine ended by exception: {}", e.what());
    } catch (...) {
        log::Error("routine ended by unknown exception");
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : m_entries)
        if (e.handle) e.handle.destroy();
}

// The routine has already run to its first wait, or to its end, when this returns, so the id may
// belong to one that is no longer running. An invalid routine gives 0.
RoutineId RoutineScheduler::Start(Routine r, Component* owner, const Time& time) {
    if (!r.valid()) return 0;
    const RoutineId id = ++m_nextId;
    m_entries.push_back({id, r.Release(), owner, 0, false});
    Advance(m_entries.size() - 1, time);
    return id;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) {
    for (auto& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) const {
    for (const auto& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    const Entry* e = FindEntry(id);
    return e && !e->stopped;
}

void RoutineScheduler::Stop(RoutineId id) {
    Entry* e = FindEntry(id);
    if (!e || e->stopped) return;
    e->stopped = true;
    // A routine awaiting a child stops the child with it.
    for (auto& other : m_entries)
        if (other.parent == id) Stop(other.id);
    Purge();
}

// Children are given their parent's owner, so one pass marks them as well. A null owner is
// ignored; otherwise it would match the routines started without one.
void RoutineScheduler::StopOwnedBy(const Component* owner) {
    if (!owner) return;
    for (auto& e : m_entries)
        if (e.owner == owner) e.stopped = true;
    Purge();
}

void RoutineScheduler::StopAll() {
    for (auto& e : m_entries) e.stopped = true;
    Purge();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.stopped; }));
}

// Fixes the end of a wait once, counted from when the routine suspended: 0.5 seconds armed at time
// 2.0 ends at 2.5. Child and Until waits have nothing to record.
void RoutineScheduler::Arm(Entry& e, const Time& time) {
    auto& p = e.handle.promise();
    if (p.deadlineSet) return;
    p.deadlineSet = true;
    switch (p.wait) {
        case Routine::Wait::Scaled: p.deadline = time.time() + p.seconds; break;
        case Routine::Wait::Unscaled: p.deadline = time.unscaledTime() + p.seconds; break;
        case Routine::Wait::Frame: p.frame = time.frameCount(); break;
        default: break;
    }
}

bool RoutineScheduler::Ready(Entry& e, const Time& time) {
    auto& p = e.handle.promise();
    switch (p.wait) {
        case Routine::Wait::None: return true;
        case Routine::Wait::Scaled: return time.time() >= p.deadline;
        case Routine::Wait::Unscaled: return time.unscaledTime() >= p.deadline;
        // Strictly greater, so a routine that waits in frame 7 resumes in frame 8 at the earliest.
        case Routine::Wait::Frame: return time.frameCount() > p.frame;
        case Routine::Wait::Until: return !p.condition || p.condition();
        // A child that was stopped or already purged counts as finished, so the parent goes on in
        // either case.
        case Routine::Wait::Child: return !IsRunning(p.child);
    }
    return true;
}

void RoutineScheduler::Advance(size_t index, const Time& time) {
    // Holds Purge back while the coroutine runs, including in nested calls, so the handle and its
    // promise stay valid even if the routine stops itself.
    ++m_ticking;
    for (;;) {
        // Entries may move while the coroutine runs: re-fetch by id each time.
        const RoutineId id = m_entries[index].id;
        Routine::Handle h = m_entries[index].handle;
        h.resume();
        Entry* e = FindEntry(id);
        if (!e) break;
        if (h.done()) {
            e->stopped = true;
            break;
        }
        if (e->stopped) break;
        // The promise lives in the coroutine frame, not in the entry, so this reference survives
        // the growth of m_entries below.
        auto& p = h.promise();
        if (p.wait == Routine::Wait::Child && p.pendingChild) {
            Routine child = std::move(*p.pendingChild);
            p.pendingChild = nullptr;
            Component* owner = e->owner;
            const RoutineId childId = ++m_nextId;
            p.child = childId;
            m_entries.push_back({childId, child.Release(), owner, id, false});
            Advance(m_entries.size() - 1, time);
            e = FindEntry(id);
            if (!e || e->stopped) break;
            // The child is waiting, so the parent stays suspended until a later Tick finds the
            // child no longer running.
            if (IsRunning(childId)) break;
            index = static_cast<size_t>(e - m_entries.data());
            continue;  // the child finished at once: go straight on
        }
        Arm(*e, time);
        if (p.wait == Routine::Wait::Until && Ready(*e, time)) {
            index = static_cast<size_t>(e - m_entries.data());
            continue;  // a condition already true does not cost a frame
        }
        break;
    }
    --m_ticking;
    Purge();
}

void RoutineScheduler::Tick(const Time& time) {
    ++m_ticking;
    // Routines started during this pass are appended beyond n; they have had their first step in
    // Start or Advance and wait for the next Tick. A child sits after its parent, so when it ends
    // during this pass the parent, already checked, resumes in the next one.
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (e.stopped || e.handle.done()) continue;
        if (!Ready(e, time)) continue;
        Advance(i, time);
    }
    --m_ticking;
    Purge();
}

void RoutineScheduler::Purge() {
    if (m_ticking > 0) return;
    for (auto& e : m_entries)
        if (e.stopped && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    // Only entries whose frame was destroyed above have an empty handle; the rest keep their
    // order.
    std::erase_if(m_entries, [](const Entry& e) { return !e.handle; });
}

}  // namespace engine
