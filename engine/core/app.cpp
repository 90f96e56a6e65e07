/*
 * Owns the game objects and drives components and systems frame by frame. Objects live in a map by
 * id, while raw component pointers sit in one list of registered components and another of those
 * that still need frame calls. Destroying a component leaves null slots in these lists, which are
 * cleaned out later so that a running pass keeps its indices. Destroy and LoadScene only queue
 * work for the end of Step; DestroyImmediate and LoadSceneNow act at once. A Scope makes the App
 * the current one of its thread while its callbacks run.
 */
#include "engine/core/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {
// One pointer per thread, so Apps on different threads do not see each other.
thread_local App* t_current = nullptr;
}

App::App(AppConfig config)
    : m_config(std::move(config)),
      m_random(m_config.seed),
      m_prefs(m_config.prefsFile),
      m_resources(m_config.assetsDir.empty() ? Resources() : Resources(m_config.assetsDir)) {
    m_time.SetFixedDeltaTime(m_config.fixedDeltaTime);
}

App::~App() {
    // Quit, disable and destroy callbacks run below and may ask for App::Current().
    Scope scope(*this);
    Shutdown();
    // Objects go before systems: components may reach their systems in OnDestroy.
    while (!m_objects.empty()) {
        // Callbacks can change the map, so the search for a root starts afresh after each
        // destruction.
        GameObject* root = nullptr;
        for (auto& [id, obj] : m_objects)
            if (!obj->parent()) {
                root = obj.get();
                break;
            }
        // Without any root left, taking the first object still guarantees progress.
        if (!root) root = m_objects.begin()->second.get();
        DestroyNow(*root);
    }
    m_routines.StopAll();
}

App& App::Current() {
    if (!t_current) {
        std::fputs("engine: no current App on this thread\n", stderr);
        std::abort();
    }
    return *t_current;
}

App* App::CurrentOrNull() { return t_current; }

// Scopes nest: a call from one App into another restores the first when it returns.
App::Scope::Scope(App& app) : m_previous(t_current) { t_current = &app; }
App::Scope::~Scope() { t_current = m_previous; }

GameObject& App::CreateObject(std::string name, GameObject* parent) {
    const ObjectId id = ++m_nextObjectId;
    auto obj = std::make_unique<GameObject>(*this, id, std::move(name), m_activeScene);
    GameObject& ref = *obj;
    m_objects.emplace(id, std::move(obj));
    if (parent) ref.SetParent(parent, false);
    return ref;
}

GameObject* App::ObjectById(ObjectId id) const {
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

// The queue holds ids, not pointers, because the object may be gone by another route before its
// turn. The flag stops a second entry and hides the object from the Find methods.
void App::Destroy(GameObject& obj) {
    if (obj.m_pendingDestroy) return;
    obj.m_pendingDestroy = true;
    m_destroyQueue.push_back(obj.id());
}

void App::Destroy(Component& c) {
    if (c.m_destroyed) return;
    m_componentDestroyQueue.push_back(&c);
}

void App::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

// OnDisable is called only if OnEnable was still in effect, and OnDestroy only if the component
// was awoken. Its routines are stopped as well, so none outlives its owner.
void App::DestroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.OnDisable();
    }
    if (c.m_awoken) c.OnDestroy();
    c.m_destroyed = true;
    m_routines.StopOwnedBy(&c);
    auto it = std::find(m_components.begin(), m_components.end(), &c);
    // Slots are set to null instead of erased: a pass may be walking these lists by index, and an
    // erase would shift the entries under it.
    if (it != m_components.end()) *it = nullptr;
    auto f = std::find(m_frameCallers.begin(), m_frameCallers.end(), &c);
    if (f != m_frameCallers.end()) *f = nullptr;
    auto q = std::find(m_frameCallersPending.begin(), m_frameCallersPending.end(), &c);
    if (q != m_frameCallersPending.end()) *q = nullptr;
    m_needsCompact = true;
}

void App::DestroyNow(GameObject& obj) {
    // Copied up front, because erasing the map entry at the end frees `obj`.
    const ObjectId id = obj.id();
    if (!ObjectById(id)) return;
    obj.m_pendingDestroy = true;
    // Children first, then this object's components, as the tree unwinds.
    while (!obj.m_children.empty()) DestroyNow(*obj.m_children.back());
    for (size_t i = 0; i < obj.m_components.size(); ++i) DestroyComponentNow(*obj.m_components[i]);
    // The parent's loop over its children ends only because each child removes itself here.
    if (obj.m_parent) std::erase(obj.m_parent->m_children, &obj);
    obj.m_parent = nullptr;
    m_objects.erase(id);
}

void App::ProcessDestroyQueue() {
    // OnDestroy may destroy more: loop until nothing is queued.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        // Works on a moved-out batch, so callbacks can queue more without disturbing this loop;
        // the outer loop picks those up.
        auto comps = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (Component* c : comps) {
            if (c->m_destroyed) continue;
            GameObject* owner = c->m_gameObject;
            DestroyComponentNow(*c);
            auto& list = owner->m_components;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        auto ids = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (ObjectId id : ids)
            if (GameObject* o = ObjectById(id)) DestroyNow(*o);
    }
}

void App::Compact() {
    if (m_needsCompact) {
        std::erase(m_components, nullptr);
        m_needsCompact = false;
        m_pruneFrameCallers = true;
    }
    PruneFrameCallers();
}

// True until Start has run, and afterwards while at least one of the three frame methods is not
// flagged as absent. A component with only LateUpdate carries two of the flags, so it stays.
bool App::NeedsFrameCalls(const Component& c) {
    constexpr std::uint8_t kNone =
        Component::kNoUpdate | Component::kNoFixedUpdate | Component::kNoLateUpdate;
    return !c.m_started || (c.m_noFrameCalls & kNone) != kNone;
}

void App::Register(Component& c) {
    // Numbers only grow, so appending keeps the list sorted. A component that drops out while
    // inactive finds its old place in the call order again by this number.
    c.m_seq = m_nextSeq++;
    m_components.push_back(&c);
    c.m_inFrameCallers = true;
    m_frameCallers.push_back(&c);
    m_pruneFrameCallers = true;  // it may sit on an inactive object
}

void App::NoteActivated(Component& c) {
    // The membership flag prevents a second entry, which would mean two updates per frame.
    if (c.m_inFrameCallers || c.m_destroyed || !NeedsFrameCalls(c)) return;
    c.m_inFrameCallers = true;
    // Waits in a separate list, because its place by number may lie in the middle of a list being
    // walked.
    m_frameCallersPending.push_back(&c);
}

void App::PruneFrameCallers() {
    // Not while a pass walks the list by index (a scene loaded from an Update compacts).
    if (!m_pruneFrameCallers || m_inFramePass) return;
    m_pruneFrameCallers = false;
    std::erase_if(m_frameCallers, [](Component* c) {
        if (!c) return true;
        if (NeedsFrameCalls(*c) && c->m_gameObject->m_activeInHierarchy) return false;
        c->m_inFrameCallers = false;  // back through NoteActivated when its object wakes
        return true;
    });
}

void App::MergeFrameCallers() {
    if (m_frameCallersPending.empty() || m_inFramePass) return;
    // Null slots must go before the sort and the merge, since the comparison reads through the
    // pointers.
    std::erase(m_frameCallersPending, nullptr);
    std::erase(m_frameCallers, nullptr);
    auto bySeq = [](const Component* a, const Component* b) { return a->m_seq < b->m_seq; };
    std::sort(m_frameCallersPending.begin(), m_frameCallersPending.end(), bySeq);
    // An offset, not an iterator, as the insert may reallocate. With callers 2, 5, 9 and pending
    // 4, 7 the merge gives 2, 4, 5, 7, 9.
    const auto mid = static_cast<std::ptrdiff_t>(m_frameCallers.size());
    m_frameCallers.insert(m_frameCallers.end(), m_frameCallersPending.begin(),
                          m_frameCallersPending.end());
    m_frameCallersPending.clear();
    std::inplace_merge(m_frameCallers.begin(), m_frameCallers.begin() + mid, m_frameCallers.end(),
                       bySeq);
}

// Marks the whole tree from its root down, because a scene load looks only at roots to decide what
// to destroy.
void App::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->m_scene = kPersistentScene;
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
}

// Inactive objects are skipped, and so are those queued for destruction, even though they exist
// until the end of the frame.
GameObject* App::Find(std::string_view name) const {
    for (const auto& [id, obj] : m_objects)
        if (obj->activeInHierarchy() && !obj->pendingDestroy() && obj->name() == name) return obj.get();
    return nullptr;
}

GameObject* App::FindWithTag(std::string_view tag) const {
    for (const auto& [id, obj] : m_objects)
        if (obj->activeInHierarchy() && !obj->pendingDestroy() && obj->tag() == tag) return obj.get();
    return nullptr;
}

std::vector<GameObject*> App::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& [id, obj] : m_objects)
        if (obj->activeInHierarchy() && !obj->pendingDestroy() && obj->tag() == tag)
            out.push_back(obj.get());
    return out;
}

// Unlike the Find methods, this includes inactive objects and those waiting to be destroyed.
std::vector<GameObject*> App::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& [id, obj] : m_objects)
        if (!obj->parent()) out.push_back(obj.get());
    return out;
}

void App::RegisterScene(int index, std::string name, SceneBuilder build) {
    m_sceneBuilders[index] = {std::move(name), std::move(build)};
}

std::string_view App::activeSceneName() const {
    auto it = m_sceneBuilders.find(m_activeScene);
    return it == m_sceneBuilders.end() ? std::string_view{} : std::string_view(it->second.name);
}

// There is one pending slot: a second request before the load happens replaces the first.
void App::LoadScene(int index) {
    if (!HasScene(index)) {
        log::Error("no scene with build index {}; load ignored", index);
        return;
    }
    m_pendingScene = index;
    m_hasPendingScene = true;
}

// Each holder is listed once, so a single release undoes any number of holds by it.
void App::HoldSceneActivation(ObjectId holder) {
    if (std::find(m_activationHolds.begin(), m_activationHolds.end(), holder) == m_activationHolds.end())
        m_activationHolds.push_back(holder);
}

void App::ReleaseSceneActivation(ObjectId holder) {
    std::erase(m_activationHolds, holder);
}

// Stays at 0.9 while a load is pending, held or not. The 1 set by a load in Step lasts until the
// end of the next frame.
float App::sceneLoadProgress() const {
    if (m_hasPendingScene) return 0.9f;
    return m_sceneJustLoaded ? 1.0f : 0.0f;
}

void App::LoadSceneNow(int index) {
    Scope scope(*this);
    if (!HasScene(index)) {
        log::Error("no scene with build index {}; load ignored", index);
        return;
    }
    DoLoadScene(index);
}

void App::DoLoadScene(int index) {
    // Systems hear of the change while the old objects still exist; `index` is the scene about to
    // load.
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnSceneUnloading(index);
    // Ids are collected first because DestroyNow erases from the map, and looked up again because
    // a callback may already have destroyed a later one.
    std::vector<ObjectId> doomed;
    for (const auto& [id, obj] : m_objects)
        if (!obj->parent() && obj->scene() != kPersistentScene) doomed.push_back(id);
    for (ObjectId id : doomed)
        if (GameObject* o = ObjectById(id)) DestroyNow(*o);
    ProcessDestroyQueue();
    Compact();
    // Has to change before the builder runs, since CreateObject stamps new objects with the active
    // scene.
    m_activeScene = index;
    log::Debug("[{}] loading scene {} '{}'", m_config.name, index, m_sceneBuilders[index].name);
    // Copy: a builder may register scenes.
    SceneBuilder build = m_sceneBuilders[index].build;
    if (build) build(*this);
    m_sceneLoaded.Invoke(index);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnSceneLoaded(index);
}

// `skip` is the flag of the method that `f` calls; components carrying it are passed over.
template <class F>
void App::ForEachStarted(std::uint8_t skip, F&& f) {
    // New components join from the next pass; destroyed ones are null slots.
    MergeFrameCallers();
    m_inFramePass = true;
    const size_t n = m_frameCallers.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_frameCallers[i];
        if (c && !(c->m_noFrameCalls & skip) && c->m_started && c->m_enabled &&
            c->m_gameObject->m_activeInHierarchy) {
            f(*c);
            // The default ran: this type has no such method, and the list can shrink. (The slot
            // is read again: the call may have destroyed the component.)
            if (i < m_frameCallers.size() && m_frameCallers[i] == c && (c->m_noFrameCalls & skip))
                m_pruneFrameCallers = true;
        }
    }
    m_inFramePass = false;
}

// The frame order, in one place:
//   1. input (systems poll devices and network)
//   2. Start for components that have not started, then Update
//   3. delayed routines
//   4. fixed steps at the fixed rate: FixedUpdate, then systems (physics step, trigger reports)
//   5. LateUpdate
//   6. systems after LateUpdate (tweens)
//   7. draw
//   8. deferred destruction, pending scene load, preference flush, end-of-frame systems
void App::Step(float unscaledDeltaTime) {
    Scope scope(*this);
    // The upper limit keeps a long stall from causing a burst of fixed steps; a negative time
    // counts as 0.
    float dt = std::clamp(unscaledDeltaTime, 0.0f, m_time.m_maximumDeltaTime);
    m_time.m_unscaledDeltaTime = dt;
    m_time.m_deltaTime = dt * m_time.m_timeScale;
    m_time.m_unscaledTime += dt;
    m_time.m_time += m_time.m_deltaTime;
    ++m_time.m_frameCount;

    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnInput();

    // Brings in objects woken by input, so they can start in this frame.
    MergeFrameCallers();
    m_inFramePass = true;
    // The size is read on each turn, so a component registered by another's Start is reached in
    // the same pass.
    for (size_t i = 0; i < m_frameCallers.size(); ++i) {
        Component* c = m_frameCallers[i];
        if (c && !c->m_started && c->m_enabled && !c->m_destroyed && c->m_gameObject->m_activeInHierarchy) {
            c->m_started = true;
            c->Start();
        }
    }
    m_inFramePass = false;
    ForEachStarted(Component::kNoUpdate, [](Component& c) { c.Update(); });

    m_routines.Tick(m_time);

    m_time.m_fixedAccumulator += m_time.m_deltaTime;
    const double fixedDt = m_time.m_fixedDeltaTime;
    // With a 0.02 s step and a 0.05 s frame, two steps run and 0.01 s carries over. The tiny
    // margin lets a sum that rounding left just short of a step still count.
    while (m_time.m_fixedAccumulator + 1e-9 >= fixedDt) {
        m_time.m_fixedAccumulator -= fixedDt;
        m_time.m_fixedTime += fixedDt;
        m_time.m_inFixedStep = true;
        ForEachStarted(Component::kNoFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnFixedStep(m_time.m_fixedDeltaTime);
        m_time.m_inFixedStep = false;
    }

    ForEachStarted(Component::kNoLateUpdate, [](Component& c) { c.LateUpdate(); });
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnAfterLateUpdate();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnDraw();

    ProcessDestroyQueue();
    // Comes after the queue, whose destructions leave the null slots removed here.
    Compact();
    m_sceneJustLoaded = false;
    // A holder destroyed without releasing would otherwise block the load for good.
    std::erase_if(m_activationHolds, [this](ObjectId id) { return ObjectById(id) == nullptr; });
    if (m_hasPendingScene && m_activationHolds.empty()) {
        // Cleared before loading, so a LoadScene call from the builder stays pending for a later
        // frame.
        m_hasPendingScene = false;
        m_sceneJustLoaded = true;
        DoLoadScene(m_pendingScene);
    }
    if (m_prefs.dirty()) m_prefs.Save();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnEndOfFrame();
}

void App::RunFor(float seconds, float frameTime) {
    // The margin keeps rounding from adding a frame: 1 s at 0.25 s per frame is 4 steps.
    const double end = m_time.unscaledTime() + seconds - 1e-6;
    while (m_time.unscaledTime() < end && !m_quitRequested) Step(frameTime);
}

void App::SetPaused(bool paused) {
    Scope scope(*this);
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_components[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void App::SetFocus(bool focused) {
    Scope scope(*this);
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_components[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
}

void App::Shutdown() {
    // The destructor calls this too; after an explicit Shutdown the quit callbacks must not run
    // twice.
    if (m_shutDown) return;
    m_shutDown = true;
    Scope scope(*this);
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_components[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
    // Saves without asking dirty(), unlike the flush in Step.
    m_prefs.Save();
}

}  // namespace engine
