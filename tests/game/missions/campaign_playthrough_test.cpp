// Every shipped level, played to the end by driving the local character: no
// level of the campaign is impossible.

#include <filesystem>
#include <vector>

#include "campaign_fixture.h"
#include "engine/core/resources.h"

namespace missionstest {
namespace {

std::vector<int> ShippedLevels() {
    engine::App probe(engine::AppConfig{.name = "levels"});
    engine::App::Scope scope(probe);
    LevelManager& lm = LevelManager::Of(probe);
    lm.Initialize();
    std::vector<int> out;
    for (const auto& [index, level] : lm.Levels) out.push_back(index);
    return out;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, IsFinishedByPlayingIt) {
    const int index = GetParam();
    Campaign c(static_cast<std::uint64_t>(index) * 31 + 5);
    c.Start(index);
    ASSERT_NE(c.driver(), nullptr);
    ASSERT_NE(c.driver()->level(), nullptr);
    ASSERT_EQ(c.driver()->level()->index, index);
    Player p(c);
    EXPECT_EQ(p.PlayLevel(240), "passed");
    const int last = LevelManager::Of(c.app).Levels.rbegin()->first;
    EXPECT_EQ(LevelManager::SavedLevel(), index == last ? 1 : index + 1);
    // The reload after a pass plays the next level.
    c.Seconds(1.2f);
    ASSERT_NE(c.driver(), nullptr);
    EXPECT_EQ(c.driver()->level()->index, LevelManager::SavedLevel());
    EXPECT_EQ(c.driver()->MissionIndex(), 0);
}

// One sitting, as a player goes through it: each pass reloads the match with the next level, the
// same mission objects set up again for the new scene, and after the last the campaign starts over.
TEST(CampaignInARow, EveryLevelThenLevelOneAgain) {
    Campaign c(99);
    c.Start(1);
    const auto& levels = LevelManager::Of(c.app).Levels;
    Player p(c);
    for (const auto& [index, level] : levels) {
        ASSERT_NE(c.driver(), nullptr);
        ASSERT_EQ(c.driver()->level()->index, index);
        ASSERT_EQ(p.PlayLevel(240), "passed") << "level " << index;
        c.Seconds(1.2f);
    }
    EXPECT_EQ(LevelManager::SavedLevel(), 1);
    ASSERT_NE(c.driver(), nullptr);
    EXPECT_EQ(c.driver()->level()->index, 1);
    EXPECT_EQ(c.menuLoads, 0);
}

INSTANTIATE_TEST_SUITE_P(Campaign, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace missionstest
