#pragma once
// The tower task's board from assets/tasks/tower.json: block, platform,
// finish zone and swing, in world units with y up from the platform's top.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct TowerBoard {
    glm::vec3 block{1.4f, 0.6f, 1.2f};
    float blockMass = 1;
    std::vector<glm::vec4> colors{{0.95f, 0.55f, 0.25f, 1}, {0.3f, 0.7f, 1, 1}};
    glm::vec3 platform{3.2f, 0.5f, 2.4f};
    float finishHeight = 2.4f;  ///< bottom of the finish zone above the platform
    float finishDepth = 0.6f;   ///< its height
    float spawnHeight = 5.5f;
    float Max_X = 2;
    float Speed = 5;
    float stayTime = 5;
};

namespace TowerBoardFile {
engine::Result<std::vector<TowerBoard>> Parse(std::string_view json);
const TowerBoard& Get();
}  // namespace TowerBoardFile
