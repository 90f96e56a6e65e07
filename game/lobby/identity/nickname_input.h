#pragma once
// A single name field (in the settings card): it shows the current name and,
// when editing ends, takes a new one. An empty or blank name is refused by
// showing the current name again.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class InputField;
}

class NicknameInput : public engine::Component {
public:
    engine::ui::InputField* inputField = nullptr;

    /// End of edit with the field's text.
    void SetNickName(const std::string& value);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::ListenerId m_listener = 0;
    bool m_started = false;
};
