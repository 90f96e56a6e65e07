#pragma once
// The menu's panels, registered in one table. Each row names a panel, the
// launcher field it fills and the function that builds it under the menu
// canvas; the menu scene builds every row in order. A later panel (room
// lists, the lobby, the services) replaces its row's builder or adds a row.

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace engine {
class App;
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine
class GameData;
class Launcher;

/// What a panel builder gets: the canvas root to build under and the launcher to wire.
struct MenuBuild {
    engine::App& app;
    Launcher& launcher;
    engine::GameObject& canvas;
    GameData& data;
};

using MenuPanelBuilder = engine::GameObject& (*)(MenuBuild&);

struct MenuPanelEntry {
    std::string_view name;
    engine::GameObject* Launcher::*slot;
    MenuPanelBuilder build;
};

/// Every panel of the menu, in build order (later rows draw over earlier ones).
const std::vector<MenuPanelEntry>& MenuPanelTable();

namespace MenuPanels {

/// A centred card of `size` (canvas units) with a scale/fade root, hidden until opened.
engine::GameObject& Card(MenuBuild& b, std::string_view name, float width, float height);
/// The card's heading.
engine::ui::Text& Heading(engine::GameObject& card, std::string_view text);
/// A button at the card's foot that opens the main menu.
void BackButton(MenuBuild& b, engine::GameObject& card, std::string_view label = "Back");

engine::GameObject& BuildTitle(MenuBuild& b);
engine::GameObject& BuildLoading(MenuBuild& b);
engine::GameObject& BuildError(MenuBuild& b);
engine::GameObject& BuildMsg(MenuBuild& b);
engine::GameObject& BuildOfflineNotice(MenuBuild& b);
engine::GameObject& BuildLoadingScreen(MenuBuild& b);
/// The room browsers (rooms/room_browser_panel.cpp).
engine::GameObject& BuildFindRoom(MenuBuild& b);
engine::GameObject& BuildFind30Room(MenuBuild& b);
/// The room-creation panels (rooms/room_create_panel.cpp).
engine::GameObject& BuildHostGame(MenuBuild& b);
engine::GameObject& BuildHost30Game(MenuBuild& b);
/// The in-room page with the match-settings steppers (settings/room_panel.cpp).
engine::GameObject& BuildRoomPanel(MenuBuild& b);
/// The main menu's row of heart, share, rate and "How to play" (menu_extras.cpp).
engine::GameObject& BuildMenuExtras(MenuBuild& b);
/// The "How to play" card: a tab bar over the tutorial pages and the controls (menu_extras.cpp).
engine::GameObject& BuildTutorialCard(MenuBuild& b);
/// An animated line of dots under a waiting card's text, at `pos` from its centre.
void AddLoadingDots(engine::GameObject& card, glm::vec2 pos);

}  // namespace MenuPanels
