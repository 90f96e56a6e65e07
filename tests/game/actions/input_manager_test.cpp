/*
 * Drives the HUD through a local character and checks which buttons and panels show, how the
 * cooldowns run and what a report leads to. A test adjusts settings and mode first, then calls
 * Bind, which creates the character and starts it so that the HUD attaches to it. From there it
 * changes state on the character or the HUD, or invokes a button, and lets time pass with Seconds.
 * The game mode and the meeting hook are reached through static accessors, so tests that install a
 * hook clear it before they end.
 */
#include <gtest/gtest.h>

#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/meeting_calls.h"
#include "game/meeting/voting_panel.h"
#include "game/support/actions_fixture.h"

namespace {

struct HudTest : ActionsFixture {
    PlayerController* me = nullptr;
    // The role is set before Begin, so the HUD already meets it when it binds. ASSERT_EQ works
    // only in a function returning void, so the character is handed back through me.
    void Bind(bool imposter) {
        me = &Character({0, 0, 0}, true, false, "Me");
        me->SetimImposter(imposter);
        Begin({me});
        ASSERT_EQ(hud->cont, me) << "the local character binds the HUD when it starts";
    }
    // Two overloads because the HUD holds both components and plain objects. They read the
    // object's own active flag, so a hidden parent does not count.
    static bool Shown(engine::Component* c) { return c->gameObject().activeSelf(); }
    static bool Shown(engine::GameObject* o) { return o->activeSelf(); }
};

TEST_F(HudTest, VisibilityTableRows) {
    struct Row {
        const char* name;
        bool imposter, alive, inVent, canvent, canReport, canUse;
        bool kill, sabotage, report, vent, chat, use, cam;
    };
    // The first line of a row is the input, the second what must show. Being in a vent hides
    // report although a body is in reach. A dead imposter gets neither report nor vent but may
    // still use stations. A body in reach swaps sabotage for report.
    const Row rows[] = {
        {"living imposter", true, true, false, false, false, false,  //
         true, true, false, false, true, false, true},
        {"in a vent", true, true, true, true, true, false,  //
         false, false, false, true, false, false, false},
        {"dead imposter at a station", true, false, false, true, true, true,  //
         false, false, false, false, false, true, true},
        {"body in reach", true, true, false, false, true, false,  //
         true, false, true, false, true, false, true},
        {"crewmate", false, true, false, false, false, false,  //
         false, false, false, false, false, false, true},
    };
    Bind(false);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every input is written again for each row, so nothing carries over from the row before,
        // and UpdateUI runs once they are all in place.
        me->SetimImposter(r.imposter);
        me->SetImAlive(r.alive);
        me->Setcanvent(r.canvent);
        me->m_state = r.inVent ? State::InVent : State::Alive;
        hud->SetcanReport(r.canReport);
        hud->SetCanUse(r.canUse);
        hud->UpdateUI();
        EXPECT_EQ(Shown(hud->KillButton), r.kill);
        EXPECT_EQ(Shown(hud->sabotage), r.sabotage);
        EXPECT_EQ(Shown(hud->ReportButton), r.report);
        EXPECT_EQ(Shown(hud->VentButton), r.vent);
        EXPECT_EQ(Shown(hud->imposterchat), r.chat);
        EXPECT_EQ(Shown(hud->popupchatpanel), r.alive);
        EXPECT_EQ(Shown(hud->UseButton), r.use);
        EXPECT_EQ(Shown(hud->CamSwitch), r.cam);
        // The joystick and memeimposter share the cam column: they are hidden in a vent and shown
        // in the other rows. The popup chat panel instead follows alive, even in a vent.
        EXPECT_EQ(Shown(hud->joy), r.cam);
        EXPECT_EQ(Shown(hud->memeimposter), r.cam);
    }
}

TEST_F(HudTest, KillButtonFollowsReachAndCooldownAndTheCountdownRule) {
    // Set before Bind because binding already starts the cooldown.
    setting.KillCoolDown = 2;
    Bind(true);
    ASSERT_TRUE(hud->killCoolDown);
    me->Setcankill(true);
    EXPECT_FALSE(hud->KillButton->interactable) << "cooling down";
    // Stepping by 0.3 takes the timer from 0.5 to 0.2, which shows as "0", and then below zero.
    // The cooldown is checked after the third step. The target set earlier is still in reach, so
    // the button comes on without another Setcankill.
    hud->cooldowntimer = 0.5f;
    hud->CoolDownStep(0.3f);
    EXPECT_EQ(hud->killcoldown->text, "0") << "the last partial second shows 0";
    EXPECT_TRUE(Shown(hud->killcoldown));
    hud->CoolDownStep(0.3f);
    hud->CoolDownStep(0.3f);
    EXPECT_FALSE(hud->killCoolDown);
    EXPECT_FALSE(Shown(hud->killcoldown));
    EXPECT_TRUE(hud->KillButton->interactable);
    me->Setcankill(false);
    EXPECT_FALSE(hud->KillButton->interactable) << "no target in reach";
}

TEST_F(HudTest, ACrewmatesKillCooldownIsFrozenAndResumesAsImposter) {
    setting.KillCoolDown = 30;
    Bind(false);
    // Kept as the reference for both halves: a crewmate's second must leave the timer here, and an
    // imposter's second must take about 1 off it. The tolerance of 0.05 allows for whole frames.
    const float before = hud->cooldowntimer;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(hud->cooldowntimer, before);
    EXPECT_LT(hud->emercooldowntimer, setting.EmergencyCooldown) << "the emergency one runs";
    hud->memeimposter->onClick.Invoke();
    EXPECT_TRUE(me->imImposter());
    Seconds(1.0f);
    EXPECT_NEAR(hud->cooldowntimer, before - 1.0f, 0.05f);
}

TEST_F(HudTest, InitialisingTwiceWiresEachButtonOnce) {
    Bind(true);
    hud->Initalize();
    hud->Initalize();
    for (engine::ui::Button* b :
         {hud->KillButton, hud->ReportButton, hud->UseButton, hud->EmergencyButton, hud->VentButton,
          hud->VentExit, hud->CamSwitch, hud->sabotage, hud->memeimposter, hud->Alivebutton})
        EXPECT_EQ(b->onClick.listenerCount(), 1u) << b->gameObject().name();
    int changes = 0;
    me->OnImposterChange().Subscribe([&](bool) { ++changes; });
    // A handler wired twice would flip the role twice: changes would be 2 and the character would
    // be imposter again.
    hud->memeimposter->onClick.Invoke();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(me->imImposter());
}

TEST_F(HudTest, TwoReportsWithinTheIntroMakeOneMeeting) {
    GameData::mode() = NetworkMode::Offline;
    int meetings = 0;
    // The lambda refers to a local variable, so the hook has to be cleared before this function
    // returns.
    InputManager::hooks().openMeeting = [&] { ++meetings; };
    Bind(false);
    me->ReportBody();
    Seconds(1.0f);
    // Comes one second into the first intro. If it started an intro of its own, a second meeting
    // would open about a second after the first, within the wait that ends the test.
    me->ReportBody();
    EXPECT_TRUE(Shown(hud->deadbody));
    EXPECT_TRUE(VotingPanel::InMeeting());
    Seconds(2.3f);
    EXPECT_EQ(meetings, 1);
    EXPECT_FALSE(hud->mepressed);
    Seconds(1.0f);
    EXPECT_FALSE(Shown(hud->deadbody)) << "the banner has moved out";
    EXPECT_EQ(meetings, 1);
    InputManager::hooks().openMeeting = nullptr;
}

TEST_F(HudTest, FreePlayReportsReturnToPlayButEmergenciesOpenTheMeeting) {
    // Set before Bind, since the progress bar and the extra buttons are checked straight after it.
    GameData::mode() = NetworkMode::FreePlay;
    int meetings = 0;
    InputManager::hooks().openMeeting = [&] { ++meetings; };
    Bind(false);
    EXPECT_FALSE(Shown(hud->Progressbar));
    EXPECT_TRUE(Shown(hud->extrabuttons));
    hud->DeadBodyReported();
    // The same wait is used for both kinds of call, long enough for the emergency intro below to
    // open its meeting. No meeting after the report therefore means that it was skipped, not that
    // it is late.
    Seconds(3.2f);
    EXPECT_EQ(meetings, 0);
    EXPECT_FALSE(VotingPanel::InMeeting());
    hud->EmergencyMeeting();
    Seconds(3.2f);
    EXPECT_EQ(meetings, 1);
    InputManager::hooks().openMeeting = nullptr;
}

TEST_F(HudTest, WithoutAMeetingPanelAnIntroReturnsToPlay) {
    Bind(false);
    // No openMeeting hook is installed here, so the end of the intro has nothing to open and must
    // clear the pressed state, the meeting state and the banner itself.
    me->EmergencyMeeting();
    EXPECT_TRUE(Shown(hud->emergency));
    Seconds(3.5f);
    EXPECT_FALSE(hud->mepressed);
    EXPECT_FALSE(VotingPanel::InMeeting());
    EXPECT_FALSE(Shown(hud->emergency));
}

TEST_F(HudTest, HidingAHiddenPanelParksItInactive) {
    Bind(false);
    hud->SlideAnim = true;
    // The single point is where a hidden panel is parked, 1400 units left of the centre.
    hud->Points = {{-1400, 0}};
    engine::GameObject& panel = *hud->deadbody;
    ASSERT_FALSE(panel.activeSelf());
    // The panel is already inactive. Sliding it out must still move it to the parking point, so
    // that the next slide in starts from there, and must not leave it active.
    hud->moveOutImg(panel);
    Seconds(0.6f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(panel.GetComponent<engine::ui::RectTransform>()->anchoredPosition,
              glm::vec2(-1400, 0));
    hud->moveInImg(panel);
    EXPECT_TRUE(panel.activeSelf());
    Seconds(0.6f);
    // Checked again after the slide, so that nothing left over from the earlier hide switches the
    // panel off late.
    EXPECT_TRUE(panel.activeSelf());
    auto* rt = panel.GetComponent<engine::ui::RectTransform>();
    EXPECT_LT(glm::length(rt->anchoredPosition), 1e-3f) << "panels rest at the centre";
    EXPECT_NEAR(rt->scale.x, 1.0f, 1e-3f);
}

TEST_F(HudTest, SabotageCooldownGreysTheButtonAndClosesThePanel) {
    Bind(true);
    // The test supplies its own inactive panel, so that opening it through saboatgecall can be
    // observed.
    engine::GameObject& panel = app.CreateObject("sabotagepanel");
    panel.SetActive(false);
    hud->sabotagepanel = &panel;
    hud->saboatgecall();
    EXPECT_TRUE(panel.activeSelf());
    hud->SabotageBut(false);
    EXPECT_FALSE(hud->sabotage->interactable);
    EXPECT_TRUE(Shown(hud->sabotagecoldown));
    // Closing is given a second to finish, whereas the button and its countdown change at once.
    Seconds(1.0f);
    EXPECT_FALSE(panel.activeSelf());
    hud->SabotageBut(true);
    EXPECT_TRUE(hud->sabotage->interactable);
    EXPECT_FALSE(Shown(hud->sabotagecoldown));
}

TEST_F(HudTest, InputGatingHidesTheHudAndForgetsEveryReach) {
    Bind(false);
    // Leaves demo mode first, then puts both reaches on, so that the loss of input has something
    // to clear.
    hud->InDemo(false);
    hud->SetemerUse(true);
    hud->SetCanUse(true);
    // Input is switched off on the character, not the HUD, so this also covers the path from one
    // to the other.
    me->SetCanInput(false);
    EXPECT_FALSE(Shown(hud->UI));
    EXPECT_FALSE(hud->emerUse());
    EXPECT_FALSE(hud->CanUse());
    me->SetCanInput(true);
    EXPECT_TRUE(Shown(hud->UI));
    EXPECT_FALSE(hud->emerUse()) << "a reach comes back only by entering again";
    hud->InDemo(true);
    EXPECT_FALSE(Shown(hud->Gameplay));
    EXPECT_TRUE(Shown(hud->PreviewPanel));
}

TEST_F(HudTest, ALocalCharacterThatGoesAwayLeavesTheHudUnbound) {
    Bind(true);
    // Removed at once, so cont must be null without a frame in between. me is left dangling and is
    // not used again; the rejoined character gets a variable of its own.
    app.DestroyImmediate(me->gameObject());
    EXPECT_EQ(hud->cont, nullptr);
    Seconds(0.5f);  // the tick and the buttons do nothing without a character
    hud->KillButton->onClick.Invoke();
    hud->UpdateUI();
    PlayerController& next = Character({0, 0, 0}, true, false, "Me");
    Begin({&next});
    EXPECT_EQ(hud->cont, &next) << "a rejoined character binds again";
}

}  // namespace
