#pragma once
// A deadly volume of the map (a flooded berth): a runner that steps in dies,
// the enemy is sent back to its start.

#include "engine/core/component.h"

namespace engine {
class Collider;
}

class KillArea : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
