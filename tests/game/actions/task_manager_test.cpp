/*
 * Plays mini-games on a headless match slice and checks how the outcome reaches the stations, the
 * count, the arrows and the panels. Most tests call Setup to place the stations, then InitlizeMe
 * to have them offered, and open one with InitailizeTask or Finish. A crewmate gets only some of
 * the stations, so those tests ask Offered for an index. The game mode is shared state and is set
 * before Setup where a test needs another one. The final test does without the fixture and builds
 * the manager from the base map.
 */
#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_manager.h"
#include "tests/game/actions/task_fixture.h"

namespace {

using TaskManagerTest = TaskFixture;

TEST_F(TaskManagerTest, CrewmateIsOfferedTwoStationsAndOneSuccessRaisesTheCountOnce) {
    Setup(5);
    tm->InitlizeMe();
    const auto offered = Offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_TRUE(ind->indicator1.IsActive);
    EXPECT_TRUE(ind->indicator2.IsActive);
    // The goal is read from the manager, so the expected texts and fractions follow its value.
    const int goal = tm->MaxTask;
    EXPECT_EQ(tm->counter->text, "TASKS 0/" + std::to_string(goal));
    // Offered stations carry the white outline, the others none.
    for (size_t i = 0; i < tm->triggers.size(); ++i) {
        engine::Outline* ol = tm->triggers[i]->outlines().at(0);
        // Counting the index in the offered list serves as a membership test: 1 for an offered
        // station, 0 for the others.
        const bool on = std::count(offered.begin(), offered.end(), int(i)) > 0;
        EXPECT_EQ(ol->enabled(), on) << i;
        if (on) {
            EXPECT_EQ(ol->color, tm->triggers[i]->whitecolor);
        }
    }

    TaskTrigger* s = tm->triggers[size_t(offered[0])];
    tm->InitailizeTask(s->index, s);
    Frames(1);
    EXPECT_TRUE(TaskManager::InTask());
    EXPECT_FALSE(me->CanInput());
    EXPECT_TRUE(uiSys.IsShown("closebut"));
    EXPECT_TRUE(uiSys.IsShown("PassCodeTask"));

    Type(Keypad().code->text);
    // The success counts as soon as Enter is pressed. The panel, the input lock and the station's
    // state follow only when the fade has ended.
    EXPECT_EQ(tm->Progress, 1);
    Type(Keypad().code->text);  // the field is empty again: nothing more
    EXPECT_EQ(tm->Progress, 1);
    EXPECT_TRUE(TaskManager::InTask());  // the success fade still runs
    // Forty frames outlast the success fade, which closes the panel and gives the input back.
    Frames(40);
    EXPECT_FALSE(TaskManager::InTask());
    EXPECT_TRUE(me->CanInput());
    EXPECT_FALSE(uiSys.IsShown("PassCodeTask"));
    EXPECT_FALSE(uiSys.IsShown("closebut"));
    EXPECT_FALSE(tm->TaskEnd());
    EXPECT_EQ(s->State(), TaskTrigState::Finish);
    EXPECT_EQ(tm->Progress, 1);
    EXPECT_EQ(tm->counter->text, "TASKS 1/" + std::to_string(goal));
    EXPECT_FLOAT_EQ(tm->Progressbar->value(), 1.0f / float(goal));
    const auto next = Offered();
    EXPECT_EQ(next.size(), 2u);
    // Four of the five stations are still open, so a full pair can be offered without the finished
    // one.
    EXPECT_EQ(std::count(next.begin(), next.end(), offered[0]), 0);
}

TEST_F(TaskManagerTest, WalkingIntoAnOfferedStationGivesTheUseButtonAndTurnsItYellow) {
    Setup(3);
    tm->InitlizeMe();
    TaskTrigger* s = tm->triggers[size_t(Offered()[0])];
    me->MainBody->transform().SetPosition(s->gameObject().transform().position());
    Frames(3);
    // Three frames inside the volume give one call: the hook reports entering and leaving, not
    // each frame of standing there.
    ASSERT_EQ(useCalls.size(), 1u);
    EXPECT_TRUE(useCalls[0].t);
    EXPECT_EQ(useCalls[0].station, s);
    EXPECT_EQ(useCalls[0].index, TaskPanels::kPassCode);
    EXPECT_EQ(s->State(), TaskTrigState::Visible);
    EXPECT_EQ(s->outlines()[0]->color, s->yellowcolor);
    // Back to the starting spot, 20 m from the row and so outside every volume. Leaving makes the
    // second call, with t false.
    me->MainBody->transform().SetPosition({0, 0, -20});
    Frames(3);
    ASSERT_EQ(useCalls.size(), 2u);
    EXPECT_FALSE(useCalls[1].t);
    EXPECT_EQ(s->State(), TaskTrigState::InVisible);
}

TEST_F(TaskManagerTest, GhostCrewmateStillUsesStationsAndRaisesProgress) {
    Setup(3);
    tm->InitlizeMe();
    me->SetImAlive(false);
    // Death is set in two places, the alive flag and the state, and the station has to accept the
    // character with both changed.
    me->m_state = State::Ghost;
    TaskTrigger* s = tm->triggers[size_t(Offered()[0])];
    me->MainBody->transform().SetPosition(s->gameObject().transform().position());
    Frames(3);
    ASSERT_EQ(useCalls.size(), 1u);
    EXPECT_EQ(s->State(), TaskTrigState::Visible);
    // Finish takes an index, so the pointer is turned back into its position in triggers.
    Finish(int(std::find(tm->triggers.begin(), tm->triggers.end(), s) - tm->triggers.begin()));
    EXPECT_EQ(tm->Progress, 1);
}

TEST_F(TaskManagerTest, ImposterIsOfferedNothingAndStationsIgnoreIt) {
    Setup(4, TaskPanels::kPassCode, true);
    tm->InitlizeMe();
    EXPECT_TRUE(Offered().empty());
    // Even a station offered before the role arrived does not react to an imposter.
    tm->triggers[0]->SetState(TaskTrigState::InVisible);
    // Stands inside the volume of a station that would react to a crewmate, so the role alone
    // accounts for the missing call.
    me->MainBody->transform().SetPosition(tm->triggers[0]->gameObject().transform().position());
    Frames(3);
    EXPECT_TRUE(useCalls.empty());
    EXPECT_EQ(tm->triggers[0]->State(), TaskTrigState::InVisible);
}

TEST_F(TaskManagerTest, BecomingImposterWithdrawsStationsAndBecomingCrewOffersThemAgain) {
    Setup(4);
    tm->InitlizeMe();
    // One station is finished first, to show that a role change withdraws only the open ones and
    // keeps this result.
    Finish(Offered()[0]);
    me->SetimImposter(true);
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(std::count_if(tm->triggers.begin(), tm->triggers.end(),
                            [](TaskTrigger* t) { return t->State() == TaskTrigState::Finish; }),
              1);
    me->SetimImposter(false);
    // Three of the four stations are unfinished, enough for a pair again.
    EXPECT_EQ(Offered().size(), 2u);
}

TEST_F(TaskManagerTest, LastStationHidesArrowTwoAndFinishingEverythingStartsOver) {
    Setup(3);
    tm->InitlizeMe();
    std::set<int> done;
    // Finished stations are not offered again while others remain, so each pass adds a new index
    // and the loop ends after two.
    while (done.size() < 2) {
        const int i = Offered()[0];
        Finish(i);
        done.insert(i);
    }
    // Has to be fatal, because the next Finish reads the first element of this list.
    ASSERT_EQ(Offered().size(), 1u);
    EXPECT_TRUE(ind->indicator1.IsActive);
    EXPECT_FALSE(ind->indicator2.IsActive);
    Finish(Offered()[0]);
    // The count is separate from the station states: it stays at 3 although all three stations are
    // open again.
    EXPECT_EQ(tm->Progress, 3);
    // Every station was finished: all return and a fresh pair is drawn.
    EXPECT_EQ(Offered().size(), 2u);
    for (TaskTrigger* t : tm->triggers) EXPECT_NE(t->State(), TaskTrigState::Finish);
}

TEST_F(TaskManagerTest, CounterTextAndTheGoal) {
    Setup(2);
    tm->InitlizeMe();
    tm->bartext = "Tasks: ";
    // Overrides the manager's own goal and prefix after InitlizeMe, so the table can hold fixed
    // texts.
    tm->MaxTask = 4;
    struct Case {
        int p;
        const char* text;
        bool completed;
    };
    // The cases share one manager and depend on their order. The last one sends 1 after the goal
    // of 4 was reached, and the text has to stay at 4/4.
    for (const Case& c : {Case{0, "Tasks: 0/4", false}, Case{3, "Tasks: 3/4", false},
                          Case{4, "Tasks: 4/4", true}, Case{1, "Tasks: 4/4", true}}) {
        tm->ProgressUpdate(c.p);
        EXPECT_EQ(tm->counter->text, c.text) << c.p;
        EXPECT_EQ(TaskManager::Taskcompleted(), c.completed) << c.p;
    }
    // Local successes never carry the count past the goal.
    Finish(Offered()[0]);
    EXPECT_EQ(tm->Progress, 4);
    EXPECT_EQ(tm->counter->text, "Tasks: 4/4");
}

TEST_F(TaskManagerTest, FreePlayOffersEveryStationAndKeepsFinishedOnesOffered) {
    GameData::mode() = NetworkMode::FreePlay;
    Setup(3);
    tm->InitlizeMe();
    EXPECT_EQ(Offered().size(), 3u);
    // In free play the lights station is open from the start, with no sabotage running.
    EXPECT_EQ(tm->sabotagetask->State(), TaskTrigState::InVisible);
    EXPECT_FALSE(ind->indicator1.IsActive);
    Finish(1);
    // A finished station goes back to InVisible instead of Finish, so it can be played again.
    EXPECT_EQ(tm->triggers[1]->State(), TaskTrigState::InVisible);
    EXPECT_EQ(Offered().size(), 3u);
}

TEST_F(TaskManagerTest, MissionsOfferEveryStationAndLeaveTheArrowsToTheMission) {
    GameData::mode() = NetworkMode::Missions;
    Setup(3);
    // Set before InitlizeMe to show that the call leaves it alone. In free play the same call ends
    // with this arrow off.
    ind->indicator1.IsActive = true;  // aimed by the mission
    tm->InitlizeMe();
    EXPECT_EQ(Offered().size(), 3u);
    EXPECT_TRUE(ind->indicator1.IsActive);
    Finish(0);
    EXPECT_EQ(tm->triggers[0]->State(), TaskTrigState::InVisible);  // offered again at once
    EXPECT_EQ(tm->Progress, 1);
}

TEST_F(TaskManagerTest, TheHudsBarReplacesTheTaskCanvasBar) {
    Setup(2);
    tm->InitlizeMe();
    engine::ui::Canvas& hud = engine::ui::MakeCanvas(app, "HUD");
    engine::ui::Slider& bar = engine::ui::MakeSlider(hud.gameObject(), "Progressbar", 0, 1, 0);
    engine::ui::Text& text = engine::ui::MakeText(hud.gameObject(), "HudCounter", "");
    tm->UseHudBar(&bar, &text);
    EXPECT_FALSE(uiSys.IsShown("TaskBar"));
    // The text is filled in by UseHudBar itself, before any progress is made.
    EXPECT_EQ(text.text, "TASKS 0/" + std::to_string(tm->MaxTask));
    Finish(Offered()[0]);
    // The bar runs from 0 to 1, so one success out of a goal of 10 would put it at 0.1.
    EXPECT_FLOAT_EQ(bar.value(), 1.0f / float(tm->MaxTask));
}

TEST_F(TaskManagerTest, RepairingTheLightsEndsTheSabotageWithoutProgress) {
    Setup(3);
    tm->InitlizeMe();
    int ended = 0;
    // The hook only counts its calls, so the test can tell a single report from a repeated one.
    TaskManager::DeActiveLightSabotage() = [&] { ++ended; };
    tm->SabotageTask();
    EXPECT_TRUE(tm->insabotagetask);
    EXPECT_TRUE(ind->indicator3.IsActive);
    ASSERT_EQ(tm->sabotagetask->State(), TaskTrigState::InVisible);
    tm->InitailizeTask(tm->sabotagetask->index, tm->sabotagetask);
    Frames(1);
    Type(Keypad().code->text);
    Frames(40);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tm->Progress, 0);
    // The counting hook does not end the sabotage, so the test makes this call itself to withdraw
    // the station and its arrow.
    tm->DeActiveSabotageTask();
    EXPECT_FALSE(tm->insabotagetask);
    EXPECT_EQ(tm->sabotagetask->State(), TaskTrigState::InActive);
    EXPECT_FALSE(ind->indicator3.IsActive);
}

TEST_F(TaskManagerTest, ClosingWithoutSuccessChangesNothingAndClearsThePanel) {
    Setup(3);
    tm->InitlizeMe();
    const auto before = Offered();
    TaskTrigger* s = tm->triggers[size_t(before[0])];
    tm->InitailizeTask(s->index, s);
    Frames(1);
    // One digit is typed and not confirmed, so the panel is closed with input left in it.
    ASSERT_TRUE(uiSys.PressButton("Key1"));
    ASSERT_TRUE(uiSys.PressButton("closebut"));
    Frames(2);
    EXPECT_FALSE(TaskManager::InTask());
    EXPECT_TRUE(me->CanInput());
    EXPECT_EQ(tm->Progress, 0);
    // Comparing the whole list shows that closing does not draw a new pair.
    EXPECT_EQ(Offered(), before);
    // A meeting closing an open mini-game is the same call.
    tm->InitailizeTask(s->index, s);
    Frames(1);
    tm->CloseTask();
    EXPECT_FALSE(uiSys.IsShown("PassCodeTask"));
    EXPECT_EQ(tm->Progress, 0);
}

TEST_F(TaskManagerTest, TheMatchEndClosesTheOpenMiniGameAndReadsTheGoal) {
    Setup(2);
    tm->InitlizeMe();
    tm->InitailizeTask(TaskPanels::kPassCode, tm->triggers[0]);
    ASSERT_TRUE(GameManager::hooks().closeTaskPanel);
    GameManager::hooks().closeTaskPanel();
    EXPECT_FALSE(TaskManager::InTask());
    EXPECT_FALSE(GameManager::hooks().tasksComplete());
    tm->ProgressUpdate(tm->MaxTask);
    EXPECT_TRUE(GameManager::hooks().tasksComplete());
    // Removing the manager has to clear its hook. The last check has no call brackets: it asks
    // whether the hook is set, where the earlier ones ran it.
    app.Destroy(tm->gameObject());
    Frames(1);
    EXPECT_FALSE(GameManager::hooks().tasksComplete);
}

TEST_F(TaskManagerTest, PanelWithoutAMiniGameIsLoggedAndNotOpened) {
    Setup(2, 97);
    tm->InitlizeMe();
    // Input is switched on beforehand, so the later check shows that the refused panel did not
    // take it away.
    me->SetCanInput(true);
    engine::log::LogCapture cap;
    tm->InitailizeTask(97, tm->triggers[0]);
    EXPECT_FALSE(TaskManager::InTask());
    EXPECT_TRUE(me->CanInput());
    EXPECT_FALSE(uiSys.IsShown("closebut"));
    EXPECT_TRUE(cap.Contains("no mini-game"));
}

TEST(TaskStations, TheBaseMapHandsEveryStationToTheManager) {
    engine::App app{engine::AppConfig{.name = "stations"}};
    // The manager and the panels are reached through statics, so this app has to be the current
    // one for the whole test.
    engine::App::Scope scope{app};
    engine::ui::AddInputAndUi(app);
    MatchMapLoad load = MatchMap::Load(app.resources());
    ASSERT_TRUE(load.ok()) << load.Describe();
    // The map is moved out of load, so everything below reads it from the scene instead.
    MatchMapScene& map = MatchMapScene::Build(app, std::move(*load.map));
    TaskManager& tm = TaskManager::Build(app, &map);
    app.Step(0.02f);
    const auto& stations = map.map().stations;
    ASSERT_EQ(tm.triggers.size(), stations.size());
    ASSERT_EQ(stations.size(), 24u);
    for (size_t i = 0; i < stations.size(); ++i) {
        EXPECT_EQ(tm.triggers[i]->index, stations[i].panel);
        EXPECT_EQ(tm.triggers[i]->outlines().size(), 1u);
        // The same place number has to give the same point from the trigger and from the map data,
        // within a small rounding margin.
        for (int place : {0, 5, 12, 25})
            EXPECT_LT(
                glm::distance(tm.triggers[i]->GetPosition(place), stations[i].GetPosition(place)),
                1e-4f);
    }
    ASSERT_NE(tm.sabotagetask, nullptr);
    EXPECT_EQ(tm.sabotagetask->index, map.map().sabotagetask.panel);
    // Every station opens a mini-game, and every mini-game has a station.
    std::set<int> used;
    for (const MapStation& st : stations) {
        // The cast turns a negative panel into a huge number, so this check also catches values
        // below zero before they are used as an index.
        ASSERT_LT(size_t(st.panel), tm.Task.size());
        EXPECT_NE(tm.Task[size_t(st.panel)], nullptr) << st.panel;
        used.insert(st.panel);
    }
    // The set drops repeats, so 24 stations may share panels. Equal sizes mean that no mini-game
    // is left without a station.
    EXPECT_EQ(used.size(), TaskPanels::All().size());
    // The lights repair opens the switch panel.
    EXPECT_EQ(tm.sabotagetask->index, TaskPanels::kSwitch);
    tm.InitailizeTask(tm.sabotagetask->index, tm.sabotagetask);
    EXPECT_TRUE(TaskManager::InTask());
    EXPECT_TRUE(tm.Task[TaskPanels::kSwitch]->activeSelf());
}

}  // namespace
