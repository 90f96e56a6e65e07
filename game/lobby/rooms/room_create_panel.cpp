// The two room-creation panels: 10-player rooms (imposter and player-count
// buttons) and 30-player rooms (imposter count stepped), each with the room
// name, its problem line, Create and Back.

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/rooms/toggle_ui.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// `y` is measured from the card's top edge to the label's centre, so labels further down have more
// negative values.
ui::Text& Label(GameObject& card, const std::string& name, const std::string& text, float y) {
    ui::Text& t = ui::MakeText(card, name, text, ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place({0.5f, 1}, {0, y}, {520, 36}, glm::vec2(0.5f));
    return t;
}

// The name row (field and a button that draws a "Room" + match-ID name) and the problem line.
ui::InputField& NameRow(MenuBuild& b, GameObject& card, const std::string& prefix,
                        ui::Text*& problem) {
    Label(card, prefix + " Name Label", "Room name", -112);
    ui::InputField& field =
        ui::MakeInputField(card, prefix + " Name", "Room name", Launcher::kRoomNameLimit);
    // The field spans -250 to 130 and the Random button 130 to 270, so they meet exactly. Widening
    // one means moving or narrowing the other.
    RT(field.gameObject()).Place({0.5f, 1}, {-60, -160}, {380, 52}, glm::vec2(0.5f));
    ui::Button& random = ui::MakeButton(card, prefix + " Random Name", "Random", {140, 52});
    RT(random.gameObject()).Place({0.5f, 1}, {200, -160}, {140, 52}, glm::vec2(0.5f));
    Launcher* l = &b.launcher;
    ui::InputField* f = &field;
    // The launcher writes the drawn name into this very field, so each panel's button has to
    // capture its own field.
    random.onClick.AddListener([l, f] { l->SetRandomRoomName(*f); });
    ui::Text& err = ui::MakeText(card, prefix + " Name Problem", "", ui::style::kSmall,
                                 ui::TextAnchor::MiddleCenter);
    err.color = {1.0f, 0.6f, 0.55f, 1};
    // Anchored to the bottom edge, unlike the rest of the name row. Its lower edge at 181 clears
    // the Create and Back buttons, which end at 160.
    RT(err.gameObject()).Place({0.5f, 0}, {0, 196}, {560, 30}, glm::vec2(0.5f));
    err.gameObject().SetActive(false);
    // `problem` is a reference to the caller's pointer, so this line fills the launcher's
    // createError or createError30 directly.
    problem = &err;
    return field;
}

void CreateAndBack(MenuBuild& b, GameObject& card, const std::string& prefix, bool is30) {
    ui::Button& create = ui::MakeButton(card, prefix + " Create", "Create", {220, 64});
    RT(create.gameObject()).Place({0.5f, 0}, {120, 128}, {220, 64}, glm::vec2(0.5f));
    Launcher* l = &b.launcher;
    // `is30` is fixed when the panel is built, so the two panels share this code but call
    // different launcher methods.
    create.onClick.AddListener([l, is30] { is30 ? l->CreateRoom30() : l->CreateRoom10(); });
    MenuPanels::BackButton(b, card);
    // BackButton leaves its button as the card's last child, and this replaces its default place.
    // It mirrors Create: Back covers -230 to -10, Create 10 to 230.
    RT(*card.children().back()).Place({0.5f, 0}, {-120, 128}, {220, 64}, glm::vec2(0.5f));
}

}  // namespace

namespace MenuPanels {

GameObject& BuildHostGame(MenuBuild& b) {
    GameObject& card = Card(b, "HostGame", 640, 700);
    Heading(card, "New room");
    // The component holds the chosen values, while this function only makes the widgets and hands
    // them over. Setup must come last, because it binds whatever the two button vectors contain at
    // that moment.
    auto& panel = card.AddComponent<ToggleUI>();
    panel.field = &NameRow(b, card, "HostGame", b.launcher.createError);
    Label(card, "HostGame Imposters Label", "Imposters", -212);
    // Index i becomes the button for i + 1 imposters. ToggleUI::Setup derives the count from the
    // position in the vector and not from the caption, so the push order must stay ascending.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        ui::Button& imp = ui::MakeButton(card, "Imposters " + n, n, {120, 56});
        RT(imp.gameObject())
            .Place({0.5f, 1}, {-140.0f + 140.0f * static_cast<float>(i), -262}, {120, 56},
                   glm::vec2(0.5f));
        panel.impbuttons.push_back(&imp);
    }
    Label(card, "HostGame Players Label", "Players", -324);
    // Seven buttons for 4 to 10 players, in the order ToggleUI expects: index k means k + 4. Their
    // centres run from -246 to 246 in steps of 82, which leaves gaps of 10 between the 72-wide
    // buttons.
    for (int k = 0; k < 7; ++k) {
        const std::string n = std::to_string(k + 4);
        ui::Button& p = ui::MakeButton(card, "Players " + n, n, {72, 56});
        RT(p.gameObject())
            .Place({0.5f, 1}, {-246.0f + 82.0f * static_cast<float>(k), -374}, {72, 56},
                   glm::vec2(0.5f));
        panel.playerbuttons.push_back(&p);
    }
    panel.Impvalue = 1;
    panel.Playervalue = 10;
    // With 1 imposter and 10 players set just above, this ends by pressing playerbuttons[6], the
    // "10" button.
    panel.Setup();
    // The launcher keeps a pointer to the panel, so it can look up the choices when a room is
    // created.
    b.launcher._Count = &panel;
    CreateAndBack(b, card, "HostGame", false);
    return card;
}

// The 30-player panel has no player buttons: the player count is a plain label, and only the
// imposter count can be stepped.
GameObject& BuildHost30Game(MenuBuild& b) {
    GameObject& card = Card(b, "Host30Game", 640, 700);
    Heading(card, "New 30-player room");
    auto& panel = card.AddComponent<ToggleUI30>();
    panel.field = &NameRow(b, card, "Host30Game", b.launcher.createError30);
    Label(card, "Host30Game Imposters Label", "Imposters", -212);
    ui::Button& prev = ui::MakeButton(card, "Imposters Previous", "<", {72, 64});
    RT(prev.gameObject()).Place({0.5f, 1}, {-120, -270}, {72, 64}, glm::vec2(0.5f));
    ui::Text& imp =
        ui::MakeText(card, "ImpCount", "", ui::style::kLarge, ui::TextAnchor::MiddleCenter);
    RT(imp.gameObject()).Place({0.5f, 1}, {0, -270}, {140, 64}, glm::vec2(0.5f));
    ui::Button& next = ui::MakeButton(card, "Imposters Next", ">", {72, 64});
    RT(next.gameObject()).Place({0.5f, 1}, {120, -270}, {72, 64}, glm::vec2(0.5f));
    Label(card, "Host30Game Players Label", "Players", -334);
    ui::Text& players =
        ui::MakeText(card, "PlayerCount", "", ui::style::kLarge, ui::TextAnchor::MiddleCenter);
    RT(players.gameObject()).Place({0.5f, 1}, {0, -384}, {140, 64}, glm::vec2(0.5f));
    panel.previous = &prev;
    panel.next = &next;
    panel.ImpCount = &imp;
    panel.PlayerCount = &players;
    // Needs the widget pointers assigned above, as it skips null ones. Impvalue starts at 0 and is
    // clamped to 1 here, so the panel opens showing "1" with the "<" button hidden.
    panel.Setup();
    b.launcher._Count30 = &panel;
    CreateAndBack(b, card, "Host30Game", true);
    return card;
}

}  // namespace MenuPanels
