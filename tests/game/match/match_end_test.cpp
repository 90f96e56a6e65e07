/*
 * Checks how a match is decided and ended, and how the windows around that open and close. The win
 * rule is first tried alone on plain counts; then running matches have characters killed or the
 * tasks hook set, and a counter on the meeting panel records the GameOver that follows. Matches
 * that need play to be under way are stepped 4.7 s first. The hooks are static and outlive a
 * match, so a test that sets tasksComplete has to clear it again.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/core/log.h"
#include "engine/scene/character_model.h"
#include "engine/scene/material.h"
#include "engine/scene/renderers.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/player/avatar_changer.h"
#include "match_flow_support.h"

using matchtest::LocalMatch;
using Outcome = GameManager::Outcome;

namespace {

// Decide takes everything it needs as arguments, so no App or scene is built here.
TEST(WinRules, FirstRuleThatHoldsDecides) {
    struct Case {
        const char* what;
        // The rows below fill these fields by position, so a new field must not change the order
        // of the old ones.
        int imps, crew, humans;
        bool tasks;
        NetworkMode mode;
        Outcome want;
    };
    // Where two rules could hold, the row fixes which comes first: with 1 imposter, 0 crew and
    // tasks done the crew wins, so tasks are asked before the crew count. Two against two ends an
    // offline match, but online the imposters win only when no crewmate is left.
    const Case cases[] = {
        {"offline parity", 2, 2, 10, false, NetworkMode::Offline, Outcome::ImpostersParity},
        {"online parity goes on", 2, 2, 5, false, NetworkMode::Online, Outcome::None},
        {"online, no crewmate left", 2, 0, 5, false, NetworkMode::Online, Outcome::ImpostersWin},
        {"no imposter left", 0, 3, 10, false, NetworkMode::Offline, Outcome::CrewWins},
        {"online, one human: imposters gone is no end", 0, 3, 1, false, NetworkMode::Online,
         Outcome::None},
        {"online, one human: tasks still end it", 0, 3, 1, true, NetworkMode::Online,
         Outcome::CrewWins},
        {"tasks done while imposters live", 2, 5, 10, true, NetworkMode::Offline,
         Outcome::CrewWins},
        {"tasks beat a lost crew", 1, 0, 10, true, NetworkMode::Offline, Outcome::CrewWins},
        {"playing on", 1, 5, 10, false, NetworkMode::Offline, Outcome::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::Decide(c.imps, c.crew, c.humans, c.tasks, c.mode), c.want) << c.what;
}

struct EndCase {
    const char* what;
    // Who dies: every imposter, every crewmate but `crewLeft`, or nobody (tasks).
    bool killImposters;
    // Counts the crewmates who stay alive. Ten players with two imposters make eight crewmates, so
    // 8 kills none of them, 2 gives parity and 0 kills them all.
    int crewLeft;
    bool tasks;
    bool impostersWin;
};

class MatchEnd : public ::testing::TestWithParam<EndCase> {};

// Each rule ends an offline match with one "GameOver", an end window of only
// the winners, and the way back to the menu after the end window's time.
TEST_P(MatchEnd, EndsOnceShowsOnlyWinnersAndLeaves) {
    const EndCase& c = GetParam();
    LocalMatch m(NetworkMode::Offline, 10, 2, 3);
    // Attached before anybody dies, because the counter hears only messages sent after it was
    // added.
    auto& counter = m.counter();
    m.Seconds(4.7f);
    ASSERT_TRUE(GameManager::GameStart());
    ASSERT_FALSE(GameManager::GameEnd());
    // Stands in for the finished tasks, so that no task has to be played.
    if (c.tasks) GameManager::hooks().tasksComplete = [] { return true; };

    int crew = 0;
    for (PlayerController* p : m.characters()) {
        // The count goes up for crewmates only, as the right side is not evaluated for imposters.
        // With crewLeft at 2, crewmates 0 and 1 live and 2 to 7 die, which leaves two against two.
        const bool dies = p->imImposter() ? c.killImposters : crew++ >= c.crewLeft;
        if (!dies) continue;
        p->SetImAlive(false);
        // Killing takes both steps: the flag on the character and a message that gives the meeting
        // panel the name of the dead.
        VotingPanel::main()->pv->RPC(Msg::PlayerDead, MessageTarget::All, p->_name);
    }
    m.Seconds(1.1f);
    ASSERT_EQ(counter.results.size(), 1u);
    EXPECT_EQ(counter.results[0], c.impostersWin);
    EXPECT_TRUE(GameManager::GameEnd());
    EXPECT_TRUE(m.gm().GameEndObj->activeSelf());
    m.Seconds(1);
    EXPECT_EQ(m.gm().gameendtxt->text, c.impostersWin ? "Imposter Win" : "Crewmate Win");

    std::set<std::string> winners;
    // Picks the winning side by role alone, so dead winners belong in the window too.
    for (const auto& e : VotingPanel::main()->roster)
        if (e.imposter == c.impostersWin) winners.insert(e.name);
    const auto shown = m.shownFigures();
    // Compared as sets, since the order of the figures does not matter here.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), winners);

    // The menu must still be absent 4.6 s after the deaths and loaded at 5.6 s. Changing one step
    // shifts every later check.
    m.Seconds(2.5f);
    EXPECT_EQ(counter.results.size(), 1u);  // later checks never send a second one
    EXPECT_FALSE(m.menuLoaded);
    m.Seconds(1.0f);
    EXPECT_TRUE(m.menuLoaded);
    GameManager::hooks().tasksComplete = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Rules, MatchEnd,
                         ::testing::Values(EndCase{"imposters gone", true, 8, false, false},
                                           EndCase{"parity", false, 2, false, true},
                                           EndCase{"crew gone", false, 0, false, true},
                                           EndCase{"tasks complete", false, 8, true, false}),
                         [](const ::testing::TestParamInfo<EndCase>& p) {
                             // Test names may hold only letters, digits and underscores, so
                             // "imposters gone" becomes "imposters_gone". The cast matters because
                             // isalnum is undefined for negative char values.
                             std::string n = p.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(MatchEndWindow, DeadWinnersWearTheGhostLook) {
    LocalMatch m(NetworkMode::Offline, 10, 2, 5);
    m.Seconds(4.7f);
    // One crewmate dies, then the crew wins by tasks: the dead crewmate stands among them as a
    // ghost.
    PlayerController* dead = nullptr;
    // Ends with the last crewmate in the list.
    for (PlayerController* p : m.characters())
        if (!p->imImposter()) dead = p;
    ASSERT_NE(dead, nullptr);
    dead->SetImAlive(false);
    VotingPanel::main()->pv->RPC(Msg::PlayerDead, MessageTarget::All, dead->_name);
    GameManager::hooks().tasksComplete = [] { return true; };
    m.Seconds(1.1f);
    // Cleared before the next assert, so that a failure there cannot leave the hook set for later
    // tests.
    GameManager::hooks().tasksComplete = nullptr;
    ASSERT_TRUE(GameManager::GameEnd());
    const auto& roster = VotingPanel::main()->roster;
    int checked = 0;
    for (size_t i = 0; i < roster.size(); ++i) {
        // Figure i stands for roster entry i, so the two lists must keep the same order.
        PreviewFigure* f = (*m.gm().VisualPlayers)[i];
        // The losing imposters have no figure in the window and are passed over.
        if (!f->shown()) continue;
        const std::string& want = roster[i].dead
                                      ? m.d->ghostskin[static_cast<size_t>(roster[i].avatar)]
                                      : m.d->previewskin[static_cast<size_t>(roster[i].avatar)];
        engine::CharacterModel* model = f->avatar->current();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->colored.front()->sharedMaterial->name(), want) << roster[i].name;
        ++checked;
    }
    // Ten players less two imposters. Without this count the loop would also pass if no figure
    // were shown.
    EXPECT_EQ(checked, 8);
}

TEST(MatchEndWindow, WithoutExecuteResultNoMatchEndsByItself) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    // Switched off before any frame runs. The 3 s waited below are well over the 1.1 s in which
    // the same deaths end a match in the tests above.
    m.gm().executresult = false;
    m.Seconds(4.7f);
    for (PlayerController* p : m.characters())
        if (p->imImposter()) p->SetImAlive(false);
    m.Seconds(3);
    EXPECT_FALSE(GameManager::GameEnd());
}

TEST(MatchWindows, EjectionWindowDropsTheFigureAndClosesAfterFourSeconds) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    m.Seconds(4.7f);
    ASSERT_TRUE(GameManager::GameStart());
    m.gm().ImposterEjected(4, 1, "Bot 3 was an imposter");
    EXPECT_TRUE(GameManager::inloading());
    // Taken before any step, as the starting height of the fall.
    const float y0 = m.gm().fallingPlayer->transform().position().y;
    m.Seconds(1);
    EXPECT_LT(m.gm().fallingPlayer->transform().position().y, y0 - 0.5f);
    m.Seconds(2);
    EXPECT_EQ(m.gm().imposterejectedtxt->text, "Bot 3 was an imposter");
    // This makes 4.1 s since the ejection, just past the window's four seconds.
    m.Seconds(1.1f);
    EXPECT_FALSE(GameManager::inloading());
    EXPECT_FALSE(m.gm().imposterfalling->activeSelf());
    EXPECT_FALSE(m.gm().fallingPlayer->shown());

    m.gm()._noOneEjected("No one ejected(skipped)");
    EXPECT_TRUE(m.gm().noOneEjected->activeSelf());
    // At 0.05 s a character, 0.3 s gives about six, and the bounds of 3 and 9 leave room for frame
    // timing.
    m.Seconds(0.3f);
    // Typed one character per 0.05 s.
    EXPECT_GT(m.gm().noejectedtxt->text.size(), 3u);
    EXPECT_LT(m.gm().noejectedtxt->text.size(), 9u);
    m.Seconds(3.8f);
    EXPECT_FALSE(m.gm().noOneEjected->activeSelf());
    EXPECT_TRUE(GameManager::GameStart());
}

TEST(MatchWindows, FadeEndsHiddenWhenFadingInAndShownWhenFadingOut) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    m.Seconds(2);  // the role window faded in
    EXPECT_FALSE(m.gm().darkimg->gameObject().activeSelf());
    m.gm().DoFade(1);
    // Read before any frame is stepped: the fade must start from clear at once, not from what the
    // last one left.
    EXPECT_NEAR(m.gm().darkimg->color.a, 0, 1e-5f);
    m.Seconds(1.4f);
    EXPECT_TRUE(m.gm().darkimg->gameObject().activeSelf());
    EXPECT_NEAR(m.gm().darkimg->color.a, 1, 1e-5f);
}

TEST(MatchWindows, ExitFromMatchGoesToTheMenu) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    m.Seconds(4.7f);
    m.gm().ExitFrommatch();
    m.Seconds(0.1f);
    EXPECT_TRUE(m.menuLoaded);
}

TEST(MatchWindows, SceneEndClearsTheBodyStencil) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    m.Seconds(4.7f);
    // The materials are collected while the match is loaded and the same objects are read after it
    // ends, so the test sees the value being reset and not fresh materials.
    auto mats = CharacterMaterials(m.app, m.d->skin);
    for (auto& mat : mats) mat->SetInt(engine::kStencilComp, 1);
    m.app.LoadSceneNow(SceneIndex::Menu);
    for (auto& mat : mats) EXPECT_EQ(mat->GetInt(engine::kStencilComp), 0);
}

}  // namespace

namespace {

// The last imposter ejected: no check runs while the ejection window is up; the first one after
// it closes ends the match.
TEST(MatchEndWindow, GameOverFollowsTheEjectionWindowOfTheLastImposter) {
    LocalMatch m(NetworkMode::Offline, 10, 1, 2);
    auto& counter = m.counter();
    m.Seconds(4.7f);
    ASSERT_TRUE(GameManager::GameStart());
    // The window opens before the imposter dies, so no check can see the dead imposter while play
    // looks normal.
    m.gm().ImposterEjected(2, 0, "Bot was an imposter");
    for (PlayerController* p : m.characters())
        if (p->imImposter()) p->SetImAlive(false);
    // Still inside the four seconds of the window. The next step reaches 5.1 s, which leaves about
    // a second for the window to close and a check to run.
    m.Seconds(3.8f);
    EXPECT_TRUE(counter.results.empty());
    m.Seconds(1.3f);
    ASSERT_EQ(counter.results.size(), 1u);
    // False means that the crew won.
    EXPECT_FALSE(counter.results[0]);
}

}  // namespace
