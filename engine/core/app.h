#pragma once
// One simulated client: its scenes, objects, clock, random generator,
// preferences, routines, systems and the game's process-wide values
// ("statics"). Several Apps can live in one process; the one being stepped is
// App::Current() on that thread.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace engine {

struct AppConfig {
    std::string name = "app";
    std::uint64_t seed = 1;
    /// Preferences file; empty keeps preferences in memory only.
    std::filesystem::path prefsFile;
    /// Assets root; empty uses Resources' default.
    std::filesystem::path assetsDir;
    float fixedDeltaTime = 0.02f;
};

class App {
public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The App being stepped (or scoped) on this thread. Aborts with a message when none.
    static App& Current();
    static App* CurrentOrNull();
    /// Makes an App current for a block (tests, tools, callbacks from outside the loop).
    class Scope {
    public:
        explicit Scope(App& app);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        App* m_previous;
    };

    const std::string& name() const { return m_config.name; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Random& random() { return m_random; }
    Prefs& prefs() { return m_prefs; }
    Resources& resources() { return m_resources; }
    RoutineScheduler& routines() { return m_routines; }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Destroys at the end of the frame (children with it).
    void Destroy(GameObject& obj);
    void Destroy(Component& component);
    /// Destroys now; not for use while the object is being ticked.
    void DestroyImmediate(GameObject& obj);
    void DontDestroyOnLoad(GameObject& obj);
    GameObject* ObjectById(ObjectId id) const;
    /// First active object with this name (creation order).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return m_objects.size(); }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : m_components)
            if (c && !c->destroyed() && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : m_components)
            if (c && !c->destroyed() && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Scenes by build index.
    using SceneBuilder = std::function<void(App&)>;
    void RegisterScene(int index, std::string name, SceneBuilder build);
    bool HasScene(int index) const { return m_sceneBuilders.count(index) != 0; }
    /// Loads at the end of the current frame: every object not marked to survive
    /// is destroyed, the scene is built, then sceneLoaded is raised.
    void LoadScene(int index);
    /// Loads at once (outside the tick: start-up, tests).
    void LoadSceneNow(int index);
    int activeScene() const { return m_activeScene; }
    /// Keeps a requested load from activating while `holder` exists (a loading screen that
    /// must be on screen before the old scene goes); released by ReleaseSceneActivation or
    /// when the holder is destroyed.
    void HoldSceneActivation(ObjectId holder);
    void ReleaseSceneActivation(ObjectId holder);
    /// Progress of the requested scene load: 0 with none requested, 0.9 while it waits
    /// for activation, 1 on the frame it was built. Building is synchronous, so a load
    /// is ready to activate as soon as it is requested.
    float sceneLoadProgress() const;
    std::string_view activeSceneName() const;
    Event<int>& sceneLoaded() { return m_sceneLoaded; }

    // Systems.
    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        m_systemsByType[std::type_index(typeid(T))] = s.get();
        m_systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = m_systemsByType.find(std::type_index(typeid(T)));
        return it == m_systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// The game's process-wide values of type T for this App, created on first use.
    template <class T>
    T& Statics() {
        auto& slot = m_statics[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // The loop.
    /// One frame of `unscaledDeltaTime` seconds (clamped to the maximum delta).
    void Step(float unscaledDeltaTime);
    /// Steps frames of `frameTime` until `seconds` of unscaled time have passed.
    void RunFor(float seconds, float frameTime = 1.0f / 60.0f);
    void SetPaused(bool paused);
    void SetFocus(bool focused);
    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    /// Raises OnApplicationQuit and saves preferences. Called once; the destructor calls it too.
    void Shutdown();

private:
    friend class GameObject;
    friend class Component;
    void Register(Component& c);
    /// A component whose object became active in the hierarchy joins the frame loop again.
    void NoteActivated(Component& c);
    void MergeFrameCallers();
    void PruneFrameCallers();
    static bool NeedsFrameCalls(const Component& c);
    void DestroyNow(GameObject& obj);
    void DestroyComponentNow(Component& c);
    void ProcessDestroyQueue();
    void Compact();
    void DoLoadScene(int index);
    template <class F>
    void ForEachStarted(std::uint8_t skip, F&& f);

    AppConfig m_config;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_statics;
    Time m_time;
    Random m_random;
    Prefs m_prefs;
    Resources m_resources;
    RoutineScheduler m_routines;
    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_systemsByType;

    std::map<ObjectId, std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components;
    // The components the frame loop still visits, in creation order: those not started yet and
    // those with a per-frame method of their own. Most of a scene (shapes, widgets, colliders)
    // drops out after its first frame.
    std::vector<Component*> m_frameCallers;
    std::vector<Component*> m_frameCallersPending;  // activated since the last pass began
    bool m_pruneFrameCallers = false;
    bool m_inFramePass = false;
    std::uint64_t m_nextSeq = 0;
    std::vector<ObjectId> m_destroyQueue;
    std::vector<Component*> m_componentDestroyQueue;
    bool m_needsCompact = false;
    ObjectId m_nextObjectId = 0;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> m_sceneBuilders;
    int m_activeScene = 0;
    int m_pendingScene = -1;
    bool m_hasPendingScene = false;
    Event<int> m_sceneLoaded;
    std::vector<ObjectId> m_activationHolds;
    bool m_sceneJustLoaded = false;

    bool m_quitRequested = false;
    bool m_shutDown = false;
};

}  // namespace engine
