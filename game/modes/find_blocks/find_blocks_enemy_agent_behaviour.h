#pragma once
// The enemy bot's brain: chase a random living runner; a human is given up
// after 5 seconds of chase (and a new target drawn), a bot hunted to death.

#include "game/modes/find_blocks/agent_behaviour.h"

class BaseCharacter;

class FindBlocksEnemyAgentBehaviour : public AgentBehaviour {
public:
    static constexpr float kHumanChaseLimit = 5.0f;
    BaseCharacter* m_TargetCharacter = nullptr;
    float m_TargetTime = 0;
    BaseCharacter* Target() const { return m_TargetCharacter; }

protected:
    void Execute() override;
};
