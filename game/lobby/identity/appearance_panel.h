#pragma once
// Builder of the appearance panel (a row of the menu's panel table), with the
// main menu's button to it and the hall's appearance corner.

namespace engine {
class GameObject;
}
struct MenuBuild;

namespace AppearancePanel {
engine::GameObject& Build(MenuBuild& b);
}  // namespace AppearancePanel
