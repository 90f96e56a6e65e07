#pragma once
// The one kind of find-blocks character: the local player steers it with the
// joystick and keys, a bot through its navigation agent; the camera follows
// the local player's camera target.

#include "game/modes/find_blocks/base_character.h"

namespace engine {
class Transform;
}
class Agent;
class PlayerInput;

class PlayerCharacter : public BaseCharacter {
public:
    engine::Transform* m_CameraTarget = nullptr;
    PlayerInput* m_PlayerInput = nullptr;
    Agent* m_Agent = nullptr;
    /// The local player's seat steered by its navigation driver (the headless simulator).
    bool m_Autopilot = false;

    engine::Transform* CameraTarget() const { return m_CameraTarget; }

    void Awake() override;
    void Start() override;
    glm::vec2 GetInput() override;
};
