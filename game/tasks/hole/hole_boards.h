#pragma once
// Hole task boards from assets/tasks/hole_boards.json: the ground and hole
// settings, and the layouts of loose objects ("Object" ones must fall through
// to finish; "Obstacle" ones are pulled too but never counted).

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct HolePiece {
    glm::vec2 at{0};  ///< x, z on the board
    bool sphere = false;
    float size = 0.4f;
    glm::vec4 color{1};
    bool counted = true;  ///< tagged "Object" (else "Obstacle")
};

struct HoleLayout {
    std::string name;
    std::vector<HolePiece> pieces;
};

struct HoleSettings {
    float half = 5;  ///< the board is ±half on x and z
    float holeRadius = 0.7f;
    float radius = 7.4f;  ///< ground vertices this close to the centre move with it
    glm::vec2 moveLimits{4.1f, 4.1f};
    float moveSpeed = 6;
    float magnetForce = 400;
    float magnetRadius = 1.8f;
};

struct HoleBoards {
    HoleSettings settings;
    std::vector<HoleLayout> layouts;
};

namespace HoleBoardsFile {
engine::Result<std::vector<HoleBoards>> Parse(std::string_view json);
const HoleBoards& Get();
}  // namespace HoleBoardsFile
