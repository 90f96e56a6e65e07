// The mission driver and the kinds in the match scene the game builds: the
// two-frame rule, restarts after a death, and the kinds whose rules matter.

#include <fmt/format.h>

#include "campaign_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_trigger.h"
#include "game/bots/bot_hooks.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager_local.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/missions/level_tutorial.h"
#include "game/missions/mission_level_ui.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"

namespace missionstest {
namespace {

// The player of every test level starts here.
constexpr const char* kSpawn = "[-7.5, 0, -0.5]";

// Writes the text of a level with index 1 in which only the missions, bots and role vary; the
// tests pass it to StartWith. The missions and bots go in as raw JSON, so each must be a complete
// array with its brackets, such as "[" + kHere + "]". Nothing is checked here, so a mistake shows
// up only when the level is loaded.
std::string LevelWith(const std::string& missions, const std::string& bots = "[{\"id\": 1}]",
                      const char* role = "Crew") {
    // fmt reads doubled braces as literal ones; the single pairs are the four places filled by the
    // arguments.
    return fmt::format(R"({{"index": 1, "playerSetup": {{"role": "{}", "spawnPosition": {}}},
                          "bots": {}, "missions": {}}})",
                       role, kSpawn, bots, missions);
}

// The goal is the spawn point itself, so this mission is complete as soon as it becomes current.
const std::string kHere = fmt::format(R"({{"kind": "GoTo", "position": {}}})", kSpawn);
// 27.5 m from the spawn along x, far outside the two-metre goal, so the mission stays open while
// the player stands still.
const std::string kFar = R"({"kind": "GoTo", "position": [20, 0, -0.5]})";

// Looks the player up on each call. A restart builds a new scene, so a reference kept from before
// it must not be used afterwards.
PlayerController& Me() { return *PlayerController::manager(); }

TEST(MissionDriver, CompletionAndAdvanceHappenInDifferentFrames) {
    Campaign c;
    c.StartWith({LevelWith("[" + kHere + "," + kFar + "]")}, 1, 0);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        c.Frames(1);
        MissionManager* mm = c.driver();
        // The driver may not exist yet in the first frames; those frames are left out of the
        // record.
        if (!mm) continue;
        // Each frame is noted as the mission index plus "c" when complete, so a correct run reads
        // like "0 0c 1 1".
        seen.push_back(
            fmt::format("{}{}", mm->MissionIndex(), mm->CurrentMissionCompleted() ? "c" : ""));
    }
    // Already complete when it became current: seen completed first, advanced one frame later.
    auto done = std::find(seen.begin(), seen.end(), "0c");
    ASSERT_NE(done, seen.end()) << fmt::format("{}", fmt::join(seen, " "));
    ASSERT_NE(done + 1, seen.end());
    EXPECT_EQ(*(done + 1), "1");
    // Each plain "0" must come before the first "0c". In "0 0c 1" there is one "0" and "0c" is at
    // position 1, so both sides are 1; a mission that went back to incomplete would break the
    // equality.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "0"), done - seen.begin());
}

TEST(MissionDriver, DeathInMissionThreeRestartsTheSameLevelAfterOneOrThreeSeconds) {
    Campaign c;
    // The first two missions complete at the spawn and the third cannot, so the driver reaches
    // index 2 by itself, here and again after each reload.
    c.StartWith({LevelWith("[" + kHere + "," + kHere + "," + kFar + "," + kFar + "]")});
    c.Seconds(0.2f);
    ASSERT_EQ(c.driver()->MissionIndex(), 2);
    struct Case {
        bool ejected;
        float delay;
    };
    for (Case k : {Case{false, 1.0f}, Case{true, 3.0f}}) {
        // Kept to tell the old driver from the new one. After the reload it is only compared by
        // address, never dereferenced.
        MissionManager* before = c.driver();
        ASSERT_EQ(before->MissionIndex(), 2);
        if (k.ejected)
            Me().YouKilledAuthorityLocal();
        else
            Me().YouKilledLocal();
        // The restart is bracketed from both sides: for the one-second case the checks fall at 0.9
        // s and 1.1 s, for the ejection at 2.9 s and 3.1 s.
        c.Seconds(k.delay - 0.1f);
        EXPECT_EQ(c.driver(), before) << "reloaded early";
        EXPECT_TRUE(before->restarting());
        c.Seconds(0.2f);
        ASSERT_NE(c.driver(), before) << "not reloaded";
        // Dying must not change progress: the stored level is still 1, and the same level is
        // loaded again.
        EXPECT_EQ(LevelManager::SavedLevel(), 1);
        EXPECT_EQ(c.driver()->level()->index, 1);
        // The reloaded level begins at its first mission (and walks the two done ones again).
        c.Seconds(0.2f);
        EXPECT_EQ(c.driver()->MissionIndex(), 2);
        EXPECT_TRUE(Me().ImAlive());
    }
    EXPECT_EQ(c.menuLoads, 0);
}

TEST(MissionKinds, GoToIsReachedStrictlyInsideTwoMetres) {
    Campaign c;
    c.StartWith({LevelWith("[" + kFar + "]")});
    auto& goTo = static_cast<GoTo&>(*c.driver()->CurrentMission());
    ASSERT_NE(goTo.GetIndicatorTarget(), nullptr);
    EXPECT_EQ(goTo.GetIndicatorTarget()->gameObject().name(), "Indicator Target");
    EXPECT_EQ(c.driver()->indicatorManager->indicator1.Target, goTo.GetIndicatorTarget());
    EXPECT_TRUE(c.driver()->indicatorManager->indicator1.IsActive);
    engine::Transform& body = Me().MainBody->transform();
    // Exactly 2 m away must not count, while 1.99 m must, which fixes the comparison as "less
    // than" and not "at most". The body is moved directly and IsCompleted() is asked at once, so
    // no frame can shift it in between.
    body.SetPosition(goTo.position + glm::vec3(2.0f, 0, 0));
    EXPECT_FALSE(goTo.IsCompleted());
    body.SetPosition(goTo.position + glm::vec3(0, 0, 1.99f));
    EXPECT_TRUE(goTo.IsCompleted());
}

TEST(MissionKinds, MakeTaskCompletesAtAnyStationAndAdvancesWhenItCloses) {
    Campaign c;
    c.StartWith({LevelWith(R"([{"kind": "MakeTask", "taskIndex": 0}, )" + kFar + "]")});
    TaskManager* tm = TaskManager::instance();
    ASSERT_NE(tm, nullptr);
    Mission* task = c.driver()->CurrentMission();
    ASSERT_NE(task->GetIndicatorTarget(), nullptr);
    TaskTrigger* other = nullptr;
    // The mission names task 0, so a station with index 1 is picked on purpose; the check below
    // confirms that it is not the one the indicator points to.
    for (TaskTrigger* t : tm->triggers)
        if (t->index == 1) other = t;
    ASSERT_NE(other, nullptr);
    EXPECT_NE(&other->gameObject().transform(), task->GetIndicatorTarget());
    tm->InitailizeTask(other->index, other);
    c.Frames(3);
    EXPECT_TRUE(c.driver()->CurrentMissionCompleted());
    // Completion and advance are separate here too: the task counts as done once it is opened, but
    // the next mission waits until the mini-game is closed.
    EXPECT_EQ(c.driver()->MissionIndex(), 0) << "advanced while the mini-game is open";
    Player p(c);
    ASSERT_TRUE(p.Tap(tm->closebut));
    c.Frames(3);
    EXPECT_EQ(c.driver()->MissionIndex(), 1);
}

// Every vote that reaches the meeting panel.
class VoteLog : public engine::Component {
public:
    // Pairs of voter and the name voted against, in order of arrival.
    std::vector<std::pair<std::string, std::string>> votes;
    void Awake() override {
        RegisterMessageOf<TransferMsg2>("RpcVoteLocal", [this](const TransferMsg2& m) {
            votes.push_back({m.v1, m.v2});
        });
    }
};

TEST(MissionKinds, VoteMakesEveryBotVoteForItsTargetAndMovesOnWhenPlayResumes) {
    Campaign c;
    c.StartWith({LevelWith(R"([{"kind": "Emergency"}, {"kind": "Vote", "againstBotId": 3}])",
                           R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}])")});
    // Added to the panel's own object before play begins, so that no vote is missed.
    auto& log = VotingPanel::main()->gameObject().AddComponent<VoteLog>();
    Player p(c);
    // The scripted player carries out the Emergency mission, which leads to the meeting; the limit
    // is 3600 steps.
    for (int i = 0; i < 60 * 60 && !(VotingPanel::main()->votingStarted); ++i) p.Step();
    ASSERT_TRUE(VotingPanel::main()->votingStarted);
    auto* vote = dynamic_cast<Vote*>(c.driver()->CurrentMission());
    ASSERT_NE(vote, nullptr);
    // Kept as a string because the name is needed after the meeting, when the level has moved on
    // from this mission.
    const std::string target = vote->GetVoteName();
    ASSERT_FALSE(target.empty());
    c.Frames(2);
    EXPECT_TRUE(c.driver()->CurrentMissionCompleted());
    // The tutorial points at the target's confirm button, keyed by its row.
    auto* tutorial = c.app.FindObjectOfType<LevelTutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->ButtonsToCheck.size(), 1u);
    PlayerUI* row = VotingPanel::main()->Row(target);
    EXPECT_EQ(tutorial->ButtonsToCheck.begin()->first, row->but);
    // The confirm button shows once the row is pressed; until then the pointer marks the row.
    ASSERT_FALSE(row->VoteConfirm->gameObject().activeInHierarchy());
    c.Frames(1);
    engine::ui::RectTransform* pointer = tutorial->ButtonsToCheck.begin()->second;
    const float sf =
        pointer->gameObject().GetComponentInParent<engine::ui::Canvas>()->scaleFactor();
    EXPECT_NEAR(
        pointer->anchoredPosition.x * sf,
        row->but->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().center().x,
        1.0f);
    EXPECT_EQ(p.PlayLevel(60), "passed");
    int botVotes = 0;
    for (const auto& [voter, against] : log.votes) {
        // The player's own vote is skipped, since only the bots' votes are being checked.
        if (voter == Me()._name) continue;
        ++botVotes;
        EXPECT_EQ(against, target) << voter;
    }
    // All four bots are counted, including the target, so bot 3 votes against itself as well.
    EXPECT_EQ(botVotes, 4);
    PlayerUI* ejected = VotingPanel::main()->Row(target);
    ASSERT_NE(ejected, nullptr);
    EXPECT_TRUE(ejected->isdead());
}

TEST(MissionKinds, ReportBodyLaysItsBotDeadAtItsStartAndCountsARemovedBody) {
    Campaign c;
    c.StartWith(
        {LevelWith(R"([{"kind": "ReportBody", "botId": 2, "deadOnStart": true}, )" + kFar + "]",
                   R"([{"id": 1}, {"id": 2, "type": "Standing", "position": [10.5, 0, -2.5]}])")});
    c.Seconds(1);
    auto& report = static_cast<ReportBody&>(*c.driver()->CurrentMission());
    PlayerController* bot = report.Bot();
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(bot->ImAlive());
    ASSERT_NE(report.GetIndicatorTarget(), nullptr);
    // The body must lie at the start position given in the level, so a bot that walked off before
    // dying would fail.
    EXPECT_LT(glm::distance(report.GetIndicatorTarget()->position(), glm::vec3(10.5f, 0, -2.5f)),
              0.6f);
    // A dead bot alone does not complete the mission; the next step, hiding the body, does.
    EXPECT_FALSE(c.driver()->CurrentMissionCompleted());
    // Removed by a meeting the player never called: still done.
    bot->hidebody = true;
    c.Frames(3);
    EXPECT_EQ(c.driver()->MissionIndex(), 1);
}

TEST(MissionKinds, ARestartFindsTheBotsOfTheNewScene) {
    Campaign c;
    c.StartWith(
        {LevelWith(R"([{"kind": "HitCrew", "botId": 4}])",
                   R"([{"id": 4, "type": "Standing", "position": [0, 0, -0.5]}])", "Imposter")});
    auto& hit = static_cast<HitCrew&>(*c.driver()->CurrentMission());
    PlayerController* first = hit.Bot();
    ASSERT_NE(first, nullptr);
    // The id is saved now because the first bot goes away with its scene. Its pointer cannot be
    // followed after that, and a new object could even be given the same address.
    const auto firstObject = first->gameObject().id();
    c.Seconds(0.2f);
    Me().YouKilledLocal();
    // Longer than the one-second restart delay after a kill, so the new scene is running. The
    // mission is then fetched again, as the reference taken above belongs to the old level.
    c.Seconds(1.2f);
    PlayerController* second = static_cast<HitCrew&>(*c.driver()->CurrentMission()).Bot();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->gameObject().id(), firstObject);
    EXPECT_TRUE(second->ImAlive());
}

TEST(MissionsMode, OutsideMissionsNothingOfTheCampaignRuns) {
    Campaign c;
    ModeSelection::QuickOffline(10);
    c.Frames(3);
    auto* mm = c.app.FindObjectOfType<MissionManager>(true);
    ASSERT_NE(mm, nullptr);
    EXPECT_FALSE(mm->enabled());
    // The component is in the scene but disabled, and main() must not hand it out in another mode.
    EXPECT_EQ(MissionManager::main(), nullptr);
    auto* banner = c.app.FindObjectOfType<MissionLevelUI>(true);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->gameObject().activeSelf());
    EXPECT_EQ(c.app.FindObjectOfType<LevelTutorial>(true), nullptr);
    // The level table loads on first access, so this also shows that nothing in an ordinary match
    // asked for a level.
    EXPECT_FALSE(LevelManager::Of(c.app).IsInitialized);
}

TEST(MissionsMode, TheLevelDecidesRoleSpawnsAndBotReports) {
    Campaign c;
    c.Start(6);  // the imposter's first kill: a standing crewmate, no bot reports
    c.Seconds(1);
    const Level& level = *c.driver()->level();
    PlayerManagerLocal& spawner = *c.app.FindObjectOfType<PlayerManagerLocal>();
    // An ASSERT, because the loop below pairs the spawned bots with the level's bots by position
    // and needs equal lengths.
    ASSERT_EQ(spawner.Ai.size(), level.Bots().size());
    EXPECT_TRUE(Me().imImposter());
    for (PlayerController* b : spawner.Ai) EXPECT_FALSE(b->imImposter());
    EXPECT_LT(
        glm::distance(Me().MainBody->transform().position(), level.PlayerSetup().SpawnPosition()),
        0.5f);
    for (size_t i = 0; i < spawner.Ai.size(); ++i) {
        const BotMissionSetup& s = level.Bots()[i];
        EXPECT_EQ(spawner.Ai[i]->ai->Index, s.Id());
        // Only Default bots follow their AI movement; a Standing bot has it off and must still be
        // near its given position after a second.
        EXPECT_EQ(spawner.Ai[i]->AIFollow, s.Type() == BotMissionSetup::BotType::Default);
        if (s.Type() == BotMissionSetup::BotType::Standing) {
            EXPECT_LT(glm::distance(spawner.Ai[i]->MainBody->transform().position(), s.Position()),
                      0.5f);
        }
    }
    EXPECT_FALSE(BotHooks::Of(c.app).botReportsAllowed());
    auto* banner = c.app.FindObjectOfType<MissionLevelUI>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->levelText->text, "LEVEL 6");
    EXPECT_TRUE(banner->imposterUI->activeSelf());
    EXPECT_FALSE(banner->crewUI->activeSelf());
    EXPECT_TRUE(GameManager::GameStart());  // no role window to wait for
}

}  // namespace
}  // namespace missionstest

namespace missionstest {
namespace {

// Writes into a vector owned by the test, because the recorder itself is handed over to the
// MonetizationManager and the test keeps no handle to it.
struct Recorder : AnalyticsSink {
    std::vector<std::string>* events;
    explicit Recorder(std::vector<std::string>* e) : events(e) {}
    void Event(std::string_view name) override { events->emplace_back(name); }
};
// Reports an ad as ready each time, so the count depends only on how often the game asks to show
// one.
struct Ads : AdService {
    int shown = 0;
    bool IsInterstitialReady(std::string_view) override { return true; }
    void ShowInterstitial(std::string_view) override { ++shown; }
};

TEST(MissionDriver, PassingTheLastLevelReportsItShowsAnAdAndReloadsLevelOneAfterASecond) {
    Campaign c;
    std::vector<std::string> events;
    Ads ads;
    engine::GameObject& services = c.app.CreateObject("Services");
    // StartWith loads a scene after this, and the services have to survive that load and the later
    // reload.
    c.app.DontDestroyOnLoad(services);
    auto& mm = services.AddComponent<MonetizationManager>(MonetizationKeys{},
                                                          std::make_unique<Recorder>(&events));
    mm.SetAdService(&ads);
    const std::string level2 = [] {
        std::string s = LevelWith("[" + kHere + "]");
        // Replaces the ten characters of "index": 1, quotes and space included. The search text
        // must match the spacing LevelWith writes, or nothing is found to replace.
        return s.replace(s.find("\"index\": 1"), 10, "\"index\": 2");
    }();
    // Play starts at level 2, the last one, whose only mission is complete at the spawn. Level 1
    // has a distant goal, so it stays open after the reload and can be checked.
    c.StartWith({LevelWith("[" + kFar + "]"), level2}, 2, 0);
    for (int i = 0; i < 10 && !(c.driver() && c.driver()->levelComplete()); ++i) c.Frames(1);
    ASSERT_TRUE(c.driver()->levelComplete());
    MissionManager* passed = c.driver();
    EXPECT_EQ(LevelManager::SavedLevel(), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "LevelMission 2 0"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Level 1 Passed"), events.end());
    EXPECT_EQ(ads.shown, 1);
    // Checks at about 0.9 s and 1.1 s bracket the one-second delay before the reload.
    c.Seconds(0.9f);
    EXPECT_EQ(c.driver(), passed);
    c.Seconds(0.2f);
    ASSERT_NE(c.driver(), passed);
    EXPECT_EQ(c.driver()->level()->index, 1);
    // The manager holds a plain pointer to ads, a local that is destroyed before the campaign
    // declared above it, so the pointer is cleared first.
    mm.SetAdService(nullptr);
}

}  // namespace
}  // namespace missionstest
