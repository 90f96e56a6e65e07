#pragma once
// The keypad mini-game: a random code is shown, the player types it on the
// on-screen keypad and confirms; the right code finishes the task once.

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class PassCode : public engine::Component {
public:
    engine::ui::InputField* field = nullptr;
    engine::ui::Text* code = nullptr;
    int length = 4;
    bool done = false;

    /// Builds the panel (card, code strip, field, keypad "Key0".."Key9", "Delete", "Enter") under
    /// `parent`.
    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void AddNum(int i);
    void RemoveNum();
    void Verify();
    void GetRandomKey();
    void Clear();
    void FinishTask();

    void Awake() override;
    void OnEnable() override;
};
