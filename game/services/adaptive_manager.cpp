/*
 * Polls the screen orientation and passes changes on to views. The manager publishes itself and
 * checks in Awake, then rechecks from Update; followers look it up in Start, so it has to be awake
 * before them, or they settle for landscape without subscribing.
 */
#include "game/services/adaptive_manager.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace {
struct AdaptiveStatics {
    AdaptiveManager* main = nullptr;
};
}  // namespace

AdaptiveManager*& AdaptiveManager::main() { return engine::App::Current().Statics<AdaptiveStatics>().main; }

void AdaptiveManager::Awake() {
    main() = this;
    Check();
}

void AdaptiveManager::OnDestroy() {
    if (main() == this) main() = nullptr;
}

void AdaptiveManager::Update() {
    elapsed += app().time().deltaTime();
    if (elapsed >= 1.0f) {
        // Keeps the remainder, so 1.25 carries 0.25 over, and a 3.5 s frame causes one check, not
        // three.
        elapsed = std::fmod(elapsed, 1.0f);
        Check();
    }
}

void AdaptiveManager::SetLandscapeMode(bool landscape) {
    if (_mode == landscape) return;
    _mode = landscape;
    engine::log::Info("screen orientation: {}", landscape ? "landscape" : "portrait");
    OnLandScapeModeChange.Invoke(landscape);
}

void AdaptiveManager::Check() {
    const engine::ScreenOrientation now = engine::Screen::Of(app()).orientation();
    if (now == orientation) return;
    orientation = now;
    SetLandscapeMode(!IsPortrait(now));
}

void OrientationFollower::Start() {
    if (AdaptiveManager* a = AdaptiveManager::main()) {
        m_watch = a;
        m_id = a->OnLandScapeModeChange.Subscribe([this](bool l) { ApplyOrientation(l); });
        ApplyOrientation(a->LandscapeMode());
    } else {
        ApplyOrientation(true);
    }
}

void OrientationFollower::OnDestroy() {
    // The stored pointer is only compared until the manager proves to be the current one.
    if (m_watch && AdaptiveManager::main() == m_watch)
        m_watch->OnLandScapeModeChange.Unsubscribe(m_id);
}
