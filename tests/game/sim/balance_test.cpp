// The shipped designer data keeps offline bot matches winnable by either
// side. Loose on purpose: fixed seeds make each run repeat exactly, and the
// bands are wide enough that only a change of the balance itself (a data
// change, a rule change) moves a figure out of them. Each case is its own
// ctest entry, so the cases run side by side.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/sim/sim_offline.h"
#include "game/sim/sim_sweep.h"

namespace {

struct BalanceCase {
    const char* name;
    int players;
    int imposters;  // 0: the quick match's count for that size
    int matches;
    double crewLow, crewHigh;  // crew win rate band
};

class Balance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(Balance, EitherSideCanWinAndMatchesEnd) {
    const BalanceCase& c = GetParam();
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    auto text = sim::ShippedGameDataText();
    ASSERT_TRUE(text) << text.error();
    auto imps = sim::ParseImposters(c.imposters ? std::to_string(c.imposters) : "default",
                                    c.players, *text);
    ASSERT_TRUE(imps) << imps.error();
    sim::OfflineConfig cfg;
    cfg.players = c.players;
    cfg.imposters = imps->front();
    cfg.matches = c.matches;
    cfg.seed = 9000;
    cfg.threads = 2;
    const auto results = sim::RunOffline(cfg);
    engine::log::SetConsoleLevel(engine::log::Level::Info);

    const sim::Table t = sim::Aggregate(results, 1);
    const double crew = static_cast<double>(t.crewTasks + t.crewNoImposter) / t.matches;
    SCOPED_TRACE(sim::DeterministicText(t));
    EXPECT_EQ(t.finished, t.matches) << "every match ends";
    EXPECT_EQ(t.failures, 0);
    EXPECT_GE(crew, c.crewLow) << cfg.imposters << " imposters";
    EXPECT_LE(crew, c.crewHigh) << cfg.imposters << " imposters";
    EXPECT_GE(t.medianMinutes, 3.0);
    EXPECT_LE(t.medianMinutes, 9.0);
    EXPECT_GT(t.impParity + t.impNoCrew, 0) << "the imposters win some";
    EXPECT_GT(t.crewTasks + t.crewNoImposter, 0) << "the crew wins some";
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, Balance,
    ::testing::Values(BalanceCase{"ten_default", 10, 0, 60, 0.25, 0.75},
                      BalanceCase{"ten_three", 10, 3, 60, 0.25, 0.75},
                      BalanceCase{"thirty_default", 30, 0, 16, 0.10, 0.90}),
    [](const ::testing::TestParamInfo<BalanceCase>& i) { return std::string(i.param.name); });

// The imposters' chance rises with their count: the extremes of the 10-player counts.
TEST(BalanceOrder, MoreImpostersWinMoreOften) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    auto rate = [](int imposters) {
        sim::OfflineConfig cfg;
        cfg.players = 10;
        cfg.imposters = imposters;
        cfg.matches = 30;
        cfg.seed = 9100;
        cfg.threads = 2;
        const sim::Table t = sim::Aggregate(sim::RunOffline(cfg), 1);
        return static_cast<double>(t.impParity + t.impNoCrew) / t.matches;
    };
    const double one = rate(1);
    const double four = rate(4);
    engine::log::SetConsoleLevel(engine::log::Level::Info);
    EXPECT_LT(one + 0.2, four) << "1 imposter wins " << one << ", 4 win " << four;
}

TEST(DeathProcessModel, KnownValuesAndItsEdges) {
    EXPECT_DOUBLE_EQ(sim::DeathProcessMinorityWins(10, 5), 1.0) << "parity at the start";
    EXPECT_DOUBLE_EQ(sim::DeathProcessMinorityWins(10, 0), 0.0);
    // Four players, one hidden: the kill leaves 2 against 1, the vote finds the hidden one
    // with chance 1/3, else parity.
    EXPECT_NEAR(sim::DeathProcessMinorityWins(4, 1), 2.0 / 3.0, 1e-12);
    for (int m = 1; m < 4; ++m)
        EXPECT_LT(sim::DeathProcessMinorityWins(10, m), sim::DeathProcessMinorityWins(10, m + 1));
    const auto [lo, hi] = sim::WilsonInterval(50, 100);
    EXPECT_NEAR(lo, 0.4038, 1e-3);
    EXPECT_NEAR(hi, 0.5962, 1e-3);
}

}  // namespace
