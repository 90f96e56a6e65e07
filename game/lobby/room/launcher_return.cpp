// The launcher's part of the room lifecycle: the return to the room's lobby
// after an online match (room reopened and reset by the master, the
// room-entry sequence again a second later), giving up a reconnection, and
// the reconnection card of the menu.

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/online_bots/online_with_bots_launcher.h"
#include "game/lobby/room/room_manager.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {
constexpr float kReEntryDelay = 1.0f;
}  // namespace

void Launcher::ReturnFromMatch() {
    if (withBots) withBots->OnPlayAgain();
    if (loading) OpenMenu(*loading);
    Invoke(kReEntryDelay, [this] { PlayAgain(); });
    net::Client* c = GameNetwork::Client();
    if (!c || !c->IsMasterClient()) return;
    namespace K = PropertyKeys;
    net::Table t;
    t.Set(std::string(K::Visible), net::Value(true));
    t.Set(std::string(K::RoomIsReady), net::Value(false));
    t.Set(std::string(K::InGamePlay), net::Value(false));
    t.Set(std::string(K::TaskCount), net::Value(10));
    t.Set(std::string(K::TaskProgress), net::Value(0));
    c->SetRoomProperties(t);
    c->SetRoomOpen(true);
    c->SetRoomVisible(true);
    engine::log::Info("room reopened for the next match");
}

void Launcher::PlayAgain() {
    GameManager::PlayAgain() = false;
    if (!GameNetwork::InRoom()) {
        // The room was lost on the way back: the main menu, not an empty lobby.
        engine::log::Info("back from the match without a room");
        if (title) OpenMenu(*title);
        return;
    }
    OnJoinedRoom();
}

void Launcher::LeaveReconnection() {
    if (reconnect_panel) moveOutImg(*reconnect_panel);
    // Leaving means not coming back: a reconnection still running would rejoin the room.
    if (RoomManager* rm = RoomManager::Instance()) rm->BrokeReconnection();
    if (net::Client* c = GameNetwork::Client(); c && c->InRoom()) c->LeaveRoom(true);
    if (title) OpenMenu(*title);
    if (Lobby) Lobby->SetActive(false);
}

namespace MenuPanels {

GameObject& BuildReconnectPanel(MenuBuild& b) {
    GameObject& card = Card(b, "reconnect_panel", 560, 330);
    // Opaque: it sits over the room page, whose steppers must not show through.
    card.GetComponent<ui::Image>()->color = {0.03f, 0.07f, 0.13f, 0.97f};
    Heading(card, "Connection lost");
    ui::Text& line = ui::MakeText(card, "Body", "Trying to get back into the room",
                                  ui::style::kMedium, ui::TextAnchor::MiddleCenter);
    line.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 40}, {500, 50});
    ui::Text& timer =
        ui::MakeText(card, "reconnect_timer", "", ui::style::kLarge, ui::TextAnchor::MiddleCenter);
    timer.bold = true;
    timer.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, -16}, {300, 60});
    b.launcher.reconnect_timer = &timer;
    ui::Button& leave = ui::MakeButton(card, "Leave Reconnection", "Leave", {220, 64},
                                       ui::style::kTrack);
    leave.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0}, {0, 52}, {220, 64});
    Launcher* l = &b.launcher;
    leave.onClick.AddListener([l] { l->LeaveReconnection(); });
    return card;
}

}  // namespace MenuPanels
