#include "game/modes/find_blocks/enemy_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"

void EnemyTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!m_FBCharacter || !m_FBCharacter->IsEnemy) return;
    auto* touched = other.gameObject().GetComponent<FindBlocksCharacter>();
    if (!touched || touched == m_FBCharacter || touched->IsEnemy) return;
    if (!touched->Character() || !touched->Character()->IsAlive) return;
    // The victim's own client decides, as it does for every contact of its character.
    if (!touched->IsAuthority()) return;
    touched->KillCharacter();
}
