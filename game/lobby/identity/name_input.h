#pragma once
// The name panel of the main menu: on the first start (no stored name) it asks
// for a nickname or offers a generated one ("User" and four digits); later it
// opens from the name shown in the menu. The accepted name is stored, becomes
// the nickname on the room service and GameData.NickName.

#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class NameInput : public engine::Component {
public:
    static constexpr const char* playerNamePrefKey = "PlayerName";
    static constexpr const char* kNullField = "Please write any single character";

    engine::ui::Text* MainNameText = nullptr;
    engine::ui::Text* MainNameText2 = nullptr;
    engine::GameObject* panel = nullptr;
    engine::ui::Button* Openbutton = nullptr;
    engine::ui::Button* Openbutton2 = nullptr;
    engine::ui::Button* Submitbutton = nullptr;
    engine::ui::Button* cancelbutton = nullptr;
    engine::ui::InputField* field = nullptr;
    engine::ui::Text* error = nullptr;
    std::string defaultName;
    std::string NullField = kNullField;

    /// "User" followed by a number from 0 to 999 written with four digits.
    static std::string GeneratedName(engine::App& app);
    /// Makes `name` the player's name everywhere it is kept (service, game data, stored).
    static void UseName(engine::App& app, const std::string& name);

    void ChangeName();
    void SubmitName();
    void SkipName();

    void Start() override;

private:
    void ShowName();
};
