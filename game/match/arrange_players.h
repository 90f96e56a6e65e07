#pragma once
// One line-up of preview figures in the match windows: the active children of
// this object are spread around the middle slot, each further slot moved and
// turned a step more. Landscape and portrait have their own spacing.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Transform;
}

class ArrangePlayers : public engine::Component {
public:
    float rotY_offset = 0;
    glm::vec3 pos_potrait{0.8f, 0, 0};
    glm::vec3 posOffset_potrait{0};
    glm::vec3 pos{1.1f, 0, 0};
    glm::vec3 posOffset{0};
    glm::vec3 rot{0, 180, 0};

    std::vector<engine::Transform*> activeplayers;
    glm::vec3 _pos{1.1f, 0, 0};
    glm::vec3 _posoffset{0};

    void SetPlayer();
    void Adaption(bool landscape);

    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId m_sub = 0;
};
