/*
 * Moves and turns the lobby camera. Activation only starts a one-second turn between the starting
 * and the top-down rotation; the following is done in FixedUpdate, using the offset that
 * ChangeOrientation picked.
 */
#include "game/lobby/lobby_players/lobby_cam.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace {
LobbyCam*& Current() {
    static LobbyCam* c = nullptr;
    return c;
}
glm::quat Euler(const glm::vec3& deg) { return engine::QuatFromEuler(deg); }
}  // namespace

LobbyCam* LobbyCam::main() {
    LobbyCam* c = Current();
    // The static is shared by the whole process, so a camera of another App is not handed out.
    return c && &c->app() == &engine::App::Current() ? c : nullptr;
}

void LobbyCam::Awake() {
    Current() = this;
    startrot = transform().eulerAngles();
}

void LobbyCam::OnDestroy() {
    if (Current() == this) Current() = nullptr;
    OrientationFollower::OnDestroy();
}

void LobbyCam::ChangeOrientation(bool landscape) {
    _topdownoffset = landscape ? TopDownOffset : TopDownOffset_potrait;
}

void LobbyCam::SetActivate(bool v) {
    if (v == _activate) return;
    _activate = v;
    OnStateChange(v);
}

void LobbyCam::OnStateChange(bool v) {
    // Stops a turn still running, so that two tweens don't pull at the rotation.
    engine::tween::Kill(gameObject());
    engine::tween::Rotate(transform(), Euler(v ? TopDownRotation : startrot), 1.0f)
        .SetEase(engine::Ease::Flash);
}

void LobbyCam::FixedUpdate() {
    if (_player != m_followed) {
        m_followed = _player;
        m_followedId = _player ? _player->gameObject().id() : 0;
    }
    // Looks the avatar up by id before using the pointer, as it may have been destroyed.
    if (_player && !app().ObjectById(m_followedId)) _player = m_followed = nullptr;
    if (!_activate || !_player) return;
    const glm::vec3 target = _player->position() + _topdownoffset;
    const glm::vec3 p = transform().position();
    // Covers a fixed share of the gap per step: at 0.125, a gap of 8 shrinks to 7, then 6.125.
    transform().SetPosition(p + (target - p) * std::clamp(smoothSpeed, 0.0f, 1.0f));
}
