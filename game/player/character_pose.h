#pragma once
// Procedural motion of the character's toy-pawn model, read from its Animator
// and from how far the body really moved (so bots and remote copies walk too):
// legs and arms swing and the body bobs while walking, squashes and springs
// back when it stops, lunges on a kill, sinks into the hatch on a vent dive
// and pops back out, and floats gently as a ghost.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Animator;
class CharacterModel;
}  // namespace engine
class AvatarChanger;

class CharacterPose : public engine::Component {
public:
    engine::Animator* anim = nullptr;
    AvatarChanger* avatar = nullptr;
    /// Ground speed (m/s) that counts as a full stride.
    float strideSpeed = 2.5f;

    /// 0..1 of a full stride, as last measured.
    float walkAmount() const { return m_walk; }
    /// Vertical offset of the model (negative while sinking into a vent).
    float sink() const { return m_sink; }
    /// Current squash of the body (negative: shorter and wider).
    float squash() const { return m_squash; }

    void Start() override;
    void LateUpdate() override;

private:
    void Apply(engine::CharacterModel& m, float dt);
    glm::vec3 m_lastPos{0};
    bool m_hasLast = false;
    float m_walk = 0;
    float m_phase = 0;
    float m_squash = 0, m_squashVel = 0;
    float m_sink = 0;
    float m_float = 0;
    float m_clock = 0;
};
