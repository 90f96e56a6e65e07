#pragma once
// Where the room page and the panels that open in its place (the kick list,
// the lobby chat) sit: a side panel on the right in landscape, a sheet along
// the bottom in portrait, so the hall and its avatars stay in view.

#include "game/lobby/menu_layout.h"

namespace LobbyScreen {
inline const MenuPlacement kSideLandscape{{1, 0.5f}, {-236, -36}, {452, 632}};
inline const MenuPlacement kSidePortrait{{0.5f, 0}, {0, 290}, {704, 564}};
/// The hall's joystick: bottom left, above the sheet in portrait.
inline const MenuPlacement kStickLandscape{{0, 0}, {150, 150}, {200, 200}};
inline const MenuPlacement kStickPortrait{{0, 0}, {130, 700}, {200, 200}};
}  // namespace LobbyScreen
