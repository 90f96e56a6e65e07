/*
 * Drives the lever puzzle through real taps and checks both the levers and the task around them. A
 * test opens a chosen layout, presses switches where they appear on screen and steps frames, then
 * reads the switch state and the task manager. Completion is found by a periodic check rather than
 * by the tap itself, so tests wait some frames before expecting success. The last test feeds
 * layout text straight to the parser, without a running scene.
 */
#include "game/tasks/switch/switch_task.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct SwitchTest : TaskViewFixture {
    SwitchTask* sw = nullptr;
    // The layout has to be forced after OpenPanel, which supplies the task component, and before
    // InitailizeTask, which opens the panel.
    void Open(int layout = 0) {
        sw = &OpenPanel<SwitchTask>(TaskPanels::kSwitch);
        sw->forcedPanel = layout;
        tm->InitailizeTask(TaskPanels::kSwitch, tm->triggers[0]);
        Frames(2);
    }
    // The position is looked up at each tap, so the helper follows whatever panel is open. One tap
    // steps two frames.
    void TapSwitch(size_t i) { TapWorld(sw->switches[i]->transform().position()); }
};

TEST_F(SwitchTest, EveryPanelStartsOffAndTwoTapsReturnALeverToItsStart) {
    Open(0);
    ASSERT_GE(sw->Levels.size(), 3u);
    for (size_t n = 0; n < sw->Levels.size(); ++n) {
        SCOPED_TRACE(sw->Levels[n].name);
        sw->forcedPanel = int(n);
        // Closing empties the switch list, so pointers are fetched again after each reopening.
        Reopen(TaskPanels::kSwitch);
        ASSERT_EQ(sw->switches.size(), sw->Levels[n].switches.size());
        for (Switch* s : sw->switches) {
            EXPECT_FALSE(s->IsOn);
            EXPECT_TRUE(s->weight == 0 || s->weight == 100);
            EXPECT_EQ(s->up, s->weight < 2);
            EXPECT_EQ(s->lampColor(), s->Offcolor);
        }
        Switch* s = sw->switches.back();
        const float start = s->weight;
        TapSwitch(sw->switches.size() - 1);
        Frames(40);
        EXPECT_TRUE(s->IsOn);
        // A lever starting at 0 goes to 100 and back to 0; one starting at 100 goes to 0 and back
        // to 100.
        EXPECT_FLOAT_EQ(s->weight, start == 0 ? 100 : 0);  // on moves away from the start
        EXPECT_EQ(s->lampColor(), s->Oncolor);
        TapSwitch(sw->switches.size() - 1);
        Frames(40);
        EXPECT_FALSE(s->IsOn);
        EXPECT_FLOAT_EQ(s->weight, start);
        EXPECT_EQ(s->lampColor(), s->Offcolor);
    }
}

TEST_F(SwitchTest, SuccessComesWithinATenthOfASecondOfTheLastSwitchAndOnlyOnce) {
    Open(0);
    int successes = 0;
    tm->OnTaskEnd().Subscribe([&](bool v) { successes += v ? 1 : 0; });
    // Stops one short of the end, leaving the last switch off. The half second after it spans
    // several checks, none of which may report success.
    for (size_t i = 0; i + 1 < sw->switches.size(); ++i) TapSwitch(i);
    Frames(30);
    EXPECT_EQ(successes, 0);
    TapSwitch(sw->switches.size() - 1);  // the press lands in the first of these two frames
    Frames(6);                           // 0.1 s
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(sw->done);
    // Done: further taps are ignored, and success stays single.
    const bool wasOn = sw->switches[0]->IsOn;
    TapSwitch(0);
    EXPECT_EQ(sw->switches[0]->IsOn, wasOn);
    Frames(60);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(TaskManager::InTask());
    EXPECT_EQ(tm->Progress, 1);
}

TEST_F(SwitchTest, APanelAllOnAtStartFinishesAtTheFirstCheck) {
    Open(1);
    for (Switch* s : sw->switches) s->IsOn = true;
    // Gives the check a full delay from now, leaving out the frames spent opening. Five frames are
    // about 0.083 s, before a check 0.1 s away; seven are about 0.117 s, after it.
    sw->nextCheckTime = app.time().time() + sw->delay;
    Frames(5);
    EXPECT_FALSE(sw->done);
    Frames(2);
    EXPECT_TRUE(sw->done);
    EXPECT_TRUE(tm->TaskEnd() || !TaskManager::InTask());
}

TEST_F(SwitchTest, TapsOnNothingDoNothingAndClearDestroysThePanel) {
    Open(2);
    // Aims 3.3 units above the panel's centre, where this layout has no switch.
    Tap(view->ScreenOf(sw->spawnPoint->transform().position() + glm::vec3(0, 3.3f, 0)));
    Frames(40);
    for (Switch* s : sw->switches) EXPECT_FALSE(s->IsOn);
    tm->CloseTask();
    EXPECT_EQ(sw->currentPanel, nullptr);
    EXPECT_TRUE(sw->switches.empty());
    // The pointer and the list are empty as soon as CloseTask returns; the object itself is looked
    // up one frame later.
    Frames(1);
    EXPECT_EQ(app.Find("Panel " + sw->Levels[2].name), nullptr);
}

TEST_F(SwitchTest, AMouseClickFlipsASwitchToo) {
    Open(0);
    const glm::vec2 at = view->ScreenOf(sw->switches[1]->transform().position());
    In().InjectMouseMove(at);
    In().InjectMouseButton(0, true, at);
    Frames(1);
    In().InjectMouseButton(0, false, at);
    Frames(1);
    EXPECT_TRUE(sw->switches[1]->IsOn);
    EXPECT_FALSE(sw->switches[0]->IsOn);
}

TEST_F(SwitchTest, TheLightsRepairOpensTheSwitchesAndEndsTheSabotageWithoutProgress) {
    Open(0);
    tm->CloseTask();
    Frames(1);
    int ended = 0;
    TaskManager::DeActiveLightSabotage() = [&] { ++ended; };
    tm->SabotageTask();
    ASSERT_EQ(tm->sabotagetask->index, TaskPanels::kSwitch);
    // Opened with the sabotage entry instead of a station's trigger; finishing it ends the
    // sabotage and leaves Progress at 0.
    tm->InitailizeTask(tm->sabotagetask->index, tm->sabotagetask);
    Frames(2);
    ASSERT_TRUE(TaskManager::InTask());
    for (size_t i = 0; i < sw->switches.size(); ++i) TapSwitch(i);
    Frames(60);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tm->Progress, 0);
    EXPECT_FALSE(TaskManager::InTask());
    // The handler captures a local by reference and sits behind a static accessor, so it must not
    // outlive this test.
    TaskManager::DeActiveLightSabotage() = nullptr;
}

TEST(SwitchPanelsFile, BadPanelsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reason needs only to appear somewhere in the error text. Switches 1 apart overlap, while
    // the valid panel below has them 3.2 apart.
    for (const Case& c : {
             Case{"[]", "not a JSON object"},
             Case{R"({"panels":[]})", "non-empty"},
             Case{R"({"panels":[{"switches":[]}]})", "1..12"},
             Case{R"({"panels":[{"switches":[[0,"a"]]}]})", "[x, y]"},
             Case{R"({"panels":[{"switches":[[4.5,0]]}]})", "outside"},
             Case{R"({"panels":[{"switches":[[0,0],[1,0]]}]})", "overlaps"},
         }) {
        auto r = SwitchPanels::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    auto ok = SwitchPanels::Parse(R"({"panels":[{"name":"a","switches":[[0,1.6],[0,-1.6]]}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok.value()[0].switches.size(), 2u);
}

}  // namespace
