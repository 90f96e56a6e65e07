#pragma once
// Watches the screen orientation and tells views whether it is landscape.
// Checked at creation and then once per second.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/screen.h"

class AdaptiveManager : public engine::Component {
public:
    /// The instance of the current App (null before the menu created it).
    static AdaptiveManager*& main();

    bool LandscapeMode() const { return _mode; }
    /// Storing a different value raises OnLandScapeModeChange; the same value does nothing.
    void SetLandscapeMode(bool landscape);
    engine::Event<bool> OnLandScapeModeChange;

    /// Portrait and portrait upside-down are portrait; every other value is landscape.
    static bool IsPortrait(engine::ScreenOrientation o) {
        return o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Check();

    bool _mode = false;
    engine::ScreenOrientation orientation = engine::ScreenOrientation::Unknown;
    float elapsed = 0;
};

/// A view that lays itself out for the orientation: ApplyOrientation runs when it starts (with
/// landscape when nothing watches) and on every change while it lives.
class OrientationFollower : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

protected:
    virtual void ApplyOrientation(bool landscape) = 0;

private:
    AdaptiveManager* m_watch = nullptr;
    engine::SubscriptionId m_id{};
};
