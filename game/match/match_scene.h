#pragma once
// The match scene (build index 1) for every mode: the base map, the camera
// rig, the match manager with its windows, the meeting panel's object and the
// spawner of the mode (the local spawner, or the online managers' template).

namespace engine {
class App;
}

namespace MatchScene {

/// Builds the scene into `app` (registered as SceneIndex::Match).
void Build(engine::App& app);
/// Registers the match scene and the templates it uses with `app`.
void Register(engine::App& app);

}  // namespace MatchScene
