#pragma once
// Scene component of which one instance exists, created on first use.
// Per concrete T (and per App) it keeps the lock, the known instance and the
// quitting flag. T names itself through `static constexpr std::string_view kTypeName`.

#include <mutex>
#include <string>

#include "engine/core/app.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

template <class T>
class Singleton : public engine::Component {
public:
    struct Statics {
        std::mutex Lock;
        engine::Component* instance = nullptr;  // the known T, held as its base
        bool ApplicationIsQuitting = false;
        bool subscribed = false;
    };

    /// The one T, found or created on demand; null while the quitting flag is set.
    static T* Instance();
    static bool ApplicationIsQuitting() { return StaticsOf(engine::App::Current()).ApplicationIsQuitting; }

    Singleton() {
        if (engine::App* app = engine::App::CurrentOrNull()) OnCreated(*app);
    }
    ~Singleton() override {
        // The instance is gone: it must not be answered again.
        if (m_app) {
            Statics& s = StaticsOf(*m_app);
            s.ApplicationIsQuitting = true;
            if (s.instance == this) s.instance = nullptr;
        }
    }

    void OnDestroy() override { StaticsOf(app()).ApplicationIsQuitting = true; }
    void OnApplicationQuit() override { StaticsOf(app()).ApplicationIsQuitting = true; }

private:
    static Statics& StaticsOf(engine::App& app) { return app.Statics<Statics>(); }

    void OnCreated(engine::App& app) {
        m_app = &app;
        Statics& s = StaticsOf(app);
        s.ApplicationIsQuitting = false;
        if (!s.subscribed) {
            s.subscribed = true;
            engine::App* a = &app;
            app.sceneLoaded().Subscribe([a](int) { StaticsOf(*a).ApplicationIsQuitting = false; });
        }
    }

    engine::App* m_app = nullptr;
};

template <class T>
T* Singleton<T>::Instance() {
    engine::App& app = engine::App::Current();
    Statics& s = StaticsOf(app);
    if (s.ApplicationIsQuitting) return nullptr;
    std::lock_guard lock(s.Lock);
    if (!s.instance) s.instance = app.FindObjectOfType<T>();
    if (!s.instance) {
        engine::GameObject& obj = app.CreateObject("[S] " + std::string(T::kTypeName));
        s.instance = &obj.AddComponent<T>();
        app.DontDestroyOnLoad(obj);
    }
    return static_cast<T*>(s.instance);
}
