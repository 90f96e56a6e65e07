#pragma once
// Builds the match HUD: a phone layout with the joystick bottom left and the
// actions bottom right, scaled to stay readable in portrait and landscape,
// plus the sound manager and the volume panel, and binds them to the scene.

namespace engine {
class App;
}
class CameraControl;
class GameManager;
class InputManager;
class MyPV;

namespace ActionHud {
/// Tells the renderer which icon glyphs the HUD draws; before the window opens.
void RegisterIcons();
/// Creates the HUD objects and the meeting-call receiver on `meeting` (may be null).
InputManager& Build(engine::App& app, GameManager* gm, CameraControl* cam, MyPV* meeting);
}  // namespace ActionHud
