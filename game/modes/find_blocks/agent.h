#pragma once
// A bot's navigation driver: the navigation agent only plans, the character's
// own physics moves it, and the agent's desired direction becomes the
// character's movement input. Dormant until the spawner activates it.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class NavMeshAgent;
}
class BaseCharacter;
class FindBlocksCharacter;

class Agent : public engine::Component {
public:
    engine::NavMeshAgent* m_NavAgent = nullptr;
    BaseCharacter* m_Character = nullptr;
    FindBlocksCharacter* m_FindBlockCharacter = nullptr;

    virtual void Activate();
    void SetDestination(glm::vec3 destination);
    glm::vec2 GetInput() const;
    engine::NavMeshAgent* NavAgent() const { return m_NavAgent; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId m_FinishedSub = 0;
};
