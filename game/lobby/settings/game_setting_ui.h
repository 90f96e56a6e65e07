#pragma once
// The room's match-settings panel: six steppers and the lobby-visibility
// toggle. The master client edits; everyone else sees the master's values.

#include <array>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Toggle;
}  // namespace ui
}  // namespace engine
class GameData;
class IncreDecrement;

class gameSettingUI : public engine::Component {
public:
    static gameSettingUI*& ui();

    /// Speed factor, discussion time, voting time, emergency cooldown, kill cooldown, sabotage
    /// cooldown.
    std::array<IncreDecrement*, 6> values{};
    engine::GameObject* parent = nullptr;
    std::vector<engine::ui::Button*> buts;
    GameData* data = nullptr;
    engine::GameObject* visibiltyParent = nullptr;
    engine::ui::Toggle* toggle = nullptr;
    engine::GameObject* on = nullptr;

    /// Shows the six values of the settings record in force; the toggle shows `v`.
    void OnClientValueChange(bool v);
    /// Only the master client edits.
    void OnChangeServer(bool ismaster);
    void SetVisibilityToggleActive(bool isActive);
    /// Applies the toggle to the room.
    void Setbut();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
