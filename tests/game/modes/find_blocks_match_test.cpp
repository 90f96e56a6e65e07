// The find-blocks match as the scene runs it: phases and the countdown, the
// barrier, sides per device, outcomes per side, and the revive rule.

#include <gtest/gtest.h>

#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "net/view/view_system.h"
#include "game/modes/find_blocks/progress_counter.h"
#include "tests/game/modes/find_blocks_fixture.h"

namespace {

using namespace fbtest;

// Loads with the default 60 s game time, so the chase clock must open at 01:00. The door is
// checked on both sides of the phase change: active in Prepare, inactive once Game begins.
TEST_F(FindBlocksSceneTest, PrepareCountdownOpensTheBarrierAndStartsTheMinute) {
    Load();
    engine::App::Scope s(app);
    EXPECT_EQ(gm().State(), GameState::Prepare);
    ASSERT_NE(gm().m_LobbyDoor, nullptr);
    EXPECT_TRUE(gm().m_LobbyDoor->activeSelf());
    // 00:03, 00:02, 00:01 a second apart, then the chase at 01:00.
    std::vector<std::string> seen;
    // The handler stores the formatted text, not the raw value it is passed. It is subscribed
    // after Load, so the opening 00:03 never reaches the list and is read separately below.
    gm().m_Timer->OnValueChanged.Subscribe([&](int) { seen.push_back(TimerText()); });
    const std::string first = TimerText();
    // StepUntil tests its condition before each frame, so it stops on the first frame in Game and
    // the clock still shows the full minute. The 4 s limit leaves a second of slack over the
    // three-second countdown.
    ASSERT_TRUE(StepUntil([&] { return gm().State() == GameState::Game; }, 4));
    EXPECT_EQ(first, "00:03");
    EXPECT_EQ(seen, (std::vector<std::string>{"00:02", "00:01", "00:00"}));
    EXPECT_EQ(TimerText(), "01:00");
    EXPECT_FALSE(gm().m_LobbyDoor->activeSelf());
    // The counter starts empty over every block of the map.
    auto* counter = app.FindObjectOfType<ProgressCounter>();
    ASSERT_NE(counter, nullptr);
    // The total is taken from the manager's own block list, so adding blocks to the map does not
    // break this text.
    EXPECT_EQ(counter->m_Counter->text, "Boxes Completed 0/" + std::to_string(gm().Blocks.size()));
    EXPECT_GE(gm().Blocks.size(), 7u);
    EXPECT_FLOAT_EQ(counter->m_Filler->value(), 0.0f);
    // Step adds one frame to the time asked for: 1.0 s becomes 51 frames, or 1.02 s. That is just
    // past one tick of the clock, hence 00:59 and not 01:00.
    Step(1.0f);
    EXPECT_EQ(gm().State(), GameState::Game);
    EXPECT_EQ(TimerText(), "00:59");
}

// Each load takes the local side from a preference and writes the opposite for the next one. The
// app, and so its preferences, lives through all three loads, which gives runner, enemy, runner.
TEST_F(FindBlocksSceneTest, SidesAlternatePerDeviceAndFillTheMatchWithBots) {
    struct Want {
        bool enemy;
        size_t runnerBots;
    };
    // A match has 11 characters, one of them the enemy. A local runner therefore plays with 9
    // runner bots and an enemy bot, while a local enemy faces 10 runner bots.
    for (Want w : {Want{false, 9}, Want{true, 10}, Want{false, 9}}) {
        Load();
        engine::App::Scope s(app);
        ASSERT_NE(pm().LocalPlayer(), nullptr);
        EXPECT_EQ(pm().Players.size(), 11u);
        EXPECT_EQ(Role(local()).IsEnemy, w.enemy);
        EXPECT_FALSE(local().IsBot);
        EXPECT_TRUE(local().IsLocal());
        EXPECT_EQ(RunnerBots().size(), w.runnerBots);
        int enemies = 0;
        for (BaseCharacter* c : pm().Players) enemies += Role(*c).IsEnemy ? 1 : 0;
        EXPECT_EQ(enemies, 1);
        // The stored value is already the side of the next match: 0 after playing the enemy, 1
        // after playing a runner.
        EXPECT_EQ(app.prefs().GetInt(GameModePlayerManager::kIsEnemyKey), w.enemy ? 0 : 1);
    }
}

// Outcome panels by trigger and side.
struct OutcomeCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    bool enemy;      // the local player's side
    int trigger;     // 0 time up, 1 every block delivered, 2 death
    const char* panel;
};

// The scene fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class FindBlocksOutcomes : public FindBlocksSceneTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Brings the match to its chase, fires one of three triggers, then expects the Finish state,
// exactly one finish event and the panel that belongs to the local side.
TEST_P(FindBlocksOutcomes, ShowTheSidesPanel) {
    const OutcomeCase& c = GetParam();
    // Must be set before Load, which decides the side while spawning. With no preference stored
    // the local player is a runner.
    if (c.enemy) app.prefs().SetInt(GameModePlayerManager::kIsEnemyKey, 1);
    // Only the time-up cases get a 2 s clock; the others keep 60 s so that the clock cannot end
    // the match before their own trigger does.
    Load(c.trigger == 0 ? 2 : 60);
    StartGame();
    // Moving bots could deliver blocks or kill runners on their own and finish the match through
    // another trigger.
    FreezeBots();
    engine::App::Scope s(app);
    ASSERT_EQ(Role(local()).IsEnemy, c.enemy);
    std::vector<GameFinish> raised;
    gm().OnGameFinished.Subscribe([&](GameFinish f) { raised.push_back(f); });
    if (c.trigger == 0) {
        // Runs 106 frames, 2.12 s, which takes the 2 s clock past its end.
        Step(2.1f);
    } else if (c.trigger == 1) {
        // One runner carries every block in and hands them over together.
        BaseCharacter& carrier = c.enemy ? *RunnerBots().front() : local();
        // An enemy cannot carry, so when the local player is the enemy a runner bot does the job.
        // PickupBlock is called directly and no walking is needed.
        for (Block* b : gm().Blocks) Role(carrier).PickupBlock(*b);
        Role(carrier).DeliverBlocks(*gm().BlockReciever());
    } else if (!c.enemy) {
        Role(local()).KillCharacter();
    } else {
        // RunnerBots returns a separate list, so the deaths cannot disturb this loop. Ten runners
        // die here, yet the single finish event checked below must still hold.
        for (BaseCharacter* r : RunnerBots()) Role(*r).KillCharacter();
    }
    EXPECT_EQ(gm().State(), GameState::Finish);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(Shown(), c.panel);
}

// Pairs each trigger with both sides, because the same event reads differently to each: time
// running out shows a runner TimeUpWindow but the enemy WinWindow.
INSTANTIATE_TEST_SUITE_P(
    BySide, FindBlocksOutcomes,
    ::testing::Values(OutcomeCase{"RunnerTimeUp", false, 0, "TimeUpWindow"},
                      OutcomeCase{"EnemyTimeUp", true, 0, "WinWindow"},
                      OutcomeCase{"RunnerDelivers", false, 1, "WinWindow"},
                      OutcomeCase{"EnemyAllDelivered", true, 1, "LoseWindow"},
                      OutcomeCase{"RunnerDies", false, 2, "DeathWindow"},
                      OutcomeCase{"EnemyKillsTheLast", true, 2, "WinWindow"}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the RunnerDies case: for a local runner only its own death ends the match,
// not that of a fellow runner.
TEST_F(FindBlocksSceneTest, ARunnerBotDyingWhileTheLocalRunnerLivesChangesNothing) {
    Load();
    StartGame();
    FreezeBots();
    engine::App::Scope s(app);
    Role(*RunnerBots().front()).KillCharacter();
    EXPECT_EQ(gm().State(), GameState::Game);
    EXPECT_EQ(Shown(), "");
}

// With 12 s left a revive sets the clock to 30 s; with 45 s left it carries on, and the text
// already reads 00:44 right after the call.
TEST_F(FindBlocksSceneTest, ReviveRestartsAShortClockAndResumesALongOne) {
    struct Case {
        int gameTime;
        int left;
        const char* after;  // the text at once after the revive
    };
    for (Case c : {Case{13, 12, "00:30"}, Case{46, 45, "00:44"}}) {
        // Load flips the stored side, so without this reset the second case would be played as the
        // enemy.
        app.prefs().SetInt(GameModePlayerManager::kIsEnemyKey, 0);  // a runner each time
        Load(c.gameTime);
        StartGame();
        FreezeBots();
        engine::App::Scope s(app);
        const glm::vec3 start = local().m_SpawnPosition;
        // Moves the runner off its start, so that the position check after the revive proves it
        // was really put back.
        local().transform().SetPosition(start + glm::vec3(3, 0, 0));
        Step(1.0f);
        ASSERT_EQ(gm().m_Timer->Value(), c.left);
        Role(local()).KillCharacter();
        ASSERT_EQ(Shown(), "DeathWindow");
        finish().Revive();
        EXPECT_EQ(gm().State(), GameState::Game);
        EXPECT_EQ(TimerText(), c.after) << "with " << c.left << " s left";
        EXPECT_EQ(Shown(), "");
        EXPECT_TRUE(local().IsAlive);
        EXPECT_NEAR(glm::distance(local().transform().position(), start), 0.0f, 1e-3f);
        // The next time-out ends the match again.
        Step(static_cast<float>(c.left < 30 ? 30 : c.left) + 0.5f);
        // The wait was 30.5 s for the refilled clock and 45.5 s for the resumed one, which
        // outlasts the time left in both cases.
        EXPECT_EQ(Shown(), "TimeUpWindow");
        // Add time after a time-up puts the runner back at its start, too.
        local().transform().SetPosition(start + glm::vec3(2, 0, 0));
        finish().AddTime();
        EXPECT_EQ(TimerText(), "00:30");
        EXPECT_NEAR(glm::distance(local().transform().position(), start), 0.0f, 1e-3f);
    }
}

}  // namespace

namespace {

using namespace fbtest;

// The finish panels' leave buttons: play again reloads the scene after 6 s (the side flips),
// the menu button leaves the room and loads the menu.
TEST_F(FindBlocksSceneTest, PlayAgainReloadsAfterSixSecondsAndMenuLeavesForTheMenu) {
    Load();
    StartGame();
    FreezeBots();
    engine::App::Scope s(app);
    Role(local()).KillCharacter();
    ASSERT_EQ(Shown(), "DeathWindow");
    auto* again = finish().m_DeathWindow->Find("Restart")->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(again->Press());
    // 276 frames, 5.52 s, still short of the reload. The StepUntil below then has 1.5 s to cross
    // the 6 s mark.
    Step(5.5f);
    EXPECT_EQ(gm().State(), GameState::Finish) << "still the old match before 6 s";
    ASSERT_TRUE(StepUntil([&] { return gm().State() == GameState::Prepare && pm().Spawned(); }, 1.5f));
    EXPECT_TRUE(Role(local()).IsEnemy) << "the next match is played on the other side";
    EXPECT_EQ(pm().Players.size(), 11u) << "the old match's characters are gone";

    // The reloaded scene has new bots with their agents running, so the freeze has to be repeated.
    // The local player is now the enemy, which is why killing every runner wins.
    StartGame();
    FreezeBots();
    for (BaseCharacter* r : RunnerBots()) Role(*r).KillCharacter();
    ASSERT_EQ(Shown(), "WinWindow");
    auto* menu = finish().m_WinWindow->Find("Exit")->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(menu->Press());
    ASSERT_TRUE(StepUntil([&] { return app.activeScene() == SceneIndex::Menu; }, 2));
    EXPECT_FALSE(net::ViewSystem::Of(app)->client().IsConnected());
}

}  // namespace
