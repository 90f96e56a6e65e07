#pragma once
// The appearance panel: one button per colour of the palette and one per
// avatar model. In a room the colours other players (and lobby bots) wear are
// greyed out and cannot be pressed; outside a room only the own colour is.
// Choices go through the launcher, which stores and publishes them.

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine
class GameData;
class InLobbyChat;
class LobbyPlayer;
class SkinUI;

class PlayerSkinSelector : public engine::Component {
public:
    using ColourTemplate = std::function<SkinUI*(engine::GameObject& content)>;

    const GameData* data = nullptr;
    ColourTemplate colourTemplate;
    engine::GameObject* _content = nullptr;
    std::vector<engine::ui::Button*> avatars_but;
    std::vector<SkinUI*> buttons;
    std::vector<LobbyPlayer*> players;
    InLobbyChat* chat = nullptr;
    std::vector<int> selectedcolors;

    void OnClickbut(int b);
    void OnClickavatarbut(int b);
    void PlayerUpdate(const std::vector<int>& _colors);
    void UpdateLocal();
    /// Shows or hides the colour symbols on the buttons (the colour-blind aid).
    void ShowSymbols(bool on);

    /// One colour button per palette entry, made once by the panel's builder so the launcher
    /// can refresh them before the panel is first opened.
    void CreateButtons();

    void OnEnable() override;

private:
    void AvatarButtons();
};
