#pragma once
// Base of a bot's brain: runs its step each frame while the chase is on and
// its character lives, and can idle for a while (waits add up).

#include "engine/core/component.h"
#include "engine/core/event.h"

class Agent;
class FindBlocksCharacter;

class AgentBehaviour : public engine::Component {
public:
    Agent* m_Agent = nullptr;
    FindBlocksCharacter* m_FBCharacter = nullptr;
    float m_WaitDue = 0;

    void Update() override;
    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void Execute() {}
    virtual void OnKilled() {}
    bool IsWaiting() const;
    void Wait(float time);
    float Now() const;

private:
    engine::SubscriptionId m_KilledSub = 0;
};
