#pragma once
// Builders of the identity pieces of the menu (rows of the menu's panel
// table): the name panel with the name shown on the main menu, and the
// settings card with the name field and the colour-symbol switch.

namespace engine {
class GameObject;
}
struct MenuBuild;

namespace IdentityPanels {
engine::GameObject& BuildNamePanel(MenuBuild& b);
engine::GameObject& BuildSettings(MenuBuild& b);
}  // namespace IdentityPanels
