/*
 * Ties one input field to the player's name: Start() fills it and accepts the result at once, so a
 * generated name is stored too, and later edits reach NameInput::UseName() through SetNickName().
 */
#include "game/lobby/identity/nickname_input.h"

#include "engine/core/app.h"
#include "engine/ui/input_field.h"
#include "game/lobby/identity/name_input.h"
#include "game/match/game_data.h"

void NicknameInput::OnEnable() {
    // The name may have changed in the name panel while this field was hidden.
    if (inputField && m_started) inputField->SetTextWithoutNotify(GameData::NickName());
    // The id guards against a second registration, which would apply each edit twice; OnDisable()
    // clears it so that the next enable registers again.
    if (inputField && !m_listener)
        m_listener =
            inputField->onEndEdit.AddListener([this](const std::string& v) { SetNickName(v); });
}

void NicknameInput::OnDisable() {
    if (inputField && m_listener) inputField->onEndEdit.RemoveListener(m_listener);
    m_listener = 0;
}

void NicknameInput::Start() {
    m_started = true;
    if (!inputField) return;
    if (app().prefs().HasKey(NameInput::playerNamePrefKey))
        inputField->SetTextWithoutNotify(GameData::NickName());
    else
        inputField->SetTextWithoutNotify(NameInput::GeneratedName(app()));
    SetNickName(inputField->text());
}

void NicknameInput::SetNickName(const std::string& value) {
    if (value.find_first_not_of(" \t\r\n") == std::string::npos) {
        if (inputField) inputField->SetTextWithoutNotify(GameData::NickName());
        return;
    }
    NameInput::UseName(app(), value);
}
