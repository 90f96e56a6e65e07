/*
 * Works out a character's pose in code, from how far it moved and what its animator is playing.
 * Each LateUpdate turns the ground distance since the last frame into a smoothed walk amount,
 * steps a damped spring for the squash, then hands over to Apply, which writes the transforms of
 * the model, body, legs and arms. Apply reads values LateUpdate has just updated, so it comes
 * last; without an avatar model the measuring still runs and only the writing is skipped.
 */
#include "game/player/character_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/character_model.h"
#include "game/player/avatar_changer.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kStrideCycle = 0.6f;  // seconds per two steps at full stride, as the walk state
constexpr float kVentDepth = 1.5f;
}  // namespace

void CharacterPose::Start() {
    m_lastPos = transform().position();
    m_hasLast = true;
}

// A frame without elapsed time is skipped whole, because the speed is a distance divided by dt.
void CharacterPose::LateUpdate() {
    const float dt = app().time().deltaTime();
    if (dt <= 0) return;
    m_clock += dt;
    const glm::vec3 p = transform().position();
    float measured = 0;
    if (m_hasLast) {
        const glm::vec2 d(p.x - m_lastPos.x, p.z - m_lastPos.z);
        const float v = glm::length(d) / dt;
        // A jump of many metres in one frame is a warp (spawn, vent), not a stride.
        if (v < 20) measured = std::clamp(v / strideSpeed, 0.0f, 1.0f);
    }
    m_lastPos = p;
    m_hasLast = true;
    const float was = m_walk;
    // Closes a share of the gap each frame: at 60 frames a second dt * 12 is 0.2, a fifth. The
    // clamp keeps a long frame from overshooting the measured value.
    m_walk += (measured - m_walk) * std::clamp(dt * 12, 0.0f, 1.0f);
    // Coming to a stop from a stride squashes the body, which then springs back.
    if (was > 0.35f && m_walk < was && measured < 0.05f && m_squashVel > -0.5f && m_squash > -0.02f)
        m_squashVel = -3.4f * was;
    // The damping is weak for this stiffness, so the body wobbles past its rest shape before
    // settling. Velocity is stepped before position, which keeps the spring steadier.
    const float acc = -220.0f * m_squash - 14.0f * m_squashVel;
    m_squashVel += acc * dt;
    m_squash = std::clamp(m_squash + m_squashVel * dt, -0.3f, 0.3f);
    if (engine::CharacterModel* m = avatar ? avatar->current() : nullptr) Apply(*m, dt);
}

void CharacterPose::Apply(engine::CharacterModel& m, float dt) {
    if (!m.body || !m.leftLeg || !m.rightLeg || !m.leftArm || !m.rightArm) return;
    const bool kill = anim && anim->IsInState("Kill");
    const bool vent = anim && anim->IsInState("Vent");
    const int ghostLayer = anim ? anim->GetLayerIndex("Ghost") : -1;
    const bool ghost = ghostLayer >= 0 && anim->GetLayerWeight(ghostLayer) > 0.5f;

    m_phase = std::fmod(m_phase + dt * m_walk * 2 * kPi / kStrideCycle, 2 * kPi);
    const float stride = ghost ? 0.0f : m_walk;
    const float swing = std::sin(m_phase) * 38.0f * stride;
    // The body height is rebuilt from the leg each frame; adding the bob to the body's own height
    // would pile up.
    const float hip = m.leftLeg->transform().localPosition().y;

    // Vent: sink into the hatch over the dive, pop back up after.
    const float ventT = vent ? std::clamp(anim->stateTime() / 0.5f, 0.0f, 1.0f) : 0.0f;
    // The squared term starts the dive slowly: 0.25 seconds in, ventT is 0.5 and the model is
    // 0.375 down.
    const float sinkGoal = vent ? -kVentDepth * ventT * ventT : 0.0f;
    m_sink = vent ? sinkGoal : std::min(0.0f, m_sink + dt * 6.0f);
    // Ghost: a slow float above the floor.
    m_float += ((ghost ? 1.0f : 0.0f) - m_float) * std::clamp(dt * 3, 0.0f, 1.0f);
    const float hover = m_float * (0.3f + 0.08f * std::sin(m_clock * 2.2f));

    float lunge = 0, lean = 6.0f * stride;
    float armForward = 0;
    if (kill) {
        const float t = std::clamp(anim->normalizedTime(), 0.0f, 1.0f);
        lunge = std::sin(t * kPi) * 0.5f;
        lean = 24.0f * std::sin(t * kPi);
        // The arms are fully raised halfway through the kill and stay there, while lunge and lean
        // peak at that point and fall back to zero.
        armForward = -85.0f * std::sin(std::min(1.0f, t * 2) * kPi * 0.5f);
    }
    m.transform().SetLocalPosition({0, m_sink + hover, lunge});

    const float bob = std::abs(std::sin(m_phase)) * 0.06f * stride;
    glm::vec3 bp = m.body->transform().localPosition();
    bp.y = hip + bob;
    m.body->transform().SetLocalPosition(bp);
    m.body->transform().SetLocalEulerAngles({lean, 0, ghost ? 4.0f * std::sin(m_clock * 1.6f) : 0.0f});
    const float sq = m_squash;
    const float shrink = vent ? 1.0f - 0.3f * ventT : 1.0f;
    // Keeps the volume roughly constant: a squash of -0.2 gives 0.8 in height and 1.1 in width.
    m.body->transform().SetLocalScale(glm::vec3(1 - sq * 0.5f, 1 + sq, 1 - sq * 0.5f) * shrink);

    const float dangle = ghost ? 12.0f + 6.0f * std::sin(m_clock * 2.0f) : 0.0f;
    m.leftLeg->transform().SetLocalEulerAngles({swing + dangle, 0, 0});
    m.rightLeg->transform().SetLocalEulerAngles({-swing + dangle, 0, 0});
    const float armSwing = -swing * 0.7f;
    m.leftArm->transform().SetLocalEulerAngles({armSwing + armForward, 0, 18.0f});
    m.rightArm->transform().SetLocalEulerAngles({-armSwing + armForward, 0, -18.0f});
}
