/*
 * Checks the reader that turns the game data JSON into a record, and the app-wide asset built on
 * it. Most tests take a fresh copy of the shipped JSON, change a field or two and pass the text
 * back through the reader, so each failure has a known cause. Errors must name the exact field by
 * its path. The asset tests point an app at a chosen directory and expect the built-in record and
 * a logged error when the file cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"

namespace {

// Each call reads and parses the file again, so a caller may damage its copy without affecting
// other cases.
nlohmann::json ShippedAsset() {
    engine::Resources res;
    auto text = res.ReadText(GameData::kAssetPath);
    EXPECT_TRUE(text.has_value());
    return nlohmann::json::parse(*text);
}

}  // namespace

TEST(GameDataAsset, ShippedFileLoadsWithTheDesignersContent) {
    auto parsed = GameData::FromJson(ShippedAsset().dump());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const GameData& d = parsed.value();
    EXPECT_GE(d.skincolors.size(), 12u);
    EXPECT_GE(d.AvatarCount(), 4);
    EXPECT_GE(d.AiNames.size(), 31u);
    EXPECT_GE(d.RandomRoomsNames.size(), 8u);
    EXPECT_GE(d.RegionsList.size(), 3u);
    // The two lists run in parallel, one cap per region, so their lengths must agree.
    EXPECT_EQ(d.Max_CCU.size(), d.RegionsList.size());
    // One bot tuning row per imposter count up to six (a 30-player match's quick count).
    EXPECT_EQ(d.OfflineAiSetting10.size(), 6u);
    EXPECT_LE(d.QuickImposterCount(30), 6);
    // A 30-player offline match gives bots colours up to index 30.
    EXPECT_GE(d.skincolors.size(), 31u);
}

TEST(GameDataAsset, MissingOptionalFieldsTakeTheirDefaults) {
    nlohmann::json j = ShippedAsset();
    for (const char* k : {"ImposterCountTest", "ImposterCountTest30", "ImposterCountOffline", "TimeOut",
                          "CustomAiSkin"})
        j.erase(k);
    // A record that is present but incomplete keeps its given value and takes defaults for the
    // rest, which is why the expected setting below changes only VotingTime.
    j["defaultsetting10online"] = nlohmann::json::object({{"VotingTime", 44}});
    // One empty object, not an empty list: the row must exist, but each of its fields may be left
    // out.
    j["OfflineAiSetting10"] = nlohmann::json::array({nlohmann::json::object()});
    auto parsed = GameData::FromJson(j.dump());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const GameData& d = parsed.value();
    EXPECT_EQ(d.ImposterCountTest, 2);
    EXPECT_EQ(d.QuickImposterCount(30), 2) << "without its own count the 30-player match uses it";
    EXPECT_EQ(d.ImposterCountOffline, 10);
    EXPECT_EQ(d.TimeOut, 30);
    EXPECT_FALSE(d.CustomAiSkin);
    GameSetting expected;
    expected.VotingTime = 44;
    EXPECT_EQ(d.defaultsetting10online, expected);
    EXPECT_EQ(d.OfflineAiSetting10[0], OfflineAiSet{});
}

TEST(GameDataAsset, MalformedFilesNameTheField) {
    // The spoil function damages a copy of the shipped JSON in place, and expected is a part of
    // the message that must appear, usually the quoted field path.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expected;
    };
    // The paths count list items from 0, so the colour index 999 in second place is reported as
    // Ai_colors[1]. The per-avatar case drops one entry, which leaves that list shorter than the
    // avatars need.
    const Case cases[] = {
        {"wrong scalar type", [](auto& j) { j["TimeOut"] = "thirty"; }, "'TimeOut'"},
        {"nested setting", [](auto& j) { j["defaultsetting30offline"]["VotingTime"] = "x"; },
         "'defaultsetting30offline.VotingTime'"},
        {"negative time", [](auto& j) { j["defaultsettingMissions"]["KillCoolDown"] = -1; },
         "'defaultsettingMissions.KillCoolDown' is out of its range"},
        {"missing record", [](auto& j) { j.erase("defaultsettingFreePlay"); }, "'defaultsettingFreePlay' is missing"},
        {"bad colour", [](auto& j) { j["skincolors"][3]["rgb"] = "#12"; }, "'skincolors[3].rgb'"},
        {"list item type", [](auto& j) { j["AiNames"][2] = 5; }, "'AiNames[2]'"},
        {"empty tuning", [](auto& j) { j["OfflineAiSetting10"] = nlohmann::json::array(); }, "'OfflineAiSetting10'"},
        {"per-avatar length", [](auto& j) { j["ghostskin"].erase(0); }, "'ghostskin'"},
        {"bot colour index", [](auto& j) { j["Ai_colors"] = {0, 999}; }, "'Ai_colors[1]'"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = ShippedAsset();
        c.spoil(j);
        auto parsed = GameData::FromJson(j.dump());
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << c.what << ": " << parsed.error();
    }
    // Two failures before any field is read: text that does not parse, and valid JSON whose root
    // is not an object.
    EXPECT_FALSE(GameData::FromJson("{not json").ok());
    EXPECT_FALSE(GameData::FromJson("[1,2]").ok());
}

TEST(GameDataAsset, UnreadableAssetFallsBackToBuiltInAndLogs) {
    // The directory does not exist, so the asset cannot be read and the built-in record has to
    // step in. The capture starts before the first Asset call, which is when the error is logged.
    engine::App app({.assetsDir = "/nonexistent-assets"});
    engine::log::LogCapture cap;
    GameData& d = GameData::Asset(app);
    EXPECT_TRUE(cap.Contains("built-in game data", engine::log::Level::Error));
    EXPECT_FALSE(d.skincolors.empty());
    EXPECT_FALSE(d.OfflineAiSetting10.empty());
    EXPECT_EQ(&GameData::Asset(app), &d);  // loaded once per App
}

TEST(GameDataAsset, EveryNumberHasARangeAndOutOfRangeFallsBackToTheBuiltInRecord) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* field;
    };
    // A round bracket excludes its end and a square one includes it: with (0, 10] a speed of 0 is
    // refused, while 10 is accepted further down. The value 18446744073709551615 is 2^64 - 1, too
    // large for a signed 64-bit integer, so it has to be caught before any narrowing.
    const Case cases[] = {
        {"endless match", [](auto& j) { j["defaultsetting10online"]["speedmultiple"] = 1e30; },
         "'defaultsetting10online.speedmultiple' is out of its range (0, 10]"},
        {"standing still", [](auto& j) { j["defaultsetting10online"]["speedmultiple"] = 0; },
         "'defaultsetting10online.speedmultiple'"},
        {"task count overflow", [](auto& j) { j["defaultsetting10offline"]["TaskMultiplier"] = 1e30; },
         "'defaultsetting10offline.TaskMultiplier' is out of its range [0, 100]"},
        {"a day-long vote", [](auto& j) { j["defaultsetting30online"]["VotingTime"] = 86400; },
         "'defaultsetting30online.VotingTime'"},
        {"bot ratio", [](auto& j) { j["OfflineAiSetting10"][1]["AiKillRatio"] = 11; },
         "'OfflineAiSetting10[1].AiKillRatio'"},
        {"huge integer", [](auto& j) { j["TimeOut"] = 1e15; }, "'TimeOut'"},
        {"integer past 64 bits", [](auto& j) { j["TimeOut"] = 18446744073709551615ull; }, "'TimeOut'"},
        {"imposters", [](auto& j) { j["ImposterCountTest"] = 31; }, "'ImposterCountTest'"},
        {"cap", [](auto& j) { j["Max_CCU"][0] = -5; }, "'Max_CCU[0]'"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = ShippedAsset();
        c.spoil(j);
        auto parsed = GameData::FromJson(j.dump());
        // A wrongly accepted value stops the test here, because error() is only meaningful on a
        // failed parse.
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_NE(parsed.error().find(c.field), std::string::npos) << c.what << ": " << parsed.error();
    }
    // What a balance tuner may pick stays accepted.
    nlohmann::json tuned = ShippedAsset();
    tuned["defaultsetting10offline"]["TaskMultiplier"] = 4.5;
    tuned["defaultsetting30offline"]["VotingTime"] = 15;
    tuned["defaultsetting30offline"]["DisscussionTime"] = 3;
    // Exactly the upper end of the range. The kill ratio of 11 refused above and the submit ratio
    // of 10 accepted below likewise sit on either side of a limit.
    tuned["defaultsettingFreePlay"]["speedmultiple"] = 10;
    tuned["OfflineAiSetting10"][0]["AiTaskSubmitRatio"] = 10;
    ASSERT_TRUE(GameData::FromJson(tuned.dump()).ok()) << GameData::FromJson(tuned.dump()).error();
    // The game loads the asset through the same reader: a bad file gives the built-in record.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gamedata-range-" + std::to_string(::getpid()));
    // The data subfolder has to exist first, since opening an output file does not create
    // directories. The process id in the folder name keeps parallel runs apart.
    std::filesystem::create_directories(dir / "data");
    nlohmann::json bad = ShippedAsset();
    bad["defaultsetting10online"]["speedmultiple"] = 1e30;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the app reads the file.
    std::ofstream(dir / "data" / "gamedata.json") << bad.dump();
    engine::App app({.assetsDir = dir});
    engine::log::LogCapture cap;
    GameData& d = GameData::Asset(app);
    EXPECT_TRUE(cap.Contains("speedmultiple", engine::log::Level::Error));
    // The setting that held the bad number must equal the built-in one as a whole, so the bad
    // value is not carried into the game.
    EXPECT_EQ(d.defaultsetting10online, GameData::BuiltIn().defaultsetting10online);
    std::filesystem::remove_all(dir);
}
