// Level files: the format's errors name the file and the field; the table
// keeps its rules for duplicate indices, stale progress and the last level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/app.h"
#include "engine/core/resources.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/missions/level.h"
#include "game/missions/level_manager.h"

namespace {

using nlohmann::json;

// Builds a new baseline document on each call, so a test can change one field and blame any error
// on that change. The parts depend on each other: HitCrew needs the Imposter role, and the
// missions naming bots 1 and 4 need both entries in "bots". Tests also address missions by
// position, for example missions[1] for HitCrew and missions[8] for Vote, so a new mission belongs
// at the end of the list.
json Valid() {
    return json::parse(R"({
      "index": 3,
      "playerSetup": {"role": "Imposter", "spawnPosition": [1, 0, 2], "spawnRotation": [0, 90, 0]},
      "botCanReport": false,
      "bots": [{"id": 1}, {"id": 4, "type": "Standing", "position": [3, 0, 4], "rotation": [0, 180, 0]}],
      "missions": [
        {"kind": "GoTo", "position": [5, 0, 6]},
        {"kind": "HitCrew", "botId": 4},
        {"kind": "MakeSabotage", "roomName": "Wet Lab"},
        {"kind": "MakeSabotage", "isLightSabotage": true},
        {"kind": "GoHatch", "hatchId": 2},
        {"kind": "MakeTask", "taskIndex": 1},
        {"kind": "ReportBody", "botId": 1, "deadOnStart": true},
        {"kind": "Emergency"},
        {"kind": "Vote", "againstBotId": 1}
      ]})");
}

// Covers defaults as well as stated values: fields left out of the baseline must still come back
// with a definite value.
TEST(LevelFiles, AValidFileKeepsEveryFieldAndTheMissionsInOrder) {
    auto l = Level::Parse(Valid().dump(), "level_03.json");
    // Parse takes the text and a name to use in messages; no file of that name is opened here.
    ASSERT_TRUE(l.ok()) << l.error();
    const Level& level = l.value();
    EXPECT_EQ(level.Index(), 3);
    EXPECT_EQ(level.PlayerSetup().Role(), LevelRole::Imposter);
    EXPECT_EQ(level.PlayerSetup().SpawnPosition(), glm::vec3(1, 0, 2));
    EXPECT_EQ(level.PlayerSetup().SpawnRotation(), glm::vec3(0, 90, 0));
    EXPECT_FALSE(level.BotCanReport());
    ASSERT_EQ(level.Bots().size(), 2u);
    // Bot 1 has no "type" in the document, so Default is what a missing type means.
    EXPECT_EQ(level.Bots()[0].Type(), BotMissionSetup::BotType::Default);
    EXPECT_EQ(level.Bots()[1].Type(), BotMissionSetup::BotType::Standing);
    EXPECT_EQ(level.Bots()[1].Position(), glm::vec3(3, 0, 4));
    const std::vector<Mission::Kind> kinds{
        Mission::Kind::GoTo,         Mission::Kind::HitCrew,   Mission::Kind::MakeSabotage,
        Mission::Kind::MakeSabotage, Mission::Kind::GoHatch,   Mission::Kind::MakeTask,
        Mission::Kind::ReportBody,   Mission::Kind::Emergency, Mission::Kind::Vote};
    // An ASSERT, because the loop below indexes Missions() up to kinds.size() and must not run on
    // a shorter list.
    ASSERT_EQ(level.Missions().size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(level.Missions()[i]->kind(), kinds[i]);
    auto* sab = dynamic_cast<MakeSabotage*>(level.Missions()[2].get());
    ASSERT_NE(sab, nullptr);
    EXPECT_EQ(sab->RoomName(), "Wet Lab");
    // Missions[2] gives only a room name, so a missing isLightSabotage reads as false.
    EXPECT_FALSE(sab->IsLightSabotage());
    EXPECT_TRUE(dynamic_cast<ReportBody*>(level.Missions()[6].get())->deadOnStart);
}

TEST(LevelFiles, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* what;
        // A null edit marks the one case that is not JSON at all; the loop then parses a broken
        // text instead of an edited document.
        std::function<void(json&)> edit;
        std::string expected;
    };
    // Each case breaks the baseline in one place and gives the start of the expected message. Some
    // edits cause a second problem, and the expected text then fixes which one is reported. Giving
    // bots[1] the id 1 also removes bot 4, which HitCrew names, yet the duplicate id must be the
    // error. The value 1e39 is valid JSON and fits a double, so it is the range rule that has to
    // reject it.
    const std::vector<Case> cases{
        {"not JSON", nullptr, "level_03.json: not valid JSON"},
        {"no index", [](json& j) { j.erase("index"); }, "level_03.json: index: missing"},
        {"index 0", [](json& j) { j["index"] = 0; }, "level_03.json: index: must be 1 or more"},
        {"bad role", [](json& j) { j["playerSetup"]["role"] = "Ghost"; },
         "level_03.json: playerSetup.role: must be \"Imposter\" or \"Crew\""},
        {"short vector",
         [](json& j) {
             // The braces become a JSON array of two numbers, one short of [x, y, z].
             j["playerSetup"]["spawnPosition"] = {1, 2};
         },
         "level_03.json: playerSetup.spawnPosition: must be [x, y, z]"},
        {"too big a number", [](json& j) { j["missions"][0]["position"] = {1e39, 0, 0}; },
         "level_03.json: missions[0].position: must be [x, y, z] of numbers within a million"},
        {"misspelt field", [](json& j) { j["botCanReprot"] = true; },
         "level_03.json: botCanReprot: unknown field"},
        {"standing bot without a place", [](json& j) { j["bots"][1].erase("position"); },
         "level_03.json: bots[1].position: missing"},
        {"bot id twice", [](json& j) { j["bots"][1]["id"] = 1; },
         "level_03.json: bots[1].id: bot id 1 is used twice"},
        {"no missions", [](json& j) { j["missions"] = json::array(); },
         "level_03.json: missions: a level needs at least one mission"},
        {"unknown kind", [](json& j) { j["missions"][0]["kind"] = "Dance"; },
         "level_03.json: missions[0].kind: unknown mission kind 'Dance'"},
        {"kind field missing", [](json& j) { j["missions"][1].erase("botId"); },
         "level_03.json: missions[1].botId: missing"},
        {"kind field of another kind", [](json& j) { j["missions"][7]["botId"] = 1; },
         "level_03.json: missions[7].botId: unknown field"},
        {"room missing", [](json& j) { j["missions"][2].erase("roomName"); },
         "level_03.json: missions[2].roomName: missing"},
        {"unknown bot", [](json& j) { j["missions"][8]["againstBotId"] = 9; },
         "level_03.json: missions[8]: names bot 9, which the level's bots do not have"},
        {"imposter mission for crew", [](json& j) { j["playerSetup"]["role"] = "Crew"; },
         "level_03.json: missions[1]: a HitCrew mission needs playerSetup.role \"Imposter\""},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one edit from leaking into the next.
        json j = Valid();
        if (c.edit) c.edit(j);
        auto l = Level::Parse(c.edit ? j.dump() : "{ nope", "level_03.json");
        ASSERT_FALSE(l.ok()) << c.what;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        // Whatever follows the expected prefix, such as detail on a syntax error, is left free.
        EXPECT_EQ(l.error().rfind(c.expected, 0), 0u) << c.what << ": " << l.error();
    }
}

// Makes a level that differs from the baseline only in its index. The index must be 1 or more,
// since Parse rejects 0 and the result is taken here without a check. std::move lets the Level be
// moved out of the result object instead of copied.
Level Numbered(int index) {
    json j = Valid();
    j["index"] = index;
    auto l = Level::Parse(j.dump(), "level.json");
    return std::move(l.value());
}

// The order of the members matters: they are built from top to bottom, so the app exists before
// the scope and the manager lookup use it, and the scope is destroyed before the app. GoogleTest
// builds a new fixture for each test, so each one starts with its own app.
struct Table : ::testing::Test {
    engine::App app{engine::AppConfig{.name = "levels"}};
    engine::App::Scope scope{app};
    LevelManager& lm = LevelManager::Of(app);
};

TEST_F(Table, DuplicateIndicesLeaveItUnloadedAndTheNextAccessTriesAgain) {
    std::vector<Level> levels;
    levels.push_back(Numbered(1));
    levels.push_back(Numbered(1));
    // Two levels with index 1 make the whole installation fail; neither of them is kept as the
    // winner.
    EXPECT_FALSE(lm.Install(std::move(levels)));
    EXPECT_FALSE(lm.IsInitialized);
    // This reads the plain field, which has no side effect. CurrentLevel() below is the accessor
    // that loads the table when it is not initialised, so calling it here would hide the state
    // being checked.
    EXPECT_EQ(lm.currentLevel, nullptr);
    // The next reader initialises from the shipped files, which are sound.
    ASSERT_NE(lm.CurrentLevel(), nullptr);
    EXPECT_TRUE(lm.IsInitialized);
    EXPECT_TRUE(lm.loadErrors().empty());
}

TEST_F(Table, AStaleSavedIndexIsReplacedByOne) {
    // Saved before Install, because Install is the step that compares the stored index with the
    // table. 99 matches none of the levels 1 to 3, so it must be replaced.
    LevelManager::SetSavedLevel(99);
    std::vector<Level> levels;
    // Installed out of order, so the first level given (2) and the lowest index (1) are different,
    // and the result shows which one is used.
    for (int i : {2, 1, 3}) levels.push_back(Numbered(i));
    ASSERT_TRUE(lm.Install(std::move(levels)));
    EXPECT_EQ(LevelManager::SavedLevel(), 1);
    ASSERT_NE(lm.CurrentLevel(), nullptr);
    EXPECT_EQ(lm.CurrentLevel()->index, 1);
}

TEST_F(Table, PassingALevelStoresTheNextAndTheLastStoresOne) {
    std::vector<Level> levels;
    for (int i : {1, 2, 3}) levels.push_back(Numbered(i));
    // Starting from 2 of 3, the first pass stores 3 and the second, made on the last level, wraps
    // round to 1.
    LevelManager::SetSavedLevel(2);
    ASSERT_TRUE(lm.Install(std::move(levels)));
    lm.OnLevelPassed();
    EXPECT_EQ(LevelManager::SavedLevel(), 3);
    EXPECT_EQ(lm.CurrentLevel()->index, 3);
    lm.OnLevelPassed();
    EXPECT_EQ(LevelManager::SavedLevel(), 1);
    EXPECT_EQ(lm.CurrentLevel()->index, 1);
}

TEST(LevelProgress, SavedLevelSurvivesARestartOfTheGame) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("missions-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.json";
    {
        // The inner block destroys this app before the second one is built on the same prefs file,
        // which is what stands in for a restart.
        engine::App app(engine::AppConfig{.name = "first run", .prefsFile = file});
        engine::App::Scope scope(app);
        LevelManager& lm = LevelManager::Of(app);
        ASSERT_NE(lm.CurrentLevel(), nullptr);
        // With no prefs file written yet, play begins at level 1, so the single pass below must
        // leave 2 behind.
        EXPECT_EQ(lm.CurrentLevel()->index, 1);
        lm.OnLevelPassed();
    }
    {
        engine::App app(engine::AppConfig{.name = "second run", .prefsFile = file});
        engine::App::Scope scope(app);
        // Read before this app's LevelManager is asked for, so the 2 is the stored value and not a
        // result of loading the table.
        EXPECT_EQ(LevelManager::SavedLevel(), 2);
        ASSERT_NE(LevelManager::Of(app).CurrentLevel(), nullptr);
        EXPECT_EQ(LevelManager::Of(app).CurrentLevel()->index, 2);
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelFiles, ABadFileIsSkippedWithItsNameAndTheRestLoad) {
    const auto root =
        std::filesystem::temp_directory_path() / ("missions-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "levels");
    json good = Valid();
    good["index"] = 1;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "levels" / "level_01.json") << good.dump();
    json bad = Valid();
    bad["index"] = 2;
    bad["missions"][1].erase("botId");
    std::ofstream(root / "levels" / "level_02.json") << bad.dump();
    std::ofstream(root / "levels" / "notes.txt") << "not a level";
    {
        engine::App app(engine::AppConfig{.name = "levels"});
        engine::App::Scope scope(app);
        // Must come before the first CurrentLevel(), because that call loads the table from
        // whatever resources the app has at that moment.
        app.resources() = engine::Resources(root);
        LevelManager& lm = LevelManager::Of(app);
        ASSERT_NE(lm.CurrentLevel(), nullptr);
        EXPECT_EQ(lm.Levels.size(), 1u);
        // Exactly one error: level_02.json is reported, while notes.txt is passed over without a
        // message.
        ASSERT_EQ(lm.loadErrors().size(), 1u);
        EXPECT_EQ(lm.loadErrors()[0], "level_02.json: missions[1].botId: missing");
    }
    std::filesystem::remove_all(root);
}

TEST(LevelFiles, EveryShippedLevelLoadsAndTheCampaignUsesEveryKindTwice) {
    engine::App app(engine::AppConfig{.name = "levels"});
    engine::App::Scope scope(app);
    LevelManager& lm = LevelManager::Of(app);
    lm.Initialize();
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(lm.loadErrors().empty()) << lm.loadErrors().front();
    ASSERT_GE(lm.Levels.size(), 12u);
    EXPECT_EQ(lm.Levels.begin()->first, 1);
    std::map<Mission::Kind, int> uses;
    bool imposter = false, crew = false, standing = false, walking = false, noReports = false;
    int expected = 1;
    for (const auto& [index, level] : lm.Levels) {
        // The expected number is not adjusted after a gap, so one missing level fails for each
        // level after it. With 1, 2, 4, 5 the loop compares 4 with 3 and then 5 with 4; the first
        // failure shows where the gap is.
        EXPECT_EQ(index, expected++) << "the campaign's numbers have a gap";
        for (const auto& m : level.Missions()) ++uses[m->kind()];
        (level.PlayerSetup().Role() == LevelRole::Imposter ? imposter : crew) = true;
        // The conditional picks which flag to set, so after the loop both are true only if the
        // campaign has bots of both sorts.
        for (const auto& b : level.Bots())
            (b.Type() == BotMissionSetup::BotType::Standing ? standing : walking) = true;
        noReports = noReports || !level.BotCanReport();
    }
    // uses[k] creates a zero entry for a kind that never appeared, so an unused kind fails with a
    // count of 0 and its name. The count runs over the whole campaign, so both uses may be in one
    // level.
    for (auto k : {Mission::Kind::Emergency, Mission::Kind::GoHatch, Mission::Kind::GoTo,
                   Mission::Kind::HitCrew, Mission::Kind::MakeSabotage, Mission::Kind::MakeTask,
                   Mission::Kind::ReportBody, Mission::Kind::Vote})
        EXPECT_GE(uses[k], 2) << Mission::KindName(k);
    EXPECT_TRUE(imposter && crew && standing && walking && noReports);
}

}  // namespace
