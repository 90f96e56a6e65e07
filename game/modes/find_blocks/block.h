#pragma once
// A block (box) lying on the map: the first runner to touch it carries it.

#include "engine/core/component.h"

namespace engine {
class Collider;
}
class Agent;

class Block : public engine::Component {
public:
    /// The runner bot that has claimed this block, or none.
    Agent* ReservedBy = nullptr;
    /// Lying on the map and collectable.
    bool IsActive = true;
    engine::Collider* m_Collider = nullptr;
    engine::Collider* m_Trigger = nullptr;

    void OnPickup();
    void OnDrop(bool activateBlock);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
