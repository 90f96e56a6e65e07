#pragma once
// What the match start needs of the current Missions level: the player's
// spawn and role and the level's bots. The campaign (game/missions) fills it
// in while the match scene is built.

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class App;
}

struct MissionBot {
    int id = 0;
    /// A standing bot waits at its own place; a default bot walks from a match spawn point.
    bool standing = false;
    glm::vec3 position{0};
    glm::vec3 rotation{0};  ///< Euler degrees
};

struct MissionSetup {
    glm::vec3 playerPosition{0};
    glm::vec3 playerRotation{0};
    bool playerImposter = false;
    /// Positions are offsets from the match's first spawn point (the built-in level knows no map).
    bool relativeToMatchSpawn = false;
    std::vector<MissionBot> bots;

    /// The level the match scene being built plays (empty until the campaign fills it).
    static MissionSetup& Current(engine::App& app);
};
