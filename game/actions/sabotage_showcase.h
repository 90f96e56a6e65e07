#pragma once
// For screenshots and demos: plays the local player as an imposter who, once
// the role window has closed, either locks a room and looks at the sabotage
// map during the cooldown ("sabotage") or dives into the nearest vent ("vent").

#include <string>

#include "engine/core/component.h"

class SabotageShowcase : public engine::Component {
public:
    std::string what;  ///< "sabotage" or "vent"
    void Update() override;

private:
    float m_elapsed = 0;
    int m_step = 0;
};
