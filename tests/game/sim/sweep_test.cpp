// The simulator's sweep: designer values by name reach the matches, bad names
// and values are refused before anything plays, and the chart is drawn by
// gnuplot (installed by scripts/setup-deps.sh).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "game/match/game_data.h"
#include "game/sim/sim_chart.h"
#include "game/sim/sim_params.h"
#include "game/sim/sim_sweep.h"

namespace {

std::string Shipped() {
    auto text = sim::ShippedGameDataText();
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void; a failed load marks
    // the test as failed and hands back empty text.
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

TEST(SweepParams, NamesReachTheirFieldsAndBadOnesAreRefused) {
    const std::string text = Shipped();
    // A bare name sets every field of that name; a dotted path one field.
    auto all = sim::MakeDesign(text, {{"TaskMultiplier", 3.5}, {"AiKillRatio", 9}});
    ASSERT_TRUE(all) << all.error();
    EXPECT_FLOAT_EQ(all->data->defaultsetting10offline.TaskMultiplier, 3.5f);
    EXPECT_FLOAT_EQ(all->data->defaultsetting30online.TaskMultiplier, 3.5f);
    for (const OfflineAiSet& row : all->data->OfflineAiSetting10) EXPECT_EQ(row.AiKillRatio, 9);
    auto one = sim::MakeDesign(
        text, {{"OfflineAiSetting10.1.KillCoolDown", 12}, {"TaskDurationAI", 8}});
    ASSERT_TRUE(one) << one.error();
    // The 1 in the path is a zero-based index, so row 1 takes 12 and row 0 keeps its own value.
    EXPECT_FLOAT_EQ(one->data->OfflineAiSetting10[1].KillCoolDown, 12);
    EXPECT_NE(one->data->OfflineAiSetting10[0].KillCoolDown, 12);
    // TaskDurationAI is held by the design itself and not by its game data.
    EXPECT_FLOAT_EQ(one->taskDurationAI, 8);
    // A negative distance means unset, which fits the table below: MaxNodeDistance -1 is refused
    // there as a value.
    EXPECT_LT(one->maxNodeDistance, 0) << "not varied: the template's own";

    const struct {
        std::vector<sim::Param> params;
        const char* error;
    } bad[] = {
        {{{"NoSuchField", 1}}, "no designer field 'NoSuchField'"},
        {{{"defaultsetting10offline.Nope", 1}}, "no designer field"},
        {{{"OfflineAiSetting10.99.AiKillRatio", 1}}, "no designer field"},
        {{{"AiKillRatio", 2.5}}, "must be a whole number"},
        {{{"CustomAiSkin", 3}}, "is a flag"},
        {{{"MaxNodeDistance", -1}}, "MaxNodeDistance must be within"},
    };
    for (const auto& b : bad) {
        auto d = sim::MakeDesign(text, b.params);
        ASSERT_FALSE(d) << b.error;
        EXPECT_NE(d.error().find(b.error), std::string::npos) << d.error();
    }
    // No equals sign, no name, no value, and one bad value that spoils an otherwise good list.
    for (const char* list : {"AiKillRatio", "=1", "AiKillRatio=", "AiKillRatio=1,x"})
        EXPECT_FALSE(sim::ParseParamList(list)) << list;
    auto ok = sim::ParseParamList("AiKillRatio=0,10");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->second, (std::vector<double>{0, 10}));
    // 5 of 10 would be parity before the first kill.
    EXPECT_FALSE(sim::ParseImposters("5", 10, text)) << "half the room";
    EXPECT_FALSE(sim::ParseImposters("two", 10, text));
}

TEST(Sweep, AGridOfRealMatchesFeedsTheTableJsonAndChart) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sim::SweepConfig cfg;
    cfg.players = 10;
    cfg.imposters = {2};
    // One imposter count times two values gives 2 cells of 3 matches each, 6 matches in all.
    cfg.params = {{"AiKillRatio", {0, 10}}};
    cfg.matches = 3;
    cfg.seed = 77;
    cfg.threads = 2;
    cfg.gameDataText = Shipped();
    auto cells = sim::RunSweep(cfg);
    engine::log::SetConsoleLevel(engine::log::Level::Info);
    ASSERT_TRUE(cells) << cells.error();
    ASSERT_EQ(cells->size(), 2u);
    // Cells come in the order of the values given, 0 then 10; the references point into cells, so
    // it must stay unchanged while they are used.
    const sim::SweepCell& never = (*cells)[0];
    const sim::SweepCell& always = (*cells)[1];
    EXPECT_EQ(never.table.kills, 0) << "with AiKillRatio 0 imposter bots never hunt";
    EXPECT_GT(always.table.kills, 0);
    EXPECT_EQ(never.crewWins, 3) << "nobody dies, the crew wins by tasks";
    for (const sim::SweepCell& c : *cells) {
        EXPECT_EQ(c.table.finished, 3);
        EXPECT_TRUE(c.failures.empty()) << c.failures.front();
        // Equality is allowed because a crew that wins 3 of 3 has a rate of 1, and a bound cannot
        // go higher.
        EXPECT_LE(c.crewLow, c.crewRate);
        EXPECT_GE(c.crewHigh, c.crewRate);
    }
    const std::string json = sim::SweepJson(cfg, *cells);
    EXPECT_NE(json.find("\"values\": {\"AiKillRatio\": 10}"), std::string::npos) << json;

    const auto svg = std::filesystem::temp_directory_path() / "sweep_test_chart.svg";
    std::string error;
    ASSERT_TRUE(sim::DrawChart(svg.string(), "test", 10, *cells, true, error)) << error;
    std::ifstream in(svg);
    // An empty iterator marks the end of the stream, so this reads the whole file.
    const std::string drawn((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(drawn.find("<svg"), std::string::npos);
    // The labels are searched as plain text, so the SVG has to keep them as text and not as
    // outlines.
    EXPECT_NE(drawn.find("AiKillRatio=10"), std::string::npos);
    EXPECT_NE(drawn.find("death-process model"), std::string::npos);
    std::filesystem::remove(svg);

    // The lambda is called on the spot to copy cfg and swap in the bad name, leaving cfg itself as
    // it was.
    auto badCells = sim::RunSweep([&] {
        sim::SweepConfig b = cfg;
        b.params = {{"NoSuchField", {1}}};
        return b;
    }());
    EXPECT_FALSE(badCells);
}

}  // namespace
