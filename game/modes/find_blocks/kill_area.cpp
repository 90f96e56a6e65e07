/*
 * Handles characters that enter the volume: a living runner is killed, while the enemy is moved to
 * the spawn point held by GameModePlayerManager and keeps its rotation. The work is done only
 * where the character's authority lies, so other clients' copies don't repeat it.
 */
#include "game/modes/find_blocks/kill_area.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"

void KillArea::OnTriggerEnter(engine::Collider& other) {
    auto* fbc = other.gameObject().GetComponent<FindBlocksCharacter>();
    if (!fbc || !fbc->Character() || !fbc->IsAuthority()) return;
    if (!fbc->IsEnemy) {
        if (fbc->Character()->IsAlive) fbc->KillCharacter();
        return;
    }
    GameModePlayerManager* pm = GameModePlayerManager::Instance();
    engine::Transform* spawn = pm ? pm->EnemySpawnPoint() : nullptr;
    if (!spawn) return;
    engine::GameObject& o = fbc->gameObject();
    auto* tv = o.GetComponent<net::TransformView>();
    auto* view = o.GetComponent<net::NetworkView>();
    // A character with a nonzero view id moves through its TransformView; with id 0 or either
    // component absent, the transform is set directly.
    if (tv && view && view->ViewId() != 0)
        tv->Teleport(spawn->position(), o.transform().rotation());
    else
        o.transform().SetPosition(spawn->position());
}
