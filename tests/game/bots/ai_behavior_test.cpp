// The bot brain's rules on characters built from the template, without a map:
// stations, stand points, the kill and report hooks come from BotHooks.

#include "game/bots/ai_behavior.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../support/character_fixture.h"
#include "engine/nav/navigation.h"
#include "game/bots/ai_trigger.h"
#include "game/bots/bot_hooks.h"
#include "game/bots/bot_template.h"
#include "game/bots/waypoint_manager.h"

namespace {

// Tests drive single bots by hand: the constructor fills BotHooks with lambdas that count calls or
// return values held in the fixture, so a test changes a field and then checks what the brain did.
// Bot() and Other() build the characters, and Bot() zeroes the speed so that positions change
// mainly when a test sets them. AiExecute runs one decision at once, while Frames lets time pass
// for cooldowns, stays and pauses. Hooks have to be in place before the first bot is built, since
// its initialisation already reads the station count.
struct Bots : CharacterFixture {
    BotHooks& hooks = BotHooks::Of(app);
    int stations = 4;
    int progress = 0;
    std::vector<int> standPoints;
    PlayerController* victim = nullptr;
    int kills = 0;
    int reports = 0;
    std::vector<float> m_speeds;

    Bots() {
        setting.KillCoolDown = 10;
        setting.VotingTime = 5;
        // Read at each call, so a test can change the number of stations halfway, as the
        // zero-station case does.
        hooks.stationCount = [this] { return stations; };
        // The position depends on the station alone: station 2 lies at (20, 0, 20) for whichever
        // stand point is asked. The point index is only recorded.
        hooks.standPoint = [this](int s, int p) {
            standPoints.push_back(p);
            return glm::vec3(10.0f * static_cast<float>(s), 0, 20);
        };
        hooks.addTaskProgress = [this](PlayerController&) { ++progress; };
        hooks.chosenVictim = [this](PlayerController&) { return victim; };
        // Reports success but kills nobody, so the victim stays alive and the brain waits for
        // KillFinished.
        hooks.youKiller = [this](PlayerController&) {
            ++kills;
            return true;
        };
        hooks.reportBody = [this](PlayerController&, PlayerController&) { ++reports; };
    }
    // The App outlives this fixture's members: its teardown must not reach them.
    ~Bots() override { hooks = {}; }

    /// A started bot with input on.
    AIBehavior& Bot(glm::vec3 at = {0, 0, 0}, const std::string& name = "Bot", int index = 0) {
        PlayerController& pc = Character(at, false, true, name);
        AIBehavior& b = BotTemplate::Attach(app, pc.gameObject());
        b.Index = index;
        pc.AIFollow = true;
        Frames(1);
        pc.SetCanInput(true);
        // Saved before the zeroing below, because the first frame has already varied it and the
        // initialisation test checks that value.
        m_speeds.push_back(pc.Speed);
        pc.Speed = 0;  // stays where the test puts it unless the test lets it walk
        return b;
    }
    PlayerController& Other(glm::vec3 at, const std::string& name, bool imposter = false) {
        PlayerController& pc = Character(at, false, false, name);
        pc.SetimImposter(imposter);
        Frames(1);
        return pc;
    }
    /// New characters are built at the origin before they are placed; a bot there takes that
    /// for a bump and pauses. Let those pauses run out.
    void SettleBumps() { Frames(static_cast<int>(0.6f / kFrame)); }
    // Leaves a sliver of cooldown for AiExecute to run out itself. Clearing AikillCoolDown
    // directly would skip the hunt decision made at the moment the cooldown ends.
    void EndCooldown(AIBehavior& b) {
        b.cooldowntimer = 0.001f;
        b.AiExecute();
    }
};

TEST_F(Bots, InitialisationVariesEachBotAndStartsTheCooldown) {
    AIBehavior& b = Bot();
    EXPECT_GE(b.MaxNodeDistance, 2.0f);
    EXPECT_LE(b.MaxNodeDistance, 3.0f);
    // Speed may drop by up to a quarter of the base 5, so it lies between 3.75 and 5.
    EXPECT_GE(m_speeds.back(), 5 * 0.75f);
    EXPECT_LE(m_speeds.back(), 5.0f);
    EXPECT_GE(b.agent->radius, BotTemplate::kAgentRadius - 0.1f);
    EXPECT_LE(b.agent->radius, BotTemplate::kAgentRadius + 0.2f);
    EXPECT_EQ(b.cont->turnSpeed, AIBehavior::kBotTurnSpeed);
    EXPECT_TRUE(b.AikillCoolDown);
    EXPECT_FLOAT_EQ(b.cooldowntimer, 10);
    // One entry for each station the hook reports.
    EXPECT_EQ(b.triggers.size(), 4u);
    EXPECT_GE(b.currentIndex, 0);
}

TEST_F(Bots, StationChoiceSkipsFinishedStationsAndKeepsGoingWhenAllAreDone) {
    AIBehavior& b = Bot();
    b.triggers = {BotTaskState::Finish, BotTaskState::Open, BotTaskState::Finish,
                  BotTaskState::Open};
    EXPECT_EQ(b.ReturnUnFinishTask(3), 3);
    // Station 2 is finished, so the choice falls on open station 1; station 3 is open too but is
    // not the one expected.
    EXPECT_EQ(b.ReturnUnFinishTask(2), 1);
    // With no open station left the choice must still be a valid index, so the loop checks the
    // range and not a certain station.
    b.triggers.assign(4, BotTaskState::Finish);
    for (int i = 0; i < 20; ++i) {
        const int a = b.ReturnUnFinishTask(0);
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 4);
    }
    // Without stations there is nothing to pick, yet the bot must still be set patrolling with a
    // usable index of 0.
    stations = 0;
    b.triggers.clear();
    b.GetRandomTasks();
    EXPECT_TRUE(b.startpatrol);
    EXPECT_EQ(b.currentIndex, 0);
}

TEST_F(Bots, ElevenBotsAtOneStationUseStandPointsZeroToNineAndTheEleventhSharesZero) {
    std::vector<AIBehavior*> bots;
    // The loop number becomes the bot's Index, which selects the stand point: 0 to 9 map to
    // themselves and 10 comes back to 0. The spacing of 3 units keeps the bots apart.
    for (int i = 0; i < 11; ++i)
        bots.push_back(&Bot({static_cast<float>(i) * 3, 0, 0}, "B" + std::to_string(i), i));
    SettleBumps();
    std::vector<int> used;
    for (AIBehavior* b : bots) {
        b->NextWayPoint(2);
        // Drops points recorded earlier, so the last entry comes from this bot's own step.
        standPoints.clear();
        b->AiExecute();
        ASSERT_FALSE(standPoints.empty());
        used.push_back(standPoints.back());
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST_F(Bots, TaskSubmitRatioDecidesWhetherAVisitCounts) {
    struct Case {
        int ratio;
        bool imposter;
        int want;
    };
    // The ratios sit at both ends of the scale, which makes the count exact: all 30 visits at 10,
    // none at 0. An imposter's visits add nothing even at 10.
    for (const Case c : {Case{10, false, 30}, Case{0, false, 0}, Case{10, true, 0}}) {
        GameData::AiTaskSubmitRatio() = c.ratio;
        progress = 0;
        AIBehavior& b = Bot();
        b.cont->SetimImposter(c.imposter);
        for (int i = 0; i < 30; ++i) b.FinishTask();
        EXPECT_EQ(progress, c.want) << "ratio " << c.ratio << " imposter " << c.imposter;
    }
}

TEST_F(Bots, AStayAtAStationEndsInAFinishedStation) {
    GameData::AiTaskSubmitRatio() = 10;
    AIBehavior& b = Bot({0, 0, 20});
    b.NextWayPoint(0);  // station 0 stands at (0, 0, 20)
    // Shortened before AiExecute starts the stay; the 70 frames below have to outlast it.
    b.TaskDurationAI = 1;
    b.AiExecute();
    EXPECT_TRUE(b.AiInTask);
    Frames(70);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(b.triggers[0], BotTaskState::Finish);
}

TEST_F(Bots, KillRatioDecidesTheHuntOnceTheCooldownEnds) {
    for (int ratio : {0, 10}) {
        GameData::AiKillRatio() = ratio;
        int hunts = 0;
        for (int i = 0; i < 20; ++i) {
            // Characters of earlier rounds remain in the scene, so each pair gets its own place: x
            // runs from 0 to 190 for ratio 0 and from 300 to 490 for ratio 10.
            const float x = static_cast<float>(i) * 10 + (ratio ? 300.0f : 0.0f);
            // Names must differ as well, because sensing keeps one entry per name.
            const std::string tag = std::to_string(ratio) + "_" + std::to_string(i);
            AIBehavior& b = Bot({x, 0, 0}, "Imp" + tag);
            b.cont->SetimImposter(true);
            PlayerController& crew = Other({x + 1.2f, 0, 0}, "Crew" + tag);
            SettleBumps();
            b._detector->EnterPlayer(crew);
            EXPECT_FALSE(b.Aikiller) << "no hunt during the first cooldown";
            EndCooldown(b);  // the cooldown end decides in the same step
            if (b.Aikiller && b.aiImpTarget == &crew) ++hunts;
        }
        EXPECT_EQ(hunts, ratio == 0 ? 0 : 20) << "ratio " << ratio;
    }
}

TEST_F(Bots, AHuntEndsInAKillOnlyOnTheCharactersOwnVictim) {
    GameData::AiKillRatio() = 10;
    AIBehavior& b = Bot();
    b.cont->SetimImposter(true);
    PlayerController& crew = Other({1.2f, 0, 0}, "Crew");
    PlayerController& nearer = Other({0, 0, 1.0f}, "Nearer");
    b._detector->EnterPlayer(crew);
    // The hunt is set up by hand, past the cooldown and the ratio, so only the match between
    // target and victim is tested.
    b.aiImpTarget = &crew;
    b.Aikiller = true;
    b.AikillCoolDown = false;
    b.cont->Setcankill(true);
    // The character would kill someone other than the hunted one, so the bot holds back and the
    // hunt goes on.
    victim = &nearer;
    b.AiExecute();
    EXPECT_EQ(kills, 0);
    EXPECT_TRUE(b.Aikiller);
    victim = &crew;
    b.AiExecute();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(b.Aikiller);
    EXPECT_TRUE(b.AiStartKilling);
    // AiStartKilling stays set after the kill until this call clears it.
    b.KillFinished();
    EXPECT_FALSE(b.AiStartKilling);
}

TEST_F(Bots, AMeetingRestartsAFullCooldown) {
    AIBehavior& b = Bot();
    b.cont->SetimImposter(true);
    b.AikillCoolDown = false;
    // Three seconds left must not carry over; the timer goes back to the fixture's KillCoolDown of
    // 10.
    b.cooldowntimer = 3;
    b.RestartKillCooldown();  // the character's reset to spawn after a meeting
    EXPECT_TRUE(b.AikillCoolDown);
    EXPECT_FLOAT_EQ(b.cooldowntimer, 10);
}

TEST_F(Bots, ACrewmateReportsABodyWithinTwoUnitsUnlessTheLevelForbidsIt) {
    for (bool allowed : {true, false}) {
        // Set before the body is sensed, since AiReporter is already decided when EnterPlayer
        // returns.
        hooks.botReportsAllowed = [allowed] { return allowed; };
        reports = 0;
        AIBehavior& b = Bot({0, 0, 0}, allowed ? "R1" : "R2");
        PlayerController& dead = Other({3, 0, 0}, allowed ? "Dead1" : "Dead2");
        dead.SetImAlive(false);
        if (dead.Deadbody) dead.Deadbody->transform().SetPosition({3, 0, 0});
        b._detector->EnterPlayer(dead);
        EXPECT_EQ(b.AiReporter, allowed);
        b.AiExecute();
        EXPECT_EQ(reports, 0) << "3 units away";
        // Distance is measured to the body object, not to the dead character, so moving the body
        // to 1.5 units is enough to trigger the report.
        if (dead.Deadbody) dead.Deadbody->transform().SetPosition({1.5f, 0, 0});
        b.AiExecute();
        EXPECT_EQ(reports, allowed ? 1 : 0);
        EXPECT_FALSE(b.AiReporter);
    }
}

TEST_F(Bots, SensingKeepsOneEntryPerNameAndEveryChangeLooks) {
    AIBehavior& b = Bot();
    PlayerController& ann = Other({1, 0, 0}, "Ann");
    AiTrigger& t = *b._detector;
    t.EnterPlayer(ann);
    // A second entry of the same character must not add a duplicate, or one exit would leave a
    // stale entry behind.
    t.EnterPlayer(ann);
    ASSERT_EQ(t.triggerPlayer.size(), 1u);
    t.ExitPlayer("Ann");
    EXPECT_TRUE(t.triggerPlayer.empty());
    t.EnterPlayer(ann);
    // A reset empties the sensed list as well, although Ann never left the volume.
    b.ResetAI();
    EXPECT_TRUE(t.triggerPlayer.empty());
}

TEST_F(Bots, InputOffOnlyWaitsAndAVoteFollowsARandomDelay) {
    int votes = 0;
    bool voting = false;
    hooks.votingStarted = [&voting] { return voting; };
    hooks.putVote = [&votes](PlayerController&) { ++votes; };
    AIBehavior& b = Bot();
    b.cont->SetCanInput(false);
    // Without input the brain does nothing but wait for the vote.
    b.Aivoting = true;
    b.AiExecute();
    EXPECT_TRUE(b.Aivoting) << "voting has not started";
    voting = true;
    b.AiExecute();
    // The flag drops as soon as the vote is scheduled, so later steps cannot schedule another; the
    // vote itself comes after the delay.
    EXPECT_FALSE(b.Aivoting);
    // Just longer than the VotingTime of 5 set in the fixture, so even the longest delay has run
    // out.
    Frames(static_cast<int>(5.1f / kFrame));
    EXPECT_EQ(votes, 1);
}

TEST_F(Bots, TwoBotsBumpingBothPauseAndArePushedBack) {
    AIBehavior& a = Bot({0, 0, 0}, "A");
    AIBehavior& c = Bot({5, 0, 0}, "C");
    ASSERT_TRUE(a.avoidance && c.avoidance);
    // Walking toward each other, as the bodies meet.
    a.cont->MoveDirection = {1, 0, 0};
    c.cont->MoveDirection = {-1, 0, 0};
    Frames(5);
    // The bodies stand about 5 units apart and never touch, so the trigger callbacks are called
    // directly.
    a.avoidance->OnTriggerEnter(*c.cont->bodyCollider());
    c.avoidance->OnTriggerEnter(*a.cont->bodyCollider());
    a.avoidance->OnTriggerEnter(*a.cont->bodyCollider());  // its own body is no bump
    EXPECT_TRUE(a.hit && c.hit);
    EXPECT_TRUE(a.avoidance->hit && c.avoidance->hit);
    // The agent is off during the pause and has to come back on when it ends.
    EXPECT_FALSE(a.agent->isActiveAndEnabled());
    Frames(static_cast<int>(0.6f / kFrame));
    EXPECT_FALSE(a.hit || c.hit);
    EXPECT_FALSE(a.avoidance->hit || c.avoidance->hit);
    EXPECT_TRUE(a.agent->isActiveAndEnabled());
}

TEST_F(Bots, APatrolGraphSkipsAMissingNodeAndWrapsAround) {
    engine::GameObject& g = app.CreateObject("Patrol");
    auto& w = g.AddComponent<WaypointManager>();
    std::vector<engine::GameObject*> nodes;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& n = app.CreateObject("Node", &g);
        n.transform().SetPosition({static_cast<float>(i) * 10, 0, 0});
        w.AddNode(n.transform());
        nodes.push_back(&n);
    }
    // Marks the last node so the checks below show whose state is returned.
    w.waypointNodes[2].state = NodeState::Task;
    // Removed at once, so index 1 already has no node at the next query and resolves to node 2 at
    // (20, 0, 0).
    app.DestroyImmediate(*nodes[1]);
    EXPECT_EQ(w.GetNodePosition(1), glm::vec3(20, 0, 0));
    EXPECT_EQ(w.GetNodeState(1), NodeState::Task);

    AIBehavior& b = Bot({0, 0, 0});
    b.way = &w;
    // No station has index -1, so the bot follows the nodes of `way` instead.
    b.NextWayPoint(-1);
    b.AiExecute();  // at node 0 already: on to node 1
    EXPECT_EQ(b.patrolNode(), 1);
    // Nodes 1 and 2 both resolve to x = 20, so two steps taken there bring the index round to 0.
    b.cont->MainBody->transform().SetPosition({20, 0, 0});
    b.AiExecute();
    b.cont->MainBody->transform().SetPosition({20, 0, 0});
    b.AiExecute();
    EXPECT_EQ(b.patrolNode(), 0);
}

}  // namespace
