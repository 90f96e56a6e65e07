#pragma once
// The lobby hall's designer data: the walkable floor, one spawn place per
// possible player (index = position in the room's player list), the lobby
// bots' waypoints and the appearance corner. Read from assets/maps/lobby.txt.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

struct LobbyLayout {
    static constexpr std::string_view kPath = "maps/lobby.txt";
    static constexpr int kMinSpawns = 30;

    glm::vec2 hallMin{-9, -7};
    glm::vec2 hallMax{9, 7};
    std::vector<glm::vec3> spawnpoints;
    std::vector<glm::vec3> waypoints;
    glm::vec3 skinTrigger{-7, 0, 5};
    float skinTriggerRadius = 1.5f;

    /// Parses the text; every fault goes to `errors` (file and line) and fails the parse.
    static bool Parse(std::string_view text, std::string_view file, LobbyLayout& out,
                      std::vector<std::string>& errors);
    /// The file, or (errors logged) the built-in hall so the lobby always works.
    static LobbyLayout LoadOrFallback(const engine::Resources& resources,
                                      std::string_view path = kPath);
    static LobbyLayout Fallback();

    /// Keeps a point on the hall's floor.
    glm::vec3 Clamp(const glm::vec3& p) const;
    /// Spawn place of list index i (the last place repeats beyond the list).
    glm::vec3 Spawn(int i) const;
};
