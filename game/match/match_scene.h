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

/// A mode's own scene parts, added by the folder that owns the mode (match never includes it):
/// every part runs at the end of each Build, in registration order, and does its own mode check.
using Part = void (*)(engine::App& app);
/// Adds a part for the whole process (once per function; adding it again does nothing).
void AddPart(Part part);

}  // namespace MatchScene
