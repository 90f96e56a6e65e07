/*
 * Builds common tweens by wrapping a value in a getter and setter pair and handing both to
 * TweenSystem::To. The transform builders use the App of the transform's object and set that
 * object as target, so the liveness check runs before the captured pointer is used. Value and
 * Float have no target and run on the current App.
 */
#include "engine/tween/tweens.h"

#include "engine/core/game_object.h"

namespace engine::tween {
namespace {
TweenSystem& Of(Transform& t) { return TweenSystem::Of(t.gameObject().app()); }
}  // namespace

Tween Value(float from, float to, float duration, std::function<void(float)> set) {
    // From marks the start value as given, so the getter is not called when the tween starts.
    return TweenSystem::Of(App::Current())
        .To<float>([from] { return from; }, [set = std::move(set)](const float& v) { set(v); }, to,
                   duration)
        .From(from);
}

Tween Float(float& value, float end, float duration) {
    // The tween keeps this raw pointer and reads the start value when it starts, not here, so
    // changes made during a delay count.
    float* p = &value;
    return TweenSystem::Of(App::Current())
        .To<float>([p] { return *p; }, [p](const float& v) { *p = v; }, end, duration);
}

Tween Move(Transform& t, const glm::vec3& end, float duration) {
    // The pointer is used only after Tick or Finish has found the target alive; replacing the
    // target on the returned handle also replaces that protection.
    Transform* p = &t;
    return Of(t)
        .To<glm::vec3>([p] { return p->position(); },
                       [p](const glm::vec3& v) { p->SetPosition(v); }, end, duration)
        .SetTarget(t.gameObject());
}

Tween LocalMove(Transform& t, const glm::vec3& end, float duration) {
    Transform* p = &t;
    return Of(t)
        .To<glm::vec3>([p] { return p->localPosition(); },
                       [p](const glm::vec3& v) { p->SetLocalPosition(v); }, end, duration)
        .SetTarget(t.gameObject());
}

Tween Scale(Transform& t, const glm::vec3& end, float duration) {
    Transform* p = &t;
    return Of(t)
        .To<glm::vec3>([p] { return p->localScale(); },
                       [p](const glm::vec3& v) { p->SetLocalScale(v); }, end, duration)
        .SetTarget(t.gameObject());
}

Tween Rotate(Transform& t, const glm::quat& end, float duration) {
    Transform* p = &t;
    return Of(t)
        .To<glm::quat>([p] { return p->rotation(); },
                       [p](const glm::quat& v) { p->SetRotation(v); }, end, duration)
        .SetTarget(t.gameObject());
}

Tween LocalRotate(Transform& t, const glm::quat& end, float duration) {
    Transform* p = &t;
    return Of(t)
        .To<glm::quat>([p] { return p->localRotation(); },
                       [p](const glm::quat& v) { p->SetLocalRotation(v); }, end, duration)
        .SetTarget(t.gameObject());
}

Tween LocalEulerAngles(Transform& t, const glm::vec3& endDegrees, float duration) {
    Transform* p = &t;
    // Blending the three angles as plain numbers keeps full turns: from 0 to 720 degrees, linear
    // progress of 0.5 gives 360. As a quaternion, 720 degrees would be the same orientation as 0.
    return Of(t)
        .To<glm::vec3>([p] { return p->localEulerAngles(); },
                       [p](const glm::vec3& v) { p->SetLocalEulerAngles(v); }, endDegrees, duration)
        .SetTarget(t.gameObject());
}

int Kill(GameObject& target, bool complete) {
    // Matches by the object's address, the key the transform builders set. Tweens targeted at one
    // of its components are not included.
    return TweenSystem::Of(target.app()).KillTweensOf(target, complete);
}

}  // namespace engine::tween
