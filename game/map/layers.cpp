/*
 * Translates layer names to numbers and back by scanning one small table, so both directions
 * agree.
 */
#include "game/map/layers.h"

#include <array>
#include <utility>

namespace Layers {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 11> kNames{{
    {"Default", Default},
    {"IgnoreRaycast", IgnoreRaycast},
    {"Wall", Wall},
    {"CameraWall", CameraWall},
    {"Low", Low},
    {"Floor", Floor},
    {"Trigger", Trigger},
    {"Player", Player},
    {"DeadBody", DeadBody},
    {"Ghost", Ghost},
    {"Door", Door},
}};
}  // namespace

// The match is exact, including case; an unlisted name gives nullopt.
std::optional<int> FromName(std::string_view name) {
    for (const auto& [n, v] : kNames)
        if (n == name) return v;
    return std::nullopt;
}

// An unlisted number, such as 1, gives an empty name.
std::string_view Name(int layer) {
    for (const auto& [n, v] : kNames)
        if (v == layer) return n;
    return "";
}

}  // namespace Layers
