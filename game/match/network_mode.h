#pragma once

#include <cstdint>
#include <string_view>

/// Which kind of match the next (or current) match is. There is no value 0.
enum class NetworkMode : std::int32_t {
    Online = 1,
    Offline = 2,
    FreePlay = 3,
    Missions = 4,
};

constexpr std::string_view ToString(NetworkMode m) {
    switch (m) {
        case NetworkMode::Online: return "Online";
        case NetworkMode::Offline: return "Offline";
        case NetworkMode::FreePlay: return "FreePlay";
        case NetworkMode::Missions: return "Missions";
    }
    return "?";
}

/// Build indices of the game's scenes.
namespace SceneIndex {
constexpr int Menu = 0;
constexpr int Match = 1;
constexpr int FindBlocks = 2;
}  // namespace SceneIndex
