#pragma once
// Ready-made tweens of transforms and plain values. Transform tweens target the
// transform's object (they stop with it); the others run on App::Current().

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/app.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine::tween {

/// Any value behind a getter and a setter, on the current App.
template <class T>
Tween To(std::function<T()> get, std::function<void(const T&)> set, const T& end, float duration) {
    return TweenSystem::Of(App::Current()).To<T>(std::move(get), std::move(set), end, duration);
}

/// A float from `from` to `to`, handed to `set` on every step.
Tween Value(float from, float to, float duration, std::function<void(float)> set);
/// A float variable (it must outlive the tween, or give the tween a target).
Tween Float(float& value, float end, float duration);

Tween Move(Transform& t, const glm::vec3& end, float duration);
Tween LocalMove(Transform& t, const glm::vec3& end, float duration);
Tween Scale(Transform& t, const glm::vec3& end, float duration);
/// World rotation, the shortest way.
Tween Rotate(Transform& t, const glm::quat& end, float duration);
Tween LocalRotate(Transform& t, const glm::quat& end, float duration);
/// Local Euler angles interpolated as numbers (turns beyond 360° and incremental spins).
Tween LocalEulerAngles(Transform& t, const glm::vec3& endDegrees, float duration);

/// Kills the tweens of an object on its App.
int Kill(GameObject& target, bool complete = false);

}  // namespace engine::tween
