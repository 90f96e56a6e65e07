#pragma once
// The walk-about: the local character on the base map with standing bots,
// both camera modes, the vision fan and a marker on one station. It is the
// match scene's character, camera and vision without the match around them.

namespace engine {
class App;
}

/// Build index of the walk-about scene.
constexpr int kWalkScene = 92;

void BuildWalkScene(engine::App& app);
