// The headless find-blocks simulator: whole matches end once, keep their
// invariants, and replay identically from the same seed on any thread count.

#include <gtest/gtest.h>

#include "game/sim/sim_findblocks.h"

namespace {

TEST(FindBlocksSim, MatchesEndCleanlyAndTheSameSeedGivesTheSameTable) {
    sim::FindBlocksConfig cfg;
    cfg.matches = 6;
    cfg.seed = 3;
    const auto a = sim::RunFindBlocks(cfg);
    cfg.threads = 3;
    const auto b = sim::RunFindBlocks(cfg);
    ASSERT_EQ(a.size(), 6u);
    int enemySeats = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].ended) << i;
        EXPECT_EQ(a[i].outcomes, 1) << i;
        EXPECT_TRUE(a[i].failures.empty()) << a[i].failures.front();
        EXPECT_EQ(a[i].characters, 11);
        enemySeats += a[i].localEnemy;
        EXPECT_EQ(a[i].outcome, b[i].outcome) << i;
        EXPECT_EQ(a[i].delivered, b[i].delivered) << i;
        EXPECT_EQ(a[i].kills, b[i].kills) << i;
        EXPECT_DOUBLE_EQ(a[i].simSeconds, b[i].simSeconds) << i;
    }
    EXPECT_EQ(enemySeats, 3) << "the side alternates from match to match";
}

}  // namespace
