#pragma once
// The menu scene (build index 0): the launcher on the menu canvas with every
// registered panel, the preview character, the menu music, and the
// process-wide services created with the first menu (orientation watch,
// remote configuration).

namespace engine {
class App;
}

namespace MenuScene {

/// Builds the scene into `app` (registered as SceneIndex::Menu).
void Build(engine::App& app);
void Register(engine::App& app);

}  // namespace MenuScene
