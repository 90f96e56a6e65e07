/*
 * Steers a bot's character by a planned path while something else moves the body. SetDestination
 * hands the navigation agent a goal, Update tells it where the body really is, and GetInput turns
 * its desired velocity into a flat direction. Awake leaves this component and the navigation agent
 * disabled, so GetInput returns zero until Activate enables both and adds the behaviour that fits
 * the character's side.
 */
#include "game/modes/find_blocks/agent.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_enemy_agent_behaviour.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/find_blocks_player_agent_behaviour.h"

void Agent::Awake() {
    m_NavAgent = gameObject().GetComponent<engine::NavMeshAgent>();
    m_Character = gameObject().GetComponent<BaseCharacter>();
    m_FindBlockCharacter = gameObject().GetComponent<FindBlocksCharacter>();
    SetEnabled(false);
    if (m_NavAgent) {
        // With both updates off the agent doesn't write the transform, so it can't fight the
        // movement that GetInput feeds.
        m_NavAgent->SetEnabled(false);
        m_NavAgent->updatePosition = false;
        m_NavAgent->updateRotation = false;
    }
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance())
        m_FinishedSub = gm->OnGameFinished.Subscribe([this](FindBlocksGameManager::GameFinish f) {
            // The master's own death must not freeze the room's bots while others play on.
            FindBlocksGameManager* g = FindBlocksGameManager::Instance();
            if (g && !g->EndsForRoom(f)) return;
            if (gameObject().activeInHierarchy() && m_NavAgent) m_NavAgent->Stop();
        });
}

void Agent::OnDestroy() {
    if (m_FinishedSub && !FindBlocksGameManager::ApplicationIsQuitting())
        if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance())
            gm->OnGameFinished.Unsubscribe(m_FinishedSub);
    m_FinishedSub = 0;
}

void Agent::Activate() {
    SetEnabled(true);
    if (m_NavAgent) m_NavAgent->SetEnabled(true);
    // Call once per bot, since each call adds a behaviour component. A missing FindBlocksCharacter
    // counts as a runner.
    if (m_FindBlockCharacter && m_FindBlockCharacter->IsEnemy)
        gameObject().AddComponent<FindBlocksEnemyAgentBehaviour>();
    else
        gameObject().AddComponent<FindBlocksPlayerAgentBehaviour>();
}

void Agent::Update() {
    if (m_NavAgent) m_NavAgent->SetNextPosition(transform().position());
}

void Agent::SetDestination(glm::vec3 destination) {
    if (!m_NavAgent) return;
    // Resume first, because the finish handler may have left the agent stopped.
    m_NavAgent->Resume();
    m_NavAgent->SetDestination(destination);
}

glm::vec2 Agent::GetInput() const {
    // A dormant driver (not activated, or switched off) gives no input.
    if (!isActiveAndEnabled() || !m_NavAgent || !m_NavAgent->isActiveAndEnabled()) return {0, 0};
    const glm::vec3 v = m_NavAgent->desiredVelocity();
    const glm::vec2 flat{v.x, v.z};
    const float len = glm::length(flat);
    // Only the direction survives: a desired velocity of 3 along x and 4 along z gives (0.6, 0.8).
    // The threshold avoids dividing by a length near zero.
    return len > 1e-4f ? flat / len : glm::vec2(0);
}
