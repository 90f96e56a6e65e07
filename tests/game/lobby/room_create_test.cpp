// Hosting from the menu as the game builds it: the two creation panels, the
// crew room they make on a real server, its listing on other menus, bad room
// names and match IDs, and the master's start that takes everyone to the match.

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/lobby/rooms/room_list_item.h"
#include "game/lobby/rooms/toggle_ui.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

// Drives the two room-creation panels by pressing buttons on real menus and follows the resulting
// room through listing, joining and start. A test opens one or more menus, then OpenHost waits for
// the lobby and shows a panel; Create10 goes on from there until the host is in its room. Panel
// and launcher state belongs to one menu's app, so changes to it run inside that menu's In. The
// room-name test needs neither a menu nor a server and calls the name check directly.
class RoomCreateTest : public MenusOnServer {
protected:
    /// Opens the creation panel of `menu` and waits for its motion.
    void OpenHost(Menu& menu, bool is30) {
        // Waits for every open menu, not just this one, so guests and watchers opened before
        // Create10 are in the lobby too when it returns.
        ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
        ASSERT_TRUE(menu.Press(is30 ? "Host30" : "Host10"));
        StepFor(400);
    }
    /// Creates a room named `name` for `players` with `imp` imposters from the 10-player panel.
    void Create10(Menu& host, const std::string& name, int imp, int players) {
        OpenHost(host, false);
        // Imposters are set before players because a higher imposter count can lift the player
        // count: choosing 5 players and then 2 imposters would end at 7.
        if (imp != host.launcher()._Count->Impvalue) {
            ASSERT_TRUE(host.Press("Imposters " + std::to_string(imp)));
        }
        // The button of the current player count is not interactable, so pressing it would fail
        // the assertion; it is pressed only when the value has to change.
        if (players != host.launcher()._Count->Playervalue) {
            ASSERT_TRUE(host.Press("Players " + std::to_string(players)));
        }
        host.In([&] { host.launcher()._Count->field->SetText(name); });
        ASSERT_TRUE(host.Press("HostGame Create"));
        ASSERT_TRUE(StepUntil([&] { return host.client().InRoom(); }));
        StepFor(400);
    }
    static bool Pressable(Menu& m, const std::string& button) {
        return m.In([&] {
            // The buttons start at four players: "4" is index 0 and "10" is index 6. A number
            // below 4 would wrap around, as the subtraction is unsigned.
            auto* b = m.launcher()._Count->playerbuttons[std::stoul(button) - 4];
            return b->enabled() && b->interactable;
        });
    }
};

TEST_F(RoomCreateTest, TenPlayerPanelLiftsThePlayerCountForMoreImposters) {
    Menu& m = Open("host");
    OpenHost(m, false);
    ToggleUI& p = *m.launcher()._Count;
    // Starts below the minimum for two imposters, so that the lift from 5 to 7 can be seen.
    ASSERT_TRUE(m.Press("Players 5"));
    EXPECT_EQ(p.Playervalue, 5);
    ASSERT_TRUE(m.Press("Imposters 2"));
    EXPECT_EQ(p.Playervalue, 7);
    EXPECT_FALSE(p.playerbuttons[3]->interactable);  // 7 looks pressed
    // With two imposters, 4 to 6 players are refused, and the value stays at the minimum of 7.
    for (int k = 4; k <= 6; ++k) EXPECT_FALSE(m.Press("Players " + std::to_string(k))) << k;
    EXPECT_FLOAT_EQ(p.playerbuttons[0]->targetGraphic->color.a, 0);
    ASSERT_TRUE(m.Press("Imposters 3"));
    EXPECT_EQ(p.Playervalue, 9);
    EXPECT_FALSE(m.Press("Players 8"));
    // Going back to one imposter frees the lower counts but does not lower the value: it stays at
    // 9.
    ASSERT_TRUE(m.Press("Imposters 1"));
    EXPECT_EQ(p.Playervalue, 9);
    // With one imposter all of 4 to 10 can be chosen again, except 9, which is the current choice.
    for (int k = 4; k <= 10; ++k) EXPECT_EQ(Pressable(m, std::to_string(k)), k != 9) << k;
    EXPECT_FLOAT_EQ(p.playerbuttons[0]->targetGraphic->color.a, 1);
}

TEST_F(RoomCreateTest, ThirtyPlayerPanelStepsImpostersBetweenOneAndTwentyNine) {
    Menu& m = Open("host");
    OpenHost(m, true);
    ToggleUI30& p = *m.launcher()._Count30;
    EXPECT_EQ(p.Impvalue, 1);
    EXPECT_EQ(m.Shown("ImpCount"), "1");
    EXPECT_EQ(m.Shown("PlayerCount"), "30");
    EXPECT_FALSE(m.ui().IsShown("Imposters Previous"));
    // From 1 to 29 takes 28 presses; the other 12 check that the value stops there. The result is
    // ignored because the button is gone by then.
    for (int i = 0; i < 40; ++i) m.Press("Imposters Next");
    EXPECT_EQ(p.Impvalue, 29);
    EXPECT_FALSE(m.ui().IsShown("Imposters Next"));
    EXPECT_TRUE(m.Press("Imposters Previous"));
    EXPECT_EQ(m.Shown("ImpCount"), "28");
    // Stepping the imposters leaves the player count of this panel alone.
    EXPECT_EQ(p.Playervalue, 30);
}

// CheckRoomName trims the name in place and returns the message to show, or an empty string when
// there is none.
TEST(RoomName, UnusableNamesAreToldApart) {
    struct Case {
        std::string typed, kept;
        bool usable;
    };
    // Outer spaces go and inner ones stay. The check itself does not shorten: 24 characters pass,
    // while 200 come back whole with a message.
    for (const Case& c : {Case{"Reef", "Reef", true}, Case{"  Deep Reef  ", "Deep Reef", true},
                          Case{"   ", "", false}, Case{"Caf\xc3\xa9", "Caf\xc3\xa9", false},
                          Case{"a/b", "a/b", false}, Case{std::string(200, 'a'), std::string(200, 'a'), false},
                          Case{std::string(24, 'b'), std::string(24, 'b'), true}}) {
        std::string name = c.typed;
        const std::string why = Launcher::CheckRoomName(name);
        EXPECT_EQ(name, c.kept);
        // A blank name is not usable, yet it gives no message: its kept text is empty, so the
        // right side is true and an empty reason is expected.
        EXPECT_EQ(why.empty(), c.usable || c.kept.empty()) << c.typed;
    }
}

TEST_F(RoomCreateTest, BadNamesAndMatchIdsGetAMessageInThePanel) {
    Menu& m = Open("host");
    OpenHost(m, false);
    // Returns whether the button took the press, not whether a room was made, so it is true for a
    // refused name as well.
    auto type = [&](const std::string& t) {
        m.In([&] { m.launcher()._Count->field->SetText(t); });
        return m.Press("HostGame Create");
    };
    ASSERT_TRUE(type("Caf\xc3\xa9 du port"));
    EXPECT_TRUE(m.ui().IsShown("HostGame Name Problem"));
    EXPECT_NE(m.Shown("HostGame Name Problem").find("letters"), std::string::npos);
    ASSERT_TRUE(type(std::string(200, 'x')));  // the field keeps what fits
    EXPECT_EQ(m.launcher()._Count->field->text().size(), size_t(Launcher::kRoomNameLimit));
    StepFor(200);
    ASSERT_TRUE(m.client().InRoom());
    EXPECT_EQ(m.client().CurrentRoom()->name, std::string(Launcher::kRoomNameLimit, 'x'));

    // Match IDs: spaces around are dropped; other characters, or too many, get the message.
    Menu& g = Open("guest");
    ASSERT_TRUE(StepUntil([&] { return g.client().InLobby(); }));
    Launcher& l = g.launcher();
    // The second literal is split because a hex escape takes in all hex digits that follow; joined
    // up, "12345" would become part of the escape.
    for (const std::string& bad : {std::string("12 345"), std::string("\xc3\xa9" "12345"),
                                   std::string(200, '1')}) {
        g.In([&] { l.SearchandJoinRoomWithID(bad); });
        EXPECT_TRUE(l.errorpass->activeSelf()) << bad;
        EXPECT_EQ(l.errorpass->GetComponent<engine::ui::Text>()->text, "A match ID is six digits");
    }
    // Trimmed, this is six digits, so it passes the format check and the search itself fails,
    // which changes the text of the same label.
    g.In([&] { l.SearchandJoinRoomWithID(" 654321 "); });
    EXPECT_EQ(l.errorpass->GetComponent<engine::ui::Text>()->text, "No room has this match ID");
}

TEST_F(RoomCreateTest, ACreatedRoomIsListedJoinedAndStartedByItsMasterOnly) {
    Menu& host = Open("host");
    Menu& guest = Open("guest");
    Menu& watcher = Open("watcher");
    // The two menus start with different speeds, so the guest's 1.5 further down can only have
    // come from the room.
    host.In([] { GameData::data()->defaultsetting10online.speedmultiple = 1.5f; });
    guest.In([] { GameData::data()->defaultsetting10online.speedmultiple = 1.0f; });
    Create10(host, "Reef", 2, 7);
    EXPECT_EQ(host.In([] { return engine::App::Current().prefs().GetString("defaultlobby"); }),
              "Reef");
    const net::Room& r = *host.client().CurrentRoom();
    EXPECT_EQ(r.options.maxPlayers, 7);
    EXPECT_EQ(r.options.playerTtlMs, 30000);
    EXPECT_EQ(r.options.emptyRoomTtlMs, 30000);
    const std::string id = host.launcher().randomRoom_pass;
    ASSERT_EQ(id.size(), 6u);
    EXPECT_EQ(host.Shown("roomPassText"), "Match ID " + id);
    std::string pass;
    // Starts as the opposite of the expected value, so a property that was not read cannot pass.
    bool mode30 = true;
    host.In([&] {
        EXPECT_TRUE(PropertyUtils::TryGetProperty(r.customProperties, PropertyKeys::Passward, pass));
        EXPECT_TRUE(PropertyUtils::TryGetProperty(r.customProperties, PropertyKeys::Mode30, mode30));
    });
    EXPECT_EQ(pass, id);
    EXPECT_FALSE(mode30);

    // The watcher lists it under 2 imposters; the guest finds it by its match ID.
    ASSERT_TRUE(StepUntil([&] { return watcher.launcher()._listing.size() == 1; }));
    RoomListItem* item = watcher.launcher()._listing[0];
    EXPECT_EQ(item->text->text, "Reef");
    EXPECT_EQ(item->impostercount->text, "2");
    EXPECT_EQ(item->gameObject().parent(), watcher.launcher().roomList2Content);
    guest.In([&] { guest.launcher().SearchandJoinRoomWithID(id); });
    ASSERT_TRUE(StepUntil([&] { return guest.client().InRoom(); }));
    // The watcher's item from before the join is updated in place: host and guest make 2 of the 7
    // seats.
    ASSERT_TRUE(StepUntil([&] { return item->numofplayer->text == "2/7"; }));
    EXPECT_FLOAT_EQ(guest.setting().speedmultiple, 1.5f);
    StepFor(400);

    // Everyone sees the start button; only the master can press it.
    EXPECT_TRUE(guest.ui().IsShown("Start Game"));
    EXPECT_FALSE(guest.Press("Start Game"));
    // Calls the start directly, past the disabled button, to check that the launcher itself
    // refuses a client that is not the master. The steps after it give a wrong start time to show.
    guest.In([&] { guest.launcher().StartGame(); });
    StepFor(300);
    EXPECT_EQ(guest.app->activeScene(), 0);
    ASSERT_TRUE(host.Press("Start Game"));
    // Host and guest count; the watcher is in the lobby, not in the room.
    EXPECT_EQ(host.In([] { return Launcher::PlayerCountOnStart(); }), 2);
    ASSERT_TRUE(StepUntil([&] {
        return host.app->activeScene() == 1 && guest.app->activeScene() == 1;
    }));
    EXPECT_EQ(host.client().CurrentRoom()->name, guest.client().CurrentRoom()->name);
    EXPECT_FALSE(host.client().CurrentRoom()->options.isOpen);
    // The start closes the room, and a closed room drops out of the other menus' lists.
    ASSERT_TRUE(StepUntil([&] { return watcher.launcher()._listing.empty(); }));
}

TEST_F(RoomCreateTest, TheNewMasterGetsTheStartButtonAndCanStartAlone) {
    Menu& host = Open("host");
    Menu& guest = Open("guest");
    Create10(host, "Trench", 1, 10);
    guest.In([&] { guest.launcher().JoinRoom("Trench"); });
    ASSERT_TRUE(StepUntil([&] { return guest.client().InRoom(); }));
    StepFor(400);
    EXPECT_FALSE(guest.launcher().startGameButton->interactable);
    host.In([&] { host.launcher().LeaveRoom(); });
    // The role passes to the guest when the host leaves; the same button that was disabled above
    // becomes usable without joining again.
    ASSERT_TRUE(StepUntil([&] { return guest.client().IsMasterClient(); }));
    EXPECT_TRUE(guest.launcher().startGameButton->interactable);
    // Being master does not yet prove that the host's seat is gone, so the count is awaited too;
    // only then is the guest starting alone.
    ASSERT_TRUE(StepUntil([&] { return guest.client().CurrentRoom()->ActiveCount() == 1; }));
    ASSERT_TRUE(guest.Press("Start Game"));
    ASSERT_TRUE(StepUntil([&] { return guest.app->activeScene() == 1; }));
}

}  // namespace
