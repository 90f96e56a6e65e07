// The room panel's match settings on two menus (as the game builds them) in one
// room of a real server: the master edits, the other client follows.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/lobby/settings/game_setting_ui.h"
#include "game/lobby/settings/incre_decrement.h"
#include "game/lobby/settings/togglie_simple.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

// Adds one shared step to MenusOnServer: bringing two menus that a test has already opened into
// the same room, with the settings of the first one published as the room's properties.
class RoomSettingsTest : public MenusOnServer {
protected:
    /// Host creates "r" publishing its six settings; the guest joins it.
    void MeetInRoom(Menu& host, Menu& guest) {
        // Both clients have to reach the lobby first, since the next steps create a room with one
        // and join it with the other.
        ASSERT_TRUE(StepUntil([&] { return host.client().InLobby() && guest.client().InLobby(); }));
        const GameSetting& s = host.setting();
        // The values travel as part of the CreateRoom call, so they are in the room before the
        // guest enters and it can take them over on entry.
        net::Table props;
        props.Set(std::string(PropertyKeys::speedmultiple), net::Value(s.speedmultiple));
        props.Set(std::string(PropertyKeys::DisscussionTime), net::Value(s.DisscussionTime));
        props.Set(std::string(PropertyKeys::VotingTime), net::Value(s.VotingTime));
        props.Set(std::string(PropertyKeys::EmergencyCooldown), net::Value(s.EmergencyCooldown));
        props.Set(std::string(PropertyKeys::KillCoolDown), net::Value(s.KillCoolDown));
        // The key is spelled with a capital D in CoolDown, the record's field with a small one;
        // the other five pairs match letter for letter.
        props.Set(std::string(PropertyKeys::SabotageCoolDown), net::Value(s.SabotageCooldown));
        net::RoomOptions o;
        o.maxPlayers = 10;
        host.client().CreateRoom("r", o, props);
        ASSERT_TRUE(StepUntil([&] { return host.client().InRoom(); }));
        // Joining waits until the host is inside, because before that there may be no room "r" to
        // join.
        guest.client().JoinRoom("r");
        ASSERT_TRUE(StepUntil([&] { return guest.client().InRoom(); }));
        StepFor(400);  // the room panel's motion
    }

};

// Follows one setting through its whole path: the guest adopts it on entry, the master changes it
// and the guest's record and label follow, and the right to edit then passes to the guest when the
// master leaves.
TEST_F(RoomSettingsTest, TheMasterStepsAValueAndTheOtherClientFollows) {
    Menu& host = Open("host");
    Menu& guest = Open("guest");
    // Different records before the room: the guest takes the room's values on entry.
    guest.setting().KillCoolDown = 12.5f;
    MeetInRoom(host, guest);
    EXPECT_TRUE(host.ui().IsShown("room"));
    EXPECT_TRUE(guest.ui().IsShown("room"));
    // The starting value is read from the host and not written out, so the checks below hold for
    // whatever default the record has, as long as one step up stays possible.
    const float start = host.setting().KillCoolDown;
    EXPECT_FLOAT_EQ(guest.setting().KillCoolDown, start);
    EXPECT_EQ(guest.Shown("KillCoolDown Value"), IncreDecrement::Format(start, true));

    // Only the master sees the steppers' buttons and may flip the visibility.
    EXPECT_TRUE(host.ui().IsShown("KillCoolDown +"));
    EXPECT_FALSE(guest.ui().IsShown("KillCoolDown +"));
    EXPECT_FALSE(guest.ui().IsShown("KillCoolDown -"));
    // The panel is found through a static accessor, so each check runs inside In of the menu whose
    // panel is meant.
    EXPECT_TRUE(host.In([] { return gameSettingUI::ui()->toggle->interactable; }));
    EXPECT_FALSE(guest.In([] { return gameSettingUI::ui()->toggle->interactable; }));

    ASSERT_TRUE(host.Press("KillCoolDown +"));
    // One press is worth 2.5 for this setting: a start of 30 would become 32.5 and show as
    // "32.5s".
    const float stepped = start + 2.5f;
    EXPECT_EQ(host.Shown("KillCoolDown Value"), IncreDecrement::Format(stepped, true));
    ASSERT_TRUE(StepUntil([&] { return guest.setting().KillCoolDown == stepped; }));
    // The wait above ends as soon as the guest's record has changed; the extra stepping gives its
    // label time to show the new value.
    StepFor(100);
    EXPECT_EQ(guest.Shown("KillCoolDown Value"), IncreDecrement::Format(stepped, true));

    // Unlisting the room.
    ASSERT_TRUE(host.In([&] { return host.ui().PressWidget("Visible Toggle"); }));
    // The guest's own view of the room is polled, which shows that the change went through the
    // server. CurrentRoom can be null, so it is tested before the options are read.
    ASSERT_TRUE(StepUntil([&] {
        const net::Room* r = guest.client().CurrentRoom();
        return r && !r->options.isVisible;
    }));

    // The master leaves: the guest gets the controls at once.
    host.In([] { Launcher::Instance()->LeaveRoom(); });
    // Mastership has to arrive before the controls are looked at, as they depend on it; the short
    // stepping after it lets the panel react.
    ASSERT_TRUE(StepUntil([&] { return guest.client().IsMasterClient(); }));
    StepFor(100);
    EXPECT_TRUE(guest.ui().IsShown("KillCoolDown +"));
    EXPECT_TRUE(guest.In([] { return gameSettingUI::ui()->toggle->interactable; }));
}

// Pins down that the bounds are tested before a step and that the result is not clamped, so a
// value may end up to one increment outside them.
TEST(IncreDecrement, StepsWithinItsBoundsAndFormatsOneDecimal) {
    EXPECT_EQ(IncreDecrement::Format(1.5f, false), "1.5x");
    EXPECT_EQ(IncreDecrement::Format(30, true), "30.0s");
    engine::App app;
    engine::App::Scope s(app);
    auto& st = app.CreateObject("s").AddComponent<IncreDecrement>();
    st.min = 10;
    st.max = 20;
    st.increment = 4;
    struct Case {
        float from;
        bool up;
        float to;
    };
    // With bounds 10 to 20 and a step of 4, 18 is below the maximum and goes to 22, past it; from
    // 22 or exactly 20 a further step up does nothing. Downwards, 12 goes to 8, and 8 and 10 stay
    // put.
    for (const Case& c :
         {Case{10, true, 14}, Case{18, true, 22}, Case{22, true, 22}, Case{20, true, 20},
          Case{10, false, 10}, Case{12, false, 8}, Case{8, false, 8}}) {
        // SetValue has to take 22 and 8 as they are: if it clamped to the bounds, the cases that
        // start outside them would end at 20 and 10.
        st.SetValue(c.from);
        c.up ? st.Increment() : st.Decrement();
        EXPECT_FLOAT_EQ(st.Value(), c.to) << c.from << (c.up ? " +" : " -");
    }
}

// Values count from 1 while the button list counts from 0, so pressing button 2 gives the value 3
// and pressing button 0 gives 1.
TEST(TogglieSimple, ThePressedButtonIsTheChosenOne) {
    engine::App app;
    engine::App::Scope s(app);
    auto& g = app.CreateObject("g").AddComponent<TogglieSimple>();
    std::vector<engine::ui::Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto& b = app.CreateObject("b" + std::to_string(i)).AddComponent<engine::ui::Button>();
        // This listener is added before Bind, so the test fails on the first Invoke if Bind keeps
        // earlier handlers beside its own.
        b.onClick.AddListener([] { FAIL() << "run-time handlers are replaced"; });
        g.impbuttons.push_back(&b);
    }
    // Bind comes after the list is filled, because it is what connects the buttons to the group.
    g.Bind(1);
    g.impbuttons[2]->onClick.Invoke();
    EXPECT_EQ(g.value, 3);
    // The chosen button is disabled and the others stay enabled; choosing another one has to
    // enable it again, which the last check confirms.
    EXPECT_FALSE(g.impbuttons[2]->interactable);
    EXPECT_TRUE(g.impbuttons[0]->interactable);
    g.impbuttons[0]->onClick.Invoke();
    EXPECT_EQ(g.value, 1);
    EXPECT_TRUE(g.impbuttons[2]->interactable);
}

}  // namespace
