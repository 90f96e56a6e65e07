#pragma once
// The find-blocks arena as typed data: the shared map file plus the arena's
// object kinds (runner and enemy start points, blocks, the drop-off with its
// places, kill areas, the start barriers and dressing props). Loading checks
// every rule a playable arena needs and reports all problems at once.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/map/map_file.h"

namespace engine {
class Resources;
}

struct FindBlocksPoint {
    std::string id;
    glm::vec3 position{0};
    float yaw = 0;
};

/// A box on the ground: centre at floor height, full extents in metres.
struct FindBlocksBox {
    std::string id;
    glm::vec3 center{0};
    glm::vec3 size{1};
};

struct FindBlocksProp {
    std::string id;
    glm::vec3 center{0};
    glm::vec3 size{1};
    glm::vec3 color{0.6f};
};

struct FindBlocksMap {
    static constexpr std::string_view kPath = "maps/cargo_yard.map";
    /// Enough runner starts for the local runner plus ten runner bots.
    static constexpr int kMinRunnerSpawns = 11;

    engine::map::MapFile file;
    std::vector<FindBlocksPoint> runnerSpawns;  ///< in file order
    FindBlocksPoint enemySpawn;
    std::vector<FindBlocksPoint> blocks;  ///< in file order: the registration order
    FindBlocksBox dropoff;
    int places = 0;  ///< delivery places on the drop-off
    std::vector<FindBlocksBox> killAreas;
    std::vector<FindBlocksBox> barriers;
    std::vector<FindBlocksProp> props;
    /// Rooms whose floor is water: walkable for physics, left out of navigation.
    std::vector<std::string> wetRooms;

    /// Parses and checks; `errors` lists every problem (the map is unusable when any).
    static FindBlocksMap FromText(std::string_view text, std::string fileName,
                                  std::vector<engine::map::MapIssue>& errors);
    /// Reads kPath (or `path`); logs every problem and answers the built-in arena instead.
    static FindBlocksMap LoadOrFallback(const engine::Resources& resources,
                                        std::string_view path = kPath);
    /// A small arena built into the game, used when the file is missing or broken.
    static FindBlocksMap Fallback();
};
