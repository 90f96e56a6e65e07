// The two room browsers: 10-player rooms (all, or by imposter count) and
// 30-player rooms, each with the join-by-match-ID field.

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/settings/togglie_simple.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// The component lookup is dereferenced unchecked, so `o` must already carry a RectTransform.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

constexpr glm::vec2 kList{540, 300};

// Returns the scroll view's content object, the one the room rows go under, and not the view
// itself. Code that shows or hides a list therefore has to act on the content's parent(), as the
// tabs below do.
GameObject& List(GameObject& card, const std::string& name) {
    ui::ScrollRect& s = ui::MakeScrollList(card, name, kList);
    // On the 700-high card the list covers -128 to 172 around the middle. The match-ID row below
    // it reaches up to -154 and the tabs come down to 213, so a taller list would run into one of
    // them.
    RT(s.gameObject()).Place({0.5f, 0.5f}, {0, 22}, kList, glm::vec2(0.5f));
    return s.content->gameObject();
}

// The match-ID row: a six-character field, Join, and the not-found label.
GameObject& MatchIdRow(MenuBuild& b, GameObject& card, const std::string& prefix) {
    ui::InputField& field = ui::MakeInputField(card, prefix + " MatchID", "Match ID", 6);
    RT(field.gameObject()).Place({0.5f, 0}, {-70, 170}, {260, 52}, glm::vec2(0.5f));
    ui::Button& join = ui::MakeButton(card, prefix + " Join ID", "Join", {130, 52});
    RT(join.gameObject()).Place({0.5f, 0}, {140, 170}, {130, 52}, glm::vec2(0.5f));
    ui::Text& err = ui::MakeText(card, prefix + " errorpass", "No room has this match ID",
                                 ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    err.color = {1.0f, 0.6f, 0.55f, 1};
    RT(err.gameObject()).Place({0.5f, 0}, {0, 126}, {460, 30}, glm::vec2(0.5f));
    // Starts hidden. The caller stores the returned object in the launcher, which reaches the
    // label through that pointer.
    err.gameObject().SetActive(false);
    Launcher* l = &b.launcher;
    ui::InputField* f = &field;
    // The handler outlives this call, so it captures plain pointers to the launcher and the field
    // rather than references to the locals here.
    join.onClick.AddListener([l, f] {
        l->SearchandJoinRoomWithID(f->text());
        // Text shorter than six characters is not cleared here, so a half-typed ID can be
        // completed.
        if (l->errorpass && !l->errorpass->activeSelf() && f->text().size() >= 6) f->SetText("");
    });
    return err.gameObject();
}

// Back, and the button to the other browser.
void Footer(MenuBuild& b, GameObject& card, bool to30) {
    // `to30` names the browser the button leads to, not the one it sits on: the 10-player browser
    // passes true, the 30-player browser false.
    ui::Button& other =
        ui::MakeButton(card, to30 ? "Show 30 Rooms" : "Show 10 Rooms",
                       to30 ? "30 players" : "10 players", {180, 56}, ui::style::kButton);
    RT(other.gameObject()).Place({1, 0}, {-120, 84}, {180, 56}, glm::vec2(0.5f));
    Launcher* l = &b.launcher;
    other.onClick.AddListener([l, to30] { l->OpenFindRooms(to30); });
    MenuPanels::BackButton(b, card);
    // Relies on BackButton having just appended its button as the card's last child. Adding
    // anything to the card between the two lines would move the wrong object.
    RT(*card.children().back()).anchoredPosition.x = -120;
}

}  // namespace

namespace MenuPanels {

GameObject& BuildFindRoom(MenuBuild& b) {
    Launcher& l = b.launcher;
    GameObject& card = Card(b, "findroom", 620, 700);
    Heading(card, "Rooms");
    // The heading sits a little higher here to leave the tabs their row.
    RT(*card.children().back()).anchoredPosition.y = -40;
    // Tabs: all rooms, or those with 1, 2 or 3 imposters.
    GameObject& tabs = ui::CreateUiObject(b.app, "Room Tabs", &card);
    RT(tabs).Place({0.5f, 1}, {0, -112}, {540, 50}, glm::vec2(0.5f));
    auto& group = tabs.AddComponent<TogglieSimple>();
    const char* labels[4] = {"All", "1 imp", "2 imp", "3 imp"};
    // The four lists are made before the tabs because the tab handlers capture them. Their order
    // must match `labels`, since tab i shows lists[i].
    GameObject* lists[4] = {&List(card, "Rooms Any"), &List(card, "Rooms 1"),
                            &List(card, "Rooms 2"), &List(card, "Rooms 3")};
    l.roomListanyContent = lists[0];
    l.roomList1Content = lists[1];
    l.roomList2Content = lists[2];
    l.roomList3Content = lists[3];
    for (int i = 0; i < 4; ++i) {
        ui::Button& t = ui::MakeButton(tabs, std::string("Tab ") + labels[i], labels[i], {126, 46},
                                       ui::style::kTrack);
        // The centres fall at -204, -68, 68 and 204. With a width of 126 that leaves gaps of 10
        // and a row from -267 to 267, just inside the 540-wide strip.
        RT(t.gameObject())
            .Place({0.5f, 0.5f}, {-204.0f + 136.0f * static_cast<float>(i), 0}, {126, 46},
                   glm::vec2(0.5f));
        group.impbuttons.push_back(&t);
    }
    // Has to follow the loop above, which fills impbuttons.
    group.Bind(0);
    for (int i = 0; i < 4; ++i) {
        GameObject* view = lists[i]->parent();
        view->SetActive(i == 0);
        // Capturing the array by value copies its four pointers into each handler, so a press
        // after this function has returned still finds them. One pass shows the chosen view and
        // hides the other three.
        group.impbuttons[static_cast<size_t>(i)]->onClick.AddListener([lists, i] {
            for (int k = 0; k < 4; ++k) lists[k]->parent()->SetActive(k == i);
        });
    }
    group.EnableAll(*group.impbuttons[0]);
    l.errorpass = &MatchIdRow(b, card, "findroom");
    Footer(b, card, true);
    return card;
}

// With a single list there are no tabs. The not-found label goes to errorpass2, so building this
// panel does not overwrite the pointer the 10-player browser stored in errorpass.
GameObject& BuildFind30Room(MenuBuild& b) {
    Launcher& l = b.launcher;
    GameObject& card = Card(b, "find30room", 620, 700);
    Heading(card, "30-player rooms");
    l.roomList30Content = &List(card, "Rooms 30");
    l.errorpass2 = &MatchIdRow(b, card, "find30room");
    Footer(b, card, false);
    return card;
}

}  // namespace MenuPanels
