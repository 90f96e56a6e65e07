/*
 * Keeps the runner rows in step with the match by rebuilding them all on the manager's start, kill
 * and revive events. Awake clears the content and subscribes, Refresh reads
 * GameModePlayerManager's Players, and OnDestroy ends the subscriptions.
 */
#include "game/modes/find_blocks/player_list.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/modes/find_blocks/player_list_item.h"
#include "game/modes/find_blocks/transform_extensions.h"

void PlayerList::Awake() {
    if (m_Content) TransformExtensions::DestroyChildrenImmediate(*m_Content);
    FindBlocksGameManager* gm = FindBlocksGameManager::Instance();
    if (!gm) return;
    m_StartedSub = gm->OnGameStarted.Subscribe([this] { Refresh(); });
    m_KilledSub = gm->OnPlayerKilled.Subscribe([this](BaseCharacter*) { Refresh(); });
    m_ReviveSub = gm->OnGameRevive.Subscribe([this] { Refresh(); });
}

// The handlers capture this, so they have to leave the events before the component is gone. During
// shutdown the manager is not looked up at all.
void PlayerList::OnDestroy() {
    if (FindBlocksGameManager::ApplicationIsQuitting()) return;
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance()) {
        gm->OnGameStarted.Unsubscribe(m_StartedSub);
        gm->OnPlayerKilled.Unsubscribe(m_KilledSub);
        gm->OnGameRevive.Unsubscribe(m_ReviveSub);
    }
}

void PlayerList::Refresh() {
    if (!m_Content || !m_RowTemplate) return;
    // These rows go at the end of the frame, so old and new rows share the parent until then.
    TransformExtensions::DestroyChildren(*m_Content);
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    if (!pm) return;
    for (BaseCharacter* c : pm->Players) {
        auto* fbc = c ? c->gameObject().GetComponent<FindBlocksCharacter>() : nullptr;
        // The enemy gets no row. Dead runners keep theirs, and Initialize marks them.
        if (!fbc || fbc->IsEnemy) continue;
        m_RowTemplate(m_Content->gameObject()).Initialize(*c);
    }
}
