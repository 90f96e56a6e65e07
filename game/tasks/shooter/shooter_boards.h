#pragma once
// The space-shooter boards from assets/tasks/space_shooter.json: the dodge
// game (falling objects, the ship and its area) and the defence game (objects
// flying in from the edges of an area toward target points). Units are the
// panel camera's world units; the view shows about ±10 × ±8.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct ShooterPlanet {
    glm::vec4 color{1};
    float radius = 0.25f;  ///< before the game's scale
};

struct DodgeBoard {
    float leftright = 8, updown = 7;  ///< half width and height of the play area
    float timeBetweenEnemySpawn = 0.45f;
    glm::vec2 direction{0, -1};
    int Max = 20;
    float localsize = 2;
    glm::vec2 startpos{0, -5};
    float enemySpeed = 10;
    float shipSpeed = 10;
    std::vector<ShooterPlanet> planets;
};

struct DefenceBoard {
    glm::vec4 spawnBoundry{-10, -7.5f, 20, 15};  ///< x, y, width, height
    std::vector<glm::vec2> Offsets{{0, 0}};
    float timeBetweenEnemySpawn = 0.7f;
    float enemySpeed = 5;
    std::vector<ShooterPlanet> planets;
};

struct ShooterBoards {
    DodgeBoard dodge;
    DefenceBoard defence;
};

namespace ShooterBoardsFile {
engine::Result<std::vector<ShooterBoards>> Parse(std::string_view json);
/// The boards of the current App's assets (built-in ones when the file is bad).
const ShooterBoards& Get();
}  // namespace ShooterBoardsFile
