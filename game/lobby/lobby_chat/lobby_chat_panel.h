#pragma once
// Builders of the lobby chat's screen pieces and the notification strip (rows
// of the menu's panel table).

namespace engine {
class GameObject;
}
struct MenuBuild;

namespace LobbyChatPanel {
/// The chat on the hall's screen layer; fills no launcher field but `lobbyChat`.
engine::GameObject& Build(MenuBuild& b);
/// The notification strip over the whole menu.
engine::GameObject& BuildNotifications(MenuBuild& b);
}  // namespace LobbyChatPanel
