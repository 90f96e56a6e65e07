#pragma once
// Small shared pieces of the generated dressing: unit shapes, placement, per-cell variation
// and grid directions (game/map/map_dressing.cpp, game/map/room_dressing.cpp).

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/scene/mesh.h"

namespace dressing {

struct Units {
    engine::MeshPtr box = engine::meshes::Box(glm::vec3(1));
    // Few sides: hundreds of these are drawn, and the look is low-poly anyway.
    engine::MeshPtr cylinder = engine::meshes::Cylinder(0.5f, 1.0f, 8);
    engine::MeshPtr sphere = engine::meshes::Sphere(0.5f, 7, 4);
};
inline const Units& Unit() {
    static thread_local Units u;
    return u;
}

inline void Put(engine::MeshPtr& into, const char* name, const engine::Mesh& unit,
                const glm::mat4& m, glm::vec3 color) {
    if (!into) into = std::make_shared<engine::Mesh>(name);
    into->Append(unit, m, glm::vec4(color, 1));
}

inline glm::mat4 At(glm::vec3 p, float yawDeg = 0) {
    return glm::rotate(glm::translate(glm::mat4(1), p), glm::radians(yawDeg), {0, 1, 0});
}

// Deterministic per-cell variation (the map looks the same on every client and every run).
inline float Hash01(int c, int r, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(c) * 73856093u ^
                      static_cast<std::uint32_t>(r) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Grid directions (column, row) and the world direction they point to (rows run south).
inline constexpr int kDirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
inline glm::vec3 WorldDir(int d) {
    return {static_cast<float>(kDirs[d][0]), 0, -static_cast<float>(kDirs[d][1])};
}
}  // namespace dressing
