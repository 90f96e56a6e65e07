#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"

namespace {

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
    j["defaultsetting10online"] = nlohmann::json::object({{"VotingTime", 44}});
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
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"wrong scalar type", [](auto& j) { j["TimeOut"] = "thirty"; }, "'TimeOut'"},
        {"nested setting", [](auto& j) { j["defaultsetting30offline"]["VotingTime"] = "x"; },
         "'defaultsetting30offline.VotingTime'"},
        {"negative time", [](auto& j) { j["defaultsettingMissions"]["KillCoolDown"] = -1; },
         "'defaultsettingMissions'"},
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
    EXPECT_FALSE(GameData::FromJson("{not json").ok());
    EXPECT_FALSE(GameData::FromJson("[1,2]").ok());
}

TEST(GameDataAsset, UnreadableAssetFallsBackToBuiltInAndLogs) {
    engine::App app({.assetsDir = "/nonexistent-assets"});
    engine::log::LogCapture cap;
    GameData& d = GameData::Asset(app);
    EXPECT_TRUE(cap.Contains("built-in game data", engine::log::Level::Error));
    EXPECT_FALSE(d.skincolors.empty());
    EXPECT_FALSE(d.OfflineAiSetting10.empty());
    EXPECT_EQ(&GameData::Asset(app), &d);  // loaded once per App
}
