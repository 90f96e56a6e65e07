#pragma once
// An engine service that takes part in the frame loop (physics, tweens,
// rendering, networking). Systems are owned by the App and called in the
// phases named below, in the order they were added.

namespace engine {

class System {
public:
    virtual ~System() = default;
    /// Before Update: poll devices and network.
    virtual void OnInput() {}
    /// After each round of FixedUpdate calls: step the simulation, report contacts.
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    /// After LateUpdate: tweens.
    virtual void OnAfterLateUpdate() {}
    /// Draw the frame.
    virtual void OnDraw() {}
    /// After deferred destruction, at the very end of the frame.
    virtual void OnEndOfFrame() {}
    /// A scene load begins: the old scene's objects are still there and go next.
    virtual void OnSceneUnloading(int /*next*/) {}
    /// A scene was loaded (objects of the old one are gone, the new one is built).
    virtual void OnSceneLoaded(int /*index*/) {}
};

}  // namespace engine
