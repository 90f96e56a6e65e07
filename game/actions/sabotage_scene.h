#pragma once
// Puts the sabotage controller, the doors' logic, the vent network and their
// interface panels into the match scene built from the map.

namespace engine {
class App;
}
class MatchMapScene;
class Sabotage;
class VentsSystem;

namespace SabotageScene {
struct Built {
    Sabotage* sabotage = nullptr;
    VentsSystem* vents = nullptr;
};
/// Call after the map is built and before the scene's objects start.
Built Build(engine::App& app, MatchMapScene& map);
/// Connects them to the HUD, the task system and the meeting intro (called by Build).
void Link(engine::App& app);
}  // namespace SabotageScene
