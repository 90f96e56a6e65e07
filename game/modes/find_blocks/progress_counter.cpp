/*
 * Shows how many blocks have been delivered, as text and as a bar. Awake listens for the match
 * start, and that handler then subscribes to the receiver's count; both events lead to Refresh,
 * which reads the current numbers from the manager.
 */
#include "game/modes/find_blocks/progress_counter.h"

#include <fmt/format.h>

#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"

void ProgressCounter::Awake() {
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm) return;
    m_StartedSub = gm->OnGameStarted.Subscribe([this] {
        FindBlocksGameManager* g = FindBlocksGameManager::Instance();
        // The m_CountSub test keeps a second start event from subscribing again, which would run
        // Refresh twice per change.
        if (g && g->BlockReciever() && !m_CountSub)
            m_CountSub = g->BlockReciever()->OnBlockCountChanged.Subscribe([this] { Refresh(); });
        Refresh();
    });
}

void ProgressCounter::OnDestroy() {
    if (FindBlocksGameManager::ApplicationIsQuitting()) return;
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm) return;
    if (m_StartedSub) gm->OnGameStarted.Unsubscribe(m_StartedSub);
    if (m_CountSub && gm->BlockReciever()) gm->BlockReciever()->OnBlockCountChanged.Unsubscribe(m_CountSub);
    m_StartedSub = m_CountSub = 0;
}

void ProgressCounter::Refresh() {
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm) return;
    const int delivered = gm->BlockReciever() ? gm->BlockReciever()->BlockCount() : 0;
    const int total = static_cast<int>(gm->Blocks.size());
    if (m_Counter) m_Counter->text = fmt::format("Boxes Completed {0}/{1}", delivered, total);
    // With 3 of 12 blocks delivered the bar is set to 0.25. A map with no blocks gives 0 instead
    // of a division by zero.
    if (m_Filler)
        m_Filler->SetValue(total > 0 ? static_cast<float>(delivered) / static_cast<float>(total)
                                     : 0.0f);
}
