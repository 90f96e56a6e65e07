#pragma once
// A character's find-blocks role: runner or enemy, the blocks it carries on
// its back, and what happens to them when it dies. Every change that all
// clients must see (identity, becoming the enemy, pick-ups, deliveries,
// deaths, revives) is decided by the client that simulates the character and
// travels as a call on its networked view; without a room it runs here.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "net/protocol/value.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine
class BaseCharacter;
class Block;
class BlockReciever;

class FindBlocksCharacter : public engine::Component {
public:
    std::vector<Block*> Blocks;
    bool IsEnemy = false;
    engine::Transform* m_BlockContainer = nullptr;
    /// The enemy's model, inactive until the character becomes the enemy.
    engine::GameObject* m_Enemy = nullptr;
    BaseCharacter* m_Character = nullptr;
    engine::Animator* m_Animator = nullptr;

    BaseCharacter* Character() const { return m_Character; }
    bool HasBlocks() const { return !Blocks.empty(); }
    /// This client decides the character's contacts.
    bool IsAuthority() const;

    /// Simulating client: picks the identity and shares it (see BaseCharacter::Initialize).
    void Initialize(bool isBot);
    void MakeEnemy();
    void PickupBlock(Block& block);
    void DropBlock(Block& block, glm::vec3 position, bool activateBlock);
    /// Hands every carried block to the drop-off.
    void DeliverBlocks(BlockReciever& reciever);
    /// Kills the character everywhere; carried blocks fall around it.
    void KillCharacter();
    void ReviveCharacter();

    void Awake() override;
    void OnDestroy() override;

private:
    void Send(const std::string& method, std::vector<net::Value> args);
    void RegisterCalls();
    void ApplyEnemy();
    void ApplyPickup(Block& block);
    void OnKilled();
    std::vector<glm::ivec2> DrawDropOffsets(size_t count);

    engine::SubscriptionId m_KilledSub = 0;
    /// Offsets chosen by the simulating client for the next death's drops.
    std::vector<glm::ivec2> m_PendingDrops;
};
