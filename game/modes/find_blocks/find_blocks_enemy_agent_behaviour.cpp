/*
 * Steers the enemy bot towards one runner at a time. Each Execute drops a target that has left the
 * roster, draws a new one from the living runners if none is held, and then sends the agent to the
 * target's current position. The target and its chase time persist between calls.
 */
#include "game/modes/find_blocks/find_blocks_enemy_agent_behaviour.h"

#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"

namespace {
constexpr float kNoRunnerWait = 5.0f;
}

void FindBlocksEnemyAgentBehaviour::Execute() {
    if (IsWaiting() || !m_Agent) return;
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    // A target whose owner left is gone from the roster (and from memory soon).
    if (m_TargetCharacter && (!pm || !pm->Has(m_TargetCharacter))) m_TargetCharacter = nullptr;
    if (!m_TargetCharacter) {
        std::vector<BaseCharacter*> runners;
        if (pm)
            for (BaseCharacter* c : pm->Players) {
                if (!c || c->destroyed() || !c->IsAlive) continue;
                auto* fbc = c->gameObject().GetComponent<FindBlocksCharacter>();
                if (fbc && !fbc->IsEnemy) runners.push_back(c);
            }
        if (runners.empty()) {
            Wait(kNoRunnerWait);
            return;
        }
        // Range leaves out its upper bound, so the result is a valid index; the list is known not
        // to be empty here.
        m_TargetCharacter =
            runners[static_cast<size_t>(app().random().Range(0, static_cast<int>(runners.size())))];
        m_TargetTime = 0;
    }
    if (m_TargetCharacter->IsAlive) {
        m_TargetTime += app().time().deltaTime();
        if (m_TargetCharacter->IsBot || m_TargetTime < kHumanChaseLimit) {
            m_Agent->SetDestination(m_TargetCharacter->transform().position());
            return;
        }
    }
    // Reached when the target is dead or a human has been chased for 5 seconds. The next Execute
    // draws again and may pick the same human.
    m_TargetCharacter = nullptr;
}
