#pragma once
// What the match scene calls to get its map: the file loaded and checked (or
// the built-in map after logging every error), the scene built, its meshes,
// and the navigation mesh installed, reusing a bake when one matches.

#include <filesystem>
#include <string>

#include "game/map/match_map.h"

namespace engine {
class App;
}
class MatchMapScene;

struct MatchMapLoadOptions {
    std::string path = std::string(MatchMap::kBaseMapPath);
    bool visuals = true;
    bool navigation = true;
    /// The navigation bake; empty: "navmesh-<map>.bin" next to the App's
    /// preferences file, or none (built in memory) when the App keeps none.
    std::filesystem::path navBake;
};

/// Never fails: a broken file gives the fallback map, a failed navigation build is logged.
MatchMapScene& LoadMatchMapScene(engine::App& app, const MatchMapLoadOptions& options = {});
/// Where LoadMatchMapScene keeps the bake of map `name` by default.
std::filesystem::path DefaultNavBakeFile(engine::App& app, const std::string& mapName);
