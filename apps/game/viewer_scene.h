#pragma once
// A lit test room with the avatar models in several colours, a panel of
// widgets and a mini-game panel camera: everything the renderer and the
// widget tree do, on one screen.

namespace engine {
class App;
}

/// Build index of the viewer scene.
constexpr int kViewerScene = 90;

void BuildViewerScene(engine::App& app);
