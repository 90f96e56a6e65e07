// What the simulator measures is what the game plays: a designer value patched
// to the value it already has replays the shipped matches event for event, and
// a run whose map or game data did not load (the game's built-in stand-ins
// would be measured instead) is refused rather than reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/bots/bot_template.h"
#include "game/match/game_data.h"
#include "game/sim/sim_offline.h"
#include "game/sim/sim_sweep.h"

namespace {

namespace fs = std::filesystem;

sim::OfflineConfig TenPlayers(int matches) {
    sim::OfflineConfig cfg;
    cfg.players = 10;
    cfg.imposters = 2;
    cfg.matches = matches;
    cfg.seed = 4242;
    cfg.threads = 2;
    return cfg;
}

std::string EventLog(const std::vector<sim::MatchResult>& results) {
    std::string out;
    for (const sim::MatchResult& r : results) {
        out += "match " + std::to_string(r.index) + "\n";
        for (const sim::Event& e : r.events) out += sim::FormatEvent(e) + "\n";
    }
    return out;
}

TEST(SimDesign, AValuePatchedToItsShippedValueReplaysTheShippedMatches) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    auto text = sim::ShippedGameDataText();
    ASSERT_TRUE(text) << text.error();
    auto shippedData = GameData::FromJson(*text);
    ASSERT_TRUE(shippedData) << shippedData.error();
    const GameData& d = *shippedData;

    // The game's own load path: no design, the App reads the file.
    const std::vector<sim::MatchResult> shipped = sim::RunOffline(TenPlayers(2));
    const std::string shippedLog = EventLog(shipped);
    const std::string shippedTable = sim::DeterministicText(sim::Aggregate(shipped, 0));
    ASSERT_GT(shipped.front().events.size(), 10u);

    // Each set to the value the match already uses; the bare name also reaches the other
    // records, which this match must not read.
    const sim::Param same[] = {
        {"OfflineAiSetting10.1.AiTaskSubmitRatio",
         static_cast<double>(d.OfflineAiSetting10.at(1).AiTaskSubmitRatio)},
        {"defaultsetting10offline.TaskMultiplier", d.defaultsetting10offline.TaskMultiplier},
        {"DisscussionTime", static_cast<double>(d.defaultsetting10offline.DisscussionTime)},
        {"TaskDurationAI", BotTemplate::Design{}.TaskDurationAI},
    };
    for (const sim::Param& p : same) {
        SCOPED_TRACE(p.name);
        auto design = sim::MakeDesign(*text, {p});
        ASSERT_TRUE(design) << design.error();
        sim::OfflineConfig cfg = TenPlayers(2);
        cfg.design = *design;
        const std::vector<sim::MatchResult> patched = sim::RunOffline(cfg);
        EXPECT_EQ(sim::DeterministicText(sim::Aggregate(patched, 0)), shippedTable);
        EXPECT_EQ(EventLog(patched), shippedLog);
    }
    engine::log::SetConsoleLevel(engine::log::Level::Info);
}

// The online rule set in a local match: imposters at parity play on until no crewmate is
// left, with the online record's cooldown rather than the tuning row's.
TEST(SimDesign, OnlineRulesPlayWithoutTheParityWin) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sim::OfflineConfig cfg = TenPlayers(3);
    cfg.imposters = 4;  // offline: parity after two kills
    const sim::Table offline = sim::Aggregate(sim::RunOffline(cfg), 0);
    cfg.onlineRules = true;
    const sim::Table online = sim::Aggregate(sim::RunOffline(cfg), 0);
    engine::log::SetConsoleLevel(engine::log::Level::Info);
    EXPECT_EQ(offline.impParity, 3);
    EXPECT_EQ(online.finished, 3);
    EXPECT_EQ(online.failures, 0);
    EXPECT_EQ(online.impParity, 0);
    EXPECT_GT(online.kills, offline.kills) << "the crew is hunted to the last";
}

// An assets folder like the shipped one but with a broken map and game data file.
class BrokenAssets : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path real = engine::Resources().root();
        m_dir = fs::temp_directory_path() /
                ("sim-broken-assets-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "maps");
        fs::create_directories(m_dir / "data");
        for (const auto& e : fs::directory_iterator(real)) {
            const std::string name = e.path().filename().string();
            if (name == "maps" || name == "data") continue;
            fs::create_directory_symlink(e.path(), m_dir / name);
        }
        for (const char* sub : {"maps", "data"})
            for (const auto& e : fs::directory_iterator(real / sub))
                if (e.path().filename() != "base.map" && e.path().filename() != "gamedata.json")
                    fs::create_symlink(e.path(), m_dir / sub / e.path().filename());
        std::ofstream(m_dir / "maps" / "base.map") << "map base\nnot a map line\n";
        std::ofstream(m_dir / "data" / "gamedata.json") << "{ \"skincolors\": ";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(BrokenAssets, ARunOnTheBuiltInStandInsIsRefused) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    engine::log::LogCapture log;
    auto map = sim::CheckShippedMap(m_dir);
    ASSERT_FALSE(map);
    EXPECT_NE(map.error().find("built-in fallback map"), std::string::npos) << map.error();
    EXPECT_TRUE(sim::CheckShippedMap()) << "the shipped map loads";
    auto broken = sim::ShippedGameDataText(m_dir);
    ASSERT_TRUE(broken) << broken.error();
    EXPECT_FALSE(sim::MakeDesign(*broken, {}))
        << "the broken game data is refused before any match";

    // The sweep stops before playing.
    sim::SweepConfig sweep;
    sweep.imposters = {2};
    sweep.matches = 1;
    sweep.gameDataText = *sim::ShippedGameDataText();
    sweep.assetsDir = m_dir;
    auto cells = sim::RunSweep(sweep);
    ASSERT_FALSE(cells);
    EXPECT_NE(cells.error().find("maps/base.map"), std::string::npos) << cells.error();

    // A match played anyway names both stand-ins among its failures.
    sim::OfflineConfig cfg = TenPlayers(1);
    cfg.assetsDir = m_dir;
    cfg.threads = 1;
    cfg.limitMinutes = 0.05;
    const std::vector<sim::MatchResult> results = sim::RunOffline(cfg);
    engine::log::SetConsoleLevel(engine::log::Level::Info);
    ASSERT_EQ(results.size(), 1u);
    std::string failures;
    for (const std::string& f : results[0].failures) failures += f + "\n";
    EXPECT_NE(failures.find("built-in fallback map"), std::string::npos) << failures;
    EXPECT_NE(failures.find("built-in game data"), std::string::npos) << failures;
    EXPECT_TRUE(log.Contains("using the built-in fallback map", engine::log::Level::Error));
}

}  // namespace
