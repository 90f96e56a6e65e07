#pragma once
// The navigation mesh of a built match map. Floors are walkable, walls, low
// obstacles, consoles, the table and solid props block, and each door's gap is
// a switchable volume that the door's NavMeshObstacle blocks while it is
// locked. A bake file, when given, is loaded if it was made from the same map
// and settings, otherwise rebuilt and rewritten.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/result.h"
#include "engine/nav/nav_mesh.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class MatchMapScene;

/// Recast settings for the match's characters (capsule radius 0.35 m, 1.8 m tall).
engine::NavMeshSettings MatchMapNavSettings();
engine::NavMeshSource MatchMapNavSource(const MatchMapScene& scene);
/// The same for any map root built by engine::map::MapBuilder: floor slabs walkable unless
/// `walkable` says otherwise (then they block), every other solid piece an obstacle.
engine::NavMeshSource MapNavSource(const engine::GameObject& root,
                                   const std::function<bool(const engine::GameObject&)>& walkable);
/// Builds (or loads `bakeFile` when it matches) and installs the mesh in the App's Navigation.
engine::Result<std::shared_ptr<engine::NavMesh>> BuildMatchMapNav(
    engine::App& app, const MatchMapScene& scene, const std::filesystem::path& bakeFile);
