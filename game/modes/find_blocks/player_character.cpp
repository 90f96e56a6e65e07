/*
 * Decides where a character's movement comes from: the navigation agent for bots and autopilot,
 * PlayerInput for the local player, and zero for the rest. Awake sets up both sources, so it must
 * run before GetInput.
 */
#include "game/modes/find_blocks/player_character.h"

#include "engine/core/game_object.h"
#include "game/camera/camera_control.h"
#include "game/match/game_scene.h"
#include "game/modes/find_blocks/agent.h"
#include "game/player/player_input.h"
#include "net/view/network_view.h"

void PlayerCharacter::Awake() {
    BaseCharacter::Awake();
    // Only the owner reads the sticks; room objects (bots) and copies never do.
    const bool owned = !m_View || m_View->ViewId() == 0 ||
                       (m_View->IsMine() && !m_View->IsRoomObject());
    if (owned) m_PlayerInput = &gameObject().AddComponent<PlayerInput>();
    m_Agent = gameObject().GetComponent<Agent>();
}

void PlayerCharacter::Start() {
    BaseCharacter::Start();
    if (!IsLocal() || !m_CameraTarget) return;
    if (GameScene* gs = GameScene::Instance())
        if (CameraControl* cam = gs->CameraController()) cam->Initialize(*m_CameraTarget);
}

glm::vec2 PlayerCharacter::GetInput() {
    // Tested before the local input because a bot whose view id is 0 in Awake receives a
    // PlayerInput as well; this order keeps it on its agent.
    if (IsBot || m_Autopilot) return m_Agent ? m_Agent->GetInput() : glm::vec2(0);
    if (IsLocal() && m_PlayerInput) return m_PlayerInput->GetInput();
    return {0, 0};
}
