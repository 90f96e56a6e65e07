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
}  // namespace engine
namespace engine::map {
class MapFile;
}
class MatchMapScene;

struct MapVisualOptions {
    /// The ceiling is built but starts hidden (the free-look camera shows it).
    bool ceilingVisible = false;
};

/// Adds the renderers; answers how many mesh renderers were made.
int AddMapVisuals(engine::App& app, MatchMapScene& scene, const MapVisualOptions& options = {});

/// The look for another map built by engine::map::MapBuilder from `file` (the cargo yard):
/// floors in the patterns of the looks its rooms name, the named groups (direct children of
/// `root`) merged, the rooms' dressing (no portholes: an open yard), the atmosphere. Answers
/// how many mesh renderers were made.
int AddMergedMapVisuals(engine::App& app, engine::GameObject& root,
                        const engine::map::MapFile& file, const std::vector<std::string>& groups);
