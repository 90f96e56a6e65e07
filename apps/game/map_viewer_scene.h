#pragma once
// The map viewer: the match map seen from straight above, with room names,
// task stations, the lights repair, vents and their links, doors, the
// emergency table, both spawn lists, patrol graphs and the navigation mesh.

namespace engine {
class App;
}

/// Build index of the map viewer scene.
constexpr int kMapViewerScene = 91;

void BuildMapViewerScene(engine::App& app);
