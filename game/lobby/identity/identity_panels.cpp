/*
 * Builds two menu cards, one that asks for the player's name and one with the settings, and puts a
 * button to each on the main menu when the launcher has a title. The builders only create and
 * place widgets; behaviour comes from NameInput and NicknameInput, which receive pointers to them
 * and attach their own listeners later. The colour-symbol switch and the settings button are wired
 * here directly.
 */
#include "game/lobby/identity/identity_panels.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/name_input.h"
#include "game/lobby/identity/player_skin_selector.h"
#include "game/lobby/identity/nickname_input.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/match/color_symbols.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

/// Characters a name keeps: it must fit the labels over the avatars.
constexpr int kNameLimit = 16;
}  // namespace

namespace IdentityPanels {

// Creates the NameInput that the appearance panel's builder looks for, so that builder has to run
// after this one to get its name row.
GameObject& BuildNamePanel(MenuBuild& b) {
    GameObject& card = MenuPanels::Card(b, "NamePanel", 560, 380);
    MenuPanels::Heading(card, "Your name");
    // Over the main menu, which stays in place: nearly opaque.
    card.GetComponent<ui::Image>()->color.a = 0.97f;
    // On an object that is always active: it must start with the menu, the card opens later.
    GameObject& holder = ui::CreateUiObject(b.app, "NameInput", &b.canvas);
    auto& input = holder.AddComponent<NameInput>();
    // The component sits on the holder but opens and closes the card, hence the pointer to it.
    input.panel = &card;
    ui::Text& hint = ui::MakeText(card, "NameHint", "Others see it over your head and in chat.",
                                  ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RT(hint.gameObject()).Place({0.5f, 1}, {0, -100}, {500, 30});
    ui::InputField& field = ui::MakeInputField(card, "NameField", "Nickname", kNameLimit);
    RT(field.gameObject()).Place({0.5f, 0.5f}, {0, 16}, {440, 60});
    input.field = &field;
    ui::Text& error = ui::MakeText(card, "NameError", "", ui::style::kSmall,
                                   ui::TextAnchor::MiddleCenter);
    error.color = {1.0f, 0.55f, 0.45f, 1};
    RT(error.gameObject()).Place({0.5f, 0.5f}, {0, -40}, {500, 30});
    // The line starts hidden and empty; NameInput fills and shows it when an empty name is
    // submitted.
    error.gameObject().SetActive(false);
    input.error = &error;
    ui::Button& skip = ui::MakeButton(card, "NameSkip", "Skip", {200, 64}, ui::style::kTrack);
    RT(skip.gameObject()).Place({0.5f, 0}, {-110, 56}, {200, 64});
    ui::Button& ok = ui::MakeButton(card, "NameSubmit", "OK", {200, 64});
    RT(ok.gameObject()).Place({0.5f, 0}, {110, 56}, {200, 64});
    // Only the pointers are set here. NameInput::Start() attaches the clicks, so a button assigned
    // after that would do nothing.
    input.cancelbutton = &skip;
    input.Submitbutton = &ok;

    // The name on the main menu, under the preview character: a tap opens the panel.
    if (GameObject* title = b.launcher.title) {
        ui::Button& open =
            ui::MakeButton(*title, "NameButton", "Name", {260, 52}, {0.1f, 0.3f, 0.42f, 1});
        // The button's own label becomes MainNameText, so the caption "Name" gives way to the
        // player's name once NameInput::ShowName() runs.
        if (auto* label = open.gameObject().GetComponentInChildren<ui::Text>()) {
            label->fontSize = ui::style::kMedium;
            input.MainNameText = label;
        }
        input.Openbutton = &open;
        if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
            layout->Add(RT(open.gameObject()), {{0.5f, 0.5f}, {-40, 0}, {260, 52}},
                        {{0.24f, 0.17f}, {-40, 0}, {260, 52}});
    }
    return card;
}

// Builds the settings card. Its name field has the same length limit as the name panel, so a name
// accepted in one also fits the other.
GameObject& BuildSettings(MenuBuild& b) {
    GameObject& card = MenuPanels::Card(b, "PauseMenu", 600, 440);
    MenuPanels::Heading(card, "Settings");
    ui::Text& label =
        ui::MakeText(card, "SettingsNameLabel", "Name", ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    RT(label.gameObject()).Place({0.5f, 1}, {-190, -120}, {140, 40});
    ui::InputField& field = ui::MakeInputField(card, "SettingsName", "Nickname", kNameLimit);
    RT(field.gameObject()).Place({0.5f, 1}, {60, -120}, {340, 56});
    // Unlike NameInput, this component lives on the card itself, so it is enabled and disabled
    // with the card and can refresh its field each time the card opens.
    card.AddComponent<NicknameInput>().inputField = &field;

    // The colour-blind aid: a symbol per colour beside names, in chat and on the colour buttons.
    ui::Toggle& symbols = ui::MakeToggle(card, "ColourSymbolsToggle", "Colour symbols",
                                         ColorSymbols::Enabled(b.app));
    RT(symbols.gameObject()).Place({0.5f, 1}, {-40, -200}, {420, 48});
    ui::Text& hint = ui::MakeText(card, "ColourSymbolsHint",
                                  "A symbol for each colour, beside names and in chat",
                                  ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    hint.color = {0.7f, 0.8f, 0.9f, 1};
    RT(hint.gameObject()).Place({0.5f, 1}, {10, -244}, {500, 30});
    // The listener runs long after this call, so it keeps the addresses of the launcher and the
    // app and does not refer to `b`.
    Launcher* lp = &b.launcher;
    engine::App* app = &b.app;
    symbols.onValueChanged.AddListener([lp, app](bool on) {
        ColorSymbols::SetEnabled(*app, on);
        // The selector is looked up at the moment of the click, since the appearance panel may be
        // built after this card or not at all. The setting itself is changed first, and without a
        // selector that is all that happens.
        if (lp->selector) lp->selector->ShowSymbols(on);
    });
    MenuPanels::BackButton(b, card);

    // The main menu's way here.
    if (GameObject* title = b.launcher.title) {
        ui::Button& open = ui::MakeButton(*title, "SettingsButton", "Settings", {160, 52},
                                          {0.1f, 0.3f, 0.42f, 1});
        Launcher* l = &b.launcher;
        // Copied as pointers for the same reason as in the switch above: the click comes after
        // this function has returned.
        GameObject* c = &card;
        open.onClick.AddListener([l, c] { l->OpenMenu(*c); });
        if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
            layout->Add(RT(open.gameObject()), {{1, 0}, {-100, 40}, {160, 52}},
                        {{0, 1}, {100, -40}, {160, 52}});
    }
    return card;
}

}  // namespace IdentityPanels
