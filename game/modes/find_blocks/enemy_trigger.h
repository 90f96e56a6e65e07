#pragma once
// The enemy's touch: a trigger volume on every character that kills a living
// runner it touches, but only while its own character is the enemy.

#include "engine/core/component.h"

namespace engine {
class Collider;
}
class FindBlocksCharacter;

class EnemyTrigger : public engine::Component {
public:
    FindBlocksCharacter* m_FBCharacter = nullptr;
    void OnTriggerEnter(engine::Collider& other) override;
};
