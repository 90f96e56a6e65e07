/*
 * Steers a runner bot by setting its agent's destination: to the drop-off while it carries blocks,
 * otherwise to a block it has claimed. A claim is stored twice, in m_ReservedBlock and in the
 * block's ReservedBy, and Execute drops its own side when the two disagree.
 */
#include "game/modes/find_blocks/find_blocks_player_agent_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"

namespace {
constexpr float kNoBlockWait = 3.0f;
}

void FindBlocksPlayerAgentBehaviour::Release() {
    // Clears the block's mark only if it is still this bot's, or another bot's claim would be
    // wiped.
    if (m_ReservedBlock && m_ReservedBlock->ReservedBy == m_Agent)
        m_ReservedBlock->ReservedBy = nullptr;
    m_ReservedBlock = nullptr;
}

void FindBlocksPlayerAgentBehaviour::Execute() {
    if (IsWaiting() || !m_Agent || !m_FBCharacter) return;
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm) return;
    if (m_FBCharacter->HasBlocks()) {
        Release();
        if (gm->BlockReciever()) m_Agent->SetDestination(gm->BlockReciever()->transform().position());
        return;
    }
    if (!m_ReservedBlock) {
        // Takes the first free block in list order, not the nearest.
        for (Block* b : gm->Blocks)
            if (b && b->IsActive && !b->ReservedBy) {
                b->ReservedBy = m_Agent;
                m_ReservedBlock = b;
                break;
            }
    }
    if (!m_ReservedBlock) {
        Wait(kNoBlockWait);
        return;
    }
    if (!m_ReservedBlock->IsActive || m_ReservedBlock->ReservedBy != m_Agent) {
        // Taken by someone else (or overwritten): a new claim next frame.
        m_ReservedBlock = nullptr;
        return;
    }
    m_Agent->SetDestination(m_ReservedBlock->transform().position());
}

void FindBlocksPlayerAgentBehaviour::OnKilled() { Release(); }
