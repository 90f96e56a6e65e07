#pragma once
// The matching task's board from assets/tasks/matching_planets.json: the play
// area and the planets, taken in pairs (0–1, 2–3, 4–5) by successive openings.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct MatchingPlanet {
    std::string name;
    glm::vec4 color{1};
    float radius = 0.5f;
    bool ring = false;
};

struct MatchingBoard {
    float x = 3;      ///< half-width of the random positions
    float ymin = -2;  ///< height where objects start
    float ymax = 2;   ///< height of the targets
    float z = 12;     ///< depth in front of the camera
    std::vector<MatchingPlanet> planets;
};

namespace MatchingPlanets {
engine::Result<std::vector<MatchingBoard>> Parse(std::string_view json);
/// The board of the current App's assets (a built-in one when the file is bad).
const MatchingBoard& Get();
}  // namespace MatchingPlanets
