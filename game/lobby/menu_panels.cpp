/*
 * Holds the table from which the menu scene builds its panels, the pieces that cards share, and
 * the builders of the waiting, error, notice and loading-screen panels. A builder creates its
 * objects under the canvas, hides the root where the panel should start closed, stores in the
 * launcher any inner widget it needs, and returns the root. The scene then writes that root into
 * the launcher field named by the row, so a builder can use only the fields of earlier rows.
 */
#include "game/lobby/menu_panels.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/appearance_panel.h"
#include "game/lobby/identity/identity_panels.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/lobby_chat_panel.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/menu_layout.h"

using engine::GameObject;
namespace ui = engine::ui;

// The table is made on the first call and shared afterwards. It holds member pointers and
// functions, not panels, so it serves every build of the menu. Order matters: "title" must precede
// "menuExtras", whose builder hangs its row on the title, and "loadingScreen" stays last so that
// it covers the rest.
const std::vector<MenuPanelEntry>& MenuPanelTable() {
    using namespace MenuPanels;
    // Pages whose content belongs to the room, lobby and settings pages of the menu.
    static const std::vector<MenuPanelEntry> table = {
        {"LobbyArea", &Launcher::Lobby, LobbyAreaBuilder::Build},
        {"title", &Launcher::title, BuildTitle},
        {"menuExtras", &Launcher::menuExtras, BuildMenuExtras},
        {"HostGame", &Launcher::HostGame, BuildHostGame},
        {"Host30Game", &Launcher::Host30Game, BuildHost30Game},
        {"findroom", &Launcher::findroom, BuildFindRoom},
        {"find30room", &Launcher::find30room, BuildFind30Room},
        {"room", &Launcher::room, BuildRoomPanel},
        {"PauseMenu", &Launcher::PauseMenu, IdentityPanels::BuildSettings},
        {"tutorial", &Launcher::tutorial, BuildTutorialCard},
        {"loading", &Launcher::loading, BuildLoading},
        {"error", &Launcher::error, BuildError},
        {"msg", &Launcher::msg, BuildMsg},
        {"offlineNotice", &Launcher::offlineNotice, BuildOfflineNotice},
        {"LobbyChat", &Launcher::lobbyChat, LobbyChatPanel::Build},
        {"NamePanel", &Launcher::namePanel, IdentityPanels::BuildNamePanel},
        {"AppearancePanel", &Launcher::appearancePanel, AppearancePanel::Build},
        {"NetworkNotification", &Launcher::notifications, LobbyChatPanel::BuildNotifications},
        {"loadingScreen", &Launcher::loadingScreen, BuildLoadingScreen},
    };
    return table;
}

namespace MenuPanels {
namespace {
// Dereferences without a check, so it is only for objects that carry a RectTransform.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }
}  // namespace

// The shared base of the cards: the caller fills the returned object with its own content. It is
// already inactive at that point, so a half-built card is not shown.
GameObject& Card(MenuBuild& b, std::string_view name, float width, float height) {
    ui::Image& img =
        ui::MakePanel(b.canvas, std::string(name), {0.5f, 0.5f}, {0, 0}, {width, height});
    GameObject& card = img.gameObject();
    card.AddComponent<ui::CanvasGroup>();
    card.SetActive(false);
    return card;
}

ui::Text& Heading(GameObject& card, std::string_view text) {
    ui::Text& t = ui::MakeText(card, "Heading", std::string(text), ui::style::kLarge,
                               ui::TextAnchor::MiddleCenter);
    t.bold = true;
    // The width comes from the card's sizeDelta, less 20 units at each side: a 520 wide card gets
    // a 480 wide heading. This needs a card with a fixed size, as Card makes it; on a stretched
    // rect sizeDelta is not the width.
    RT(t.gameObject()).Place({0.5f, 1}, {0, -48}, {RT(card).sizeDelta.x - 40, 56});
    return t;
}

void BackButton(MenuBuild& b, GameObject& card, std::string_view label) {
    // The card's name goes in front, as in "error Back", which keeps the buttons of different
    // cards apart by name.
    ui::Button& back = ui::MakeButton(card, std::string(card.name()) + " Back", std::string(label),
                                      {220, 64}, ui::style::kTrack);
    RT(back.gameObject()).Place({0.5f, 0}, {0, 52}, {220, 64});
    // The listener keeps the launcher's address and not b, since the MenuBuild is a local of the
    // scene's build function and no longer exists when the button is pressed. The title is read at
    // the click, and a missing one makes the button do nothing.
    Launcher* l = &b.launcher;
    back.onClick.AddListener([l] {
        if (l->title) l->OpenMenu(*l->title);
    });
}

// Has no Back button, so the player cannot dismiss it from here; whoever opens it must also see to
// it that another panel follows.
GameObject& BuildLoading(MenuBuild& b) {
    GameObject& card = Card(b, "loading", 520, 240);
    Heading(card, "Connecting");
    ui::Text& t = ui::MakeText(card, "Body", "One moment", ui::style::kMedium,
                               ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place({0.5f, 0.5f}, {0, -24}, {460, 60});
    AddLoadingDots(card, {0, -64});
    return card;
}

GameObject& BuildError(MenuBuild& b) {
    GameObject& card = Card(b, "error", 620, 380);
    Heading(card, "Something went wrong");
    ui::Text& t =
        ui::MakeText(card, "errorText", "", ui::style::kMedium, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place({0.5f, 0.5f}, {0, 16}, {560, 150});
    t.color = {1.0f, 0.78f, 0.72f, 1};
    // The body starts empty, and this pointer gives the launcher the label to put the message in.
    b.launcher.errorText = &t;
    BackButton(b, card, "OK");
    return card;
}

// Not one of the exclusive panels: a strip over the main menu.
GameObject& BuildMsg(MenuBuild& b) {
    ui::Image& img = ui::MakePanel(b.canvas, "msg", {0.5f, 1}, {0, -150}, {640, 64});
    ui::Text& t = ui::MakeText(img.gameObject(), "Text", "Connecting to the room service...",
                               ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Stretch(12, 12, 0, 0);
    // The strip lies over the main menu, so it must not catch clicks meant for the buttons beneath
    // it.
    img.raycastTarget = false;
    img.gameObject().SetActive(false);
    return img.gameObject();
}

// Built like the msg strip but anchored to the bottom edge, so the two can be visible together
// without overlapping.
GameObject& BuildOfflineNotice(MenuBuild& b) {
    ui::Image& img = ui::MakePanel(b.canvas, "offlineNotice", {0.5f, 0}, {0, 44}, {660, 60});
    img.color = {0.35f, 0.12f, 0.1f, 0.88f};
    img.raycastTarget = false;
    ui::Text& t =
        ui::MakeText(img.gameObject(), "Text", "Room service unreachable: offline play only",
                     ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Stretch(12, 12, 0, 0);
    img.gameObject().SetActive(false);
    return img.gameObject();
}

// Fills the whole canvas instead of using Card, and passes its slider to the launcher for showing
// progress from 0 to 1.
GameObject& BuildLoadingScreen(MenuBuild& b) {
    GameObject& screen = ui::CreateUiObject(b.app, "loadingScreen", &b.canvas);
    RT(screen).Stretch();
    auto& bg = screen.AddComponent<ui::Image>();
    bg.color = {0.01f, 0.04f, 0.1f, 1};  // opaque: it covers the menu while the next scene builds
    screen.AddComponent<ui::CanvasGroup>();
    ui::Text& t = ui::MakeText(screen, "Title", "DEEP STATION", 56, ui::TextAnchor::MiddleCenter);
    t.bold = true;
    t.color = {0.55f, 0.85f, 1.0f, 1};
    RT(t.gameObject()).Place({0.5f, 0.5f}, {0, 80}, {700, 90});
    ui::Text& l = ui::MakeText(screen, "Label", "Loading...", ui::style::kMedium,
                               ui::TextAnchor::MiddleCenter);
    RT(l.gameObject()).Place({0.5f, 0.5f}, {0, -10}, {400, 40});
    ui::Slider& s = ui::MakeSlider(screen, "loadingslider", 0, 1, 0);
    // The slider only displays a value, so the player must not drag it. That puts it in its
    // disabled look, and the white tint below keeps its colours from being dimmed.
    s.interactable = false;
    s.disabledTint = glm::vec4(1);
    RT(s.gameObject()).Place({0.5f, 0.5f}, {0, -70}, {520, 40});
    if (s.handleRect) s.handleRect->gameObject().SetActive(false);  // a bar, not a control
    b.launcher.loadingslider = &s;
    screen.SetActive(false);
    return screen;
}
}  // namespace MenuPanels
