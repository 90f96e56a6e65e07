/*
 * Turns a living runner's touch into a pickup and keeps the block's colliders in step with
 * IsActive, so a carried block can't be collected again.
 */
#include "game/modes/find_blocks/block.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"

void Block::Awake() {
    IsActive = true;
    if (FindBlocksGameManager* gm = FindBlocksGameManager::Instance()) gm->RegisterBlock(*this);
}

void Block::OnTriggerEnter(engine::Collider& other) {
    if (!IsActive) return;
    auto* fbc = other.gameObject().GetComponent<FindBlocksCharacter>();
    // Enemies never collect, and only the copy with authority over the runner acts, so one touch
    // isn't handled by every client.
    if (!fbc || fbc->IsEnemy || !fbc->IsAuthority()) return;
    if (!fbc->Character() || !fbc->Character()->IsAlive) return;
    fbc->PickupBlock(*this);
}

void Block::OnPickup() {
    if (m_Trigger) m_Trigger->SetEnabled(false);
    if (m_Collider) m_Collider->SetEnabled(false);
    ReservedBy = nullptr;
    IsActive = false;
}

// Passing false leaves the block placed but inert, as BlockReciever does with delivered ones; true
// makes it collectable again. Either way the old claim is dropped.
void Block::OnDrop(bool activateBlock) {
    IsActive = activateBlock;
    if (m_Trigger) m_Trigger->SetEnabled(activateBlock);
    if (m_Collider) m_Collider->SetEnabled(activateBlock);
    ReservedBy = nullptr;
}
