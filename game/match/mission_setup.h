#pragma once
// What the match start needs of the current Missions level: the player's
// spawn and role and the level's bots. The campaign installs the real level;
// until then a built-in test level is used.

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

    /// The level the next match scene plays (the campaign replaces it).
    static MissionSetup& Current(engine::App& app);
    /// Two walking bots and one standing bot, the player a crewmate.
    static MissionSetup TestLevel();
};
