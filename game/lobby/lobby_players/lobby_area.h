#pragma once
// The lobby hall of the menu scene: the floor the avatars walk, its camera,
// the joystick, the layer of name labels and the kick list. Shown while the
// local player is in a room.

#include "engine/core/component.h"
#include "game/lobby/lobby_players/lobby_layout.h"

namespace engine {
class App;
class Camera;
class GameObject;
namespace ui {
class Joystick;
}
}  // namespace engine
struct MenuBuild;
class LobbyCam;

class LobbyArea : public engine::Component {
public:
    LobbyLayout layout;
    engine::Camera* camera = nullptr;
    LobbyCam* cam = nullptr;
    engine::ui::Joystick* joystick = nullptr;
    /// Screen layer the avatars' name labels live on.
    engine::GameObject* labels = nullptr;
    /// The hall's screen layer (labels, joystick, kick list, chat): shown with the hall.
    engine::GameObject* hud = nullptr;

    /// The area of the App being updated, or null outside the menu.
    static LobbyArea* Of(engine::App& app);

    void Awake() override;
    void OnDestroy() override;
};

namespace LobbyAreaBuilder {
/// Builds the hall, its camera, joystick, labels and the kick list, and fills the launcher's
/// lobby fields (Lobby, spawnpoints, joystick, playerlist). Answers the hall's root.
engine::GameObject& Build(MenuBuild& b);
}  // namespace LobbyAreaBuilder
