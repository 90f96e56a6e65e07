// The in-room panel: the room's name, the match-settings steppers with the
// lobby-visibility toggle, and the leave button.

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_players/lobby_screen.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/settings/game_setting_ui.h"
#include "game/lobby/settings/incre_decrement.h"
#include "game/match/property_keys.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// One row of the table below: the object name prefix, the caption, the room-property key, the step
// with its bounds, and whether the unit is seconds or a factor.
struct StepperDef {
    const char* name;
    const char* label;
    std::string_view key;
    float step, min, max;
    bool seconds;
};

// Designer data: steps and bounds of the six steppers.
constexpr StepperDef kSteppers[6] = {
    {"speedmultiple", "Speed", PropertyKeys::speedmultiple, 0.25f, 0.5f, 3.0f, false},
    {"DisscussionTime", "Discussion", PropertyKeys::DisscussionTime, 5, 0, 120, true},
    {"VotingTime", "Voting", PropertyKeys::VotingTime, 5, 10, 180, true},
    {"EmergencyCooldown", "Emergency cooldown", PropertyKeys::EmergencyCooldown, 5, 0, 120, true},
    {"KillCoolDown", "Kill cooldown", PropertyKeys::KillCoolDown, 2.5f, 10, 60, true},
    {"SabotageCoolDown", "Sabotage cooldown", PropertyKeys::SabotageCoolDown, 5, 10, 120, true},
};

}  // namespace

namespace MenuPanels {

GameObject& BuildRoomPanel(MenuBuild& b) {
    // A side panel (a sheet in portrait), so the hall and its avatars stay in view.
    GameObject& card = Card(b, "room", LobbyScreen::kSideLandscape.size.x,
                            LobbyScreen::kSideLandscape.size.y);
    // The layout object is optional; without one the card keeps the landscape size it was made
    // with.
    if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
        layout->Add(RT(card), LobbyScreen::kSidePortrait, LobbyScreen::kSideLandscape);
    Heading(card, "Room");
    // Sits on the canvas and not on the card, so hiding the card does not deactivate the object
    // that holds it.
    auto& settings = b.canvas.AddComponent<gameSettingUI>();
    settings.data = &b.data;
    // Parent of the plus and minus buttons. gameSettingUI collects the buttons under it and hides
    // them for players who are not the master client, so Leave and Start must stay outside it.
    GameObject& parent = ui::CreateUiObject(b.app, "Settings Steppers", &card);
    RT(parent).Stretch(0, 0, 0, 0);
    settings.parent = &parent;
    for (size_t i = 0; i < 6; ++i) {
        const StepperDef& def = kSteppers[i];
        // Rows run from 150 down to -90 in steps of 48, which leaves 4 between the 44-high
        // buttons. A seventh row at -138 would land on the visibility toggle at -145.
        const float y = 150 - 48.0f * static_cast<float>(i);
        ui::Text& label = ui::MakeText(parent, std::string(def.name) + " Label", def.label,
                                       ui::style::kSmall, ui::TextAnchor::MiddleLeft);
        RT(label.gameObject()).Place({0.5f, 0.5f}, {-110, y}, {200, 40}, glm::vec2(0.5f));
        ui::Button& minus = ui::MakeButton(parent, std::string(def.name) + " -", "-", {50, 44});
        RT(minus.gameObject()).Place({0.5f, 0.5f}, {38, y}, {50, 44}, glm::vec2(0.5f));
        ui::Text& value = ui::MakeText(parent, std::string(def.name) + " Value", "",
                                       ui::style::kMedium, ui::TextAnchor::MiddleCenter);
        RT(value.gameObject()).Place({0.5f, 0.5f}, {114, y}, {100, 40}, glm::vec2(0.5f));
        ui::Button& plus = ui::MakeButton(parent, std::string(def.name) + " +", "+", {50, 44});
        RT(plus.gameObject()).Place({0.5f, 0.5f}, {190, y}, {50, 44}, glm::vec2(0.5f));
        // An object with nothing to draw that only carries the stepper component. It sits under
        // the card, apart from the buttons it serves.
        GameObject& holder = ui::CreateUiObject(b.app, std::string(def.name) + " Stepper", &card);
        auto& s = holder.AddComponent<IncreDecrement>();
        s.text = &value;
        s.increment = def.step;
        s.min = def.min;
        s.max = def.max;
        s.IsSecond = def.seconds;
        // The key is copied into a string the stepper owns. A press on plus with Voting at 30
        // shows "35.0s" and sends 35 under this key.
        s._type = std::string(def.key);
        // The handlers run long after this loop, so they hold a pointer to the component itself
        // and not a reference to the loop's local.
        IncreDecrement* sp = &s;
        minus.onClick.AddListener([sp] { sp->Decrement(); });
        plus.onClick.AddListener([sp] { sp->Increment(); });
        // Index i ties the table to gameSettingUI::OnClientValueChange, which fills the steppers
        // by position. Reordering kSteppers alone would show, for example, the kill cooldown under
        // another caption.
        settings.values[i] = &s;
    }
    // The toggle gets a parent of its own so that SetVisibilityToggleActive can hide the whole row
    // at once.
    GameObject& vis = ui::CreateUiObject(b.app, "Visibility", &card);
    RT(vis).Place({0.5f, 0.5f}, {0, -145}, {400, 48}, glm::vec2(0.5f));
    ui::Toggle& toggle = ui::MakeToggle(vis, "Visible Toggle", "Listed in the lobby", true);
    RT(toggle.gameObject()).Stretch();
    gameSettingUI* sp = &settings;
    // The passed state is ignored because Setbut reads the toggle itself, which lets
    // gameSettingUI::Start call it too.
    toggle.onValueChanged.AddListener([sp](bool) { sp->Setbut(); });
    settings.visibiltyParent = &vis;
    settings.toggle = &toggle;
    // The toggle's own graphic doubles as the "on" marker. If there is none, `on` stays null,
    // which gameSettingUI checks before use.
    if (toggle.graphic) settings.on = &toggle.graphic->gameObject();

    ui::Text& pass = ui::MakeText(card, "roomPassText", "", ui::style::kSmall,
                                  ui::TextAnchor::MiddleCenter);
    RT(pass.gameObject()).Place({0.5f, 1}, {0, -100}, {400, 30}, glm::vec2(0.5f));
    // The text is empty here; the launcher receives the pointer so that it can fill it in.
    b.launcher.roomPassText = &pass;

    ui::Button& leave = ui::MakeButton(card, "Leave Room", "Leave", {196, 64}, ui::style::kTrack);
    RT(leave.gameObject()).Place({0.5f, 0}, {-106, 52}, {196, 64}, glm::vec2(0.5f));
    Launcher* l = &b.launcher;
    leave.onClick.AddListener([l] { l->LeaveRoom(); });
    // Shown to everyone in the room; only the master client can press it.
    ui::Button& start = ui::MakeButton(card, "Start Game", "Start", {196, 64});
    // Mirrors Leave around the middle: Leave covers -204 to -8 and Start 8 to 204.
    RT(start.gameObject()).Place({0.5f, 0}, {106, 52}, {196, 64}, glm::vec2(0.5f));
    start.onClick.AddListener([l] { l->StartGame(); });
    // Handed to the launcher because whether it can be pressed depends on who is master client,
    // which is not known while the panel is being built.
    b.launcher.startGameButton = &start;
    return card;
}

}  // namespace MenuPanels
