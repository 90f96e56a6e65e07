#pragma once
// Collider layers of the game's scenes, shared by the map builder, physics
// masks, the vision fan and the free-look camera, so they agree on what
// blocks what. Map files name their wall layers by these names.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Layers {

constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
/// Full-height walls and tall props: block walking, sight and the free-look camera.
constexpr int Wall = 8;
/// Glass partitions and ceilings: block walking (glass) and the camera, not sight.
constexpr int CameraWall = 9;
/// Waist-high obstacles (counters, planters, consoles): block walking only.
constexpr int Low = 10;
constexpr int Floor = 11;
/// Trigger volumes: stations, vents, doors, the emergency table.
constexpr int Trigger = 12;
constexpr int Player = 13;
constexpr int DeadBody = 14;
constexpr int Ghost = 15;
/// Door leaves: block walking while shut, and sight and camera like walls.
constexpr int Door = 16;

constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }

/// What stops a ray of the vision fan.
constexpr std::uint32_t SightMask = Bit(Wall) | Bit(Door);
/// What pulls the free-look camera in.
constexpr std::uint32_t CameraMask = Bit(Wall) | Bit(CameraWall) | Bit(Door);
/// What a living character collides with (ghosts collide with nothing).
constexpr std::uint32_t WalkBlockMask = Bit(Wall) | Bit(CameraWall) | Bit(Low) | Bit(Door);

/// Layer index by name, for data files.
std::optional<int> FromName(std::string_view name);
std::string_view Name(int layer);

}  // namespace Layers
