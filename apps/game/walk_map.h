#pragma once
// A small undersea base for the walk-about: three rooms and two corridors,
// walls on the sight layer, props, a station to mark, and the darkness laid
// over everything outside the vision fan.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class App;
class GameObject;
class Transform;
}  // namespace engine

struct WalkMap {
    struct Spawn {
        glm::vec3 position;
        float yaw;
    };
    std::vector<Spawn> spawns;  ///< the local character first
    engine::Transform* markedStation = nullptr;
    engine::GameObject* darkness = nullptr;
    std::uint32_t sightMask = 0;
    std::uint32_t cameraMask = 0;
};

WalkMap BuildWalkMap(engine::App& app);
