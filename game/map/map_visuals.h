#pragma once
// Meshes for a built match map: the flat-shaded look of floors, walls, props,
// consoles, vents, doors and the table. Static pieces are merged into one mesh
// per group and colour (a handful of draw calls for the whole base); door
// leaves and vent hatches keep their own renderers because they move.

#include <string>
#include <vector>

namespace engine {
class App;
class GameObject;
}
class MatchMapScene;

struct MapVisualOptions {
    /// The ceiling is built but starts hidden (the free-look camera shows it).
    bool ceilingVisible = false;
};

/// Adds the renderers; answers how many mesh renderers were made.
int AddMapVisuals(engine::App& app, MatchMapScene& scene, const MapVisualOptions& options = {});

/// The same merged look for the named groups (direct children) of any map root built by
/// engine::map::MapBuilder; answers how many mesh renderers were made.
int AddMergedMapVisuals(engine::App& app, engine::GameObject& root,
                        const std::vector<std::string>& groups);
