/*
 * Keeps the player's name and runs the panel that asks for it. Start() wires the buttons and loads
 * the stored name, or opens the panel when there is none. OK, the field's submit and a first-time
 * Skip all end in SubmitName(), which passes the name to UseName() to be stored and announced.
 */
#include "game/lobby/identity/name_input.h"

#include <fmt/format.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"

std::string NameInput::GeneratedName(engine::App& app) {
    // Zero padding keeps the length constant: 7 becomes "User0007".
    return fmt::format("User{:04d}", app.random().Range(0, 1000));
}

void NameInput::UseName(engine::App& app, const std::string& name) {
    GameData::NickName() = name;
    // There may be no client yet; the name then stays in GameData and the prefs.
    if (net::Client* c = GameNetwork::Client()) c->SetNickname(name);
    app.prefs().SetString(playerNamePrefKey, name);
}

void NameInput::Start() {
    if (Openbutton) Openbutton->onClick.AddListener([this] { ChangeName(); });
    if (Openbutton2) Openbutton2->onClick.AddListener([this] { ChangeName(); });
    if (Submitbutton) Submitbutton->onClick.AddListener([this] { SubmitName(); });
    if (cancelbutton) cancelbutton->onClick.AddListener([this] { SkipName(); });
    if (field) field->onSubmit.AddListener([this](const std::string&) { SubmitName(); });
    // The stored key, not the text, decides whether this is a first start.
    if (app().prefs().HasKey(playerNamePrefKey))
        defaultName = app().prefs().GetString(playerNamePrefKey);
    else
        ChangeName();
    ShowName();
    GameData::NickName() = defaultName;
    // Until the panel is answered, a room joined meanwhile (a shared link) shows a stand-in,
    // never an empty name; nothing is stored, so the panel still asks.
    if (net::Client* c = GameNetwork::Client())
        c->SetNickname(defaultName.empty() ? GeneratedName(app()) : defaultName);
}

void NameInput::ShowName() {
    for (engine::ui::Text* t : {MainNameText, MainNameText2})
        if (t) t->text = defaultName;
}

void NameInput::ChangeName() {
    if (!panel) return;
    if (error) error->gameObject().SetActive(false);
    if (Launcher* l = Launcher::Instance())
        l->moveInImg(*panel);
    else
        panel->SetActive(true);
    // The field is reset to the accepted name, so text left from an abandoned edit does not come
    // back.
    if (field) field->SetText(defaultName);
}

void NameInput::SubmitName() {
    const std::string name = field ? field->text() : std::string();
    if (name.empty()) {
        if (error) {
            error->text = NullField;
            error->gameObject().SetActive(true);
        }
        return;
    }
    if (error) error->gameObject().SetActive(false);
    defaultName = name;
    ShowName();
    if (panel) {
        if (Launcher* l = Launcher::Instance())
            l->moveOutImg(*panel);
        else
            panel->SetActive(false);
    }
    UseName(app(), name);
}

void NameInput::SkipName() {
    // With a name already accepted, Skip just closes the panel and changes nothing.
    if (!defaultName.empty()) {
        if (panel) {
            if (Launcher* l = Launcher::Instance())
                l->moveOutImg(*panel);
            else
                panel->SetActive(false);
        }
        return;
    }
    // The generated name goes through the field because SubmitName() reads it from there.
    if (field) field->SetText(GeneratedName(app()));
    SubmitName();
}
