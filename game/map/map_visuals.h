#pragma once
// Meshes for a built match map: floors in each room's pattern and tint with
// ambient occlusion baked into their vertices from the grid, walls darkening
// toward their feet, props, consoles with glowing screens, vent grilles, door
// hatches and the dressing each room's look asks for (game/map/room_looks.h).
// Static pieces are merged into one mesh per group and material (a handful of
// draw calls for the whole base); door leaves, vent lids and the table keep
// their own renderers because they move. Also sets the scene's atmosphere.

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
