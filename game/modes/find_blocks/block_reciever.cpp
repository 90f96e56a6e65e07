/*
 * Accepts the blocks of a living runner that touches it and lays them out on the places found
 * under the container. OnTriggerEnter only filters the contact and calls the carrier's
 * DeliverBlocks, while Receive does the placing.
 */
#include "game/modes/find_blocks/block_reciever.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/find_blocks_character.h"

void BlockReciever::Awake() {
    m_BlockPlaces.clear();
    if (!m_BlockContainer) return;
    // The order of the container's children is the order in which places fill up.
    for (engine::GameObject* c : m_BlockContainer->gameObject().children())
        m_BlockPlaces.push_back(&c->transform());
}

void BlockReciever::OnTriggerEnter(engine::Collider& other) {
    auto* fbc = other.gameObject().GetComponent<FindBlocksCharacter>();
    if (!fbc || !fbc->HasBlocks() || !fbc->IsAuthority()) return;
    if (!fbc->Character() || !fbc->Character()->IsAlive) return;
    fbc->DeliverBlocks(*this);
}

void BlockReciever::Receive(FindBlocksCharacter& carrier) {
    if (!carrier.HasBlocks()) return;
    // A copy, so the loop stays valid if dropping a block changes the carrier's own list.
    const std::vector<Block*> batch = carrier.Blocks;
    for (Block* b : batch) {
        // Past the last place, filling restarts at the first: with 3 places a fourth block logs
        // the error and goes to place 0. With no places at all, blocks land at the receiver's own
        // position.
        if (m_BlockIndex >= static_cast<int>(m_BlockPlaces.size())) {
            engine::log::Error("No more places for block");
            m_BlockIndex = 0;
        }
        const glm::vec3 at = m_BlockPlaces.empty()
                                 ? transform().position()
                                 : m_BlockPlaces[static_cast<size_t>(m_BlockIndex)]->position();
        // Dropped inactive, so a delivered block can't be picked up again.
        carrier.DropBlock(*b, at, false);
        ++m_BlockIndex;
    }
    OnBlockCountChanged.Invoke();
}
