/*
 * Draws imposters with fixed seeds and checks the range, the absence of repeats and the bias
 * towards index 0. DrawImposter learns which indices are gone from the taken list, which the
 * caller must extend after each draw.
 */
#include "game/match/player_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace {

// The first draw favours index 0 (probability 2/(n+1)); a deal never repeats an index.
TEST(PickImposter, FirstDrawFavoursIndexZeroAndLaterDrawsNeverRepeat) {
    engine::Random random(7);
    constexpr int n = 9, kDeals = 40000;
    int zeroFirst = 0;
    for (int d = 0; d < kDeals; ++d) {
        std::vector<int> taken;
        for (int k = 0; k < 3; ++k) {
            const int a = PlayerManager::DrawImposter(random, n, taken);
            ASSERT_GE(a, 0);
            ASSERT_LT(a, n);
            ASSERT_EQ(std::count(taken.begin(), taken.end(), a), 0);
            taken.push_back(a);
        }
        zeroFirst += taken.front() == 0 ? 1 : 0;
    }
    // For n = 9 the expected share is 2 / 10 = 0.2. Over 40000 deals its standard deviation is
    // about 0.002, so the tolerance is five times that.
    EXPECT_NEAR(static_cast<double>(zeroFirst) / kDeals, 2.0 / (n + 1), 0.01);
}

TEST(PickImposter, DrawsTheLastFreeIndex) {
    engine::Random random(3);
    const std::vector<int> taken = {0, 1, 2, 4};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PlayerManager::DrawImposter(random, 5, taken), 3);
}

}  // namespace
