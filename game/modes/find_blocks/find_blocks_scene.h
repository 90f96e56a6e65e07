#pragma once
// The find-blocks scene (build index 2): the arena, the camera rig, the match
// driver, the spawner and the HUD. Loading it is all it takes to play: in a
// room it plays there, without a connection it opens an offline room.

namespace engine {
class App;
}

namespace FindBlocksScene {

/// Builds the scene into `app` (registered as SceneIndex::FindBlocks).
void Build(engine::App& app);
/// Registers the scene and the template it uses with `app`.
void Register(engine::App& app);

}  // namespace FindBlocksScene
