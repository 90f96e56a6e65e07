// The chaos schedule: replayable from its seed, drops of every kind within the
// window, lengths within or past the time-out, and no drop on a seat that is
// already out or gone.

#include <gtest/gtest.h>

#include <set>

#include "game/sim/sim_chaos.h"

namespace {

TEST(ChaosPlan, TheSameSeedDrawsTheSameDropsAndLengthsFitTheTimeOut) {
    const double timeOut = 8, detect = 3;
    sim::ChaosPlan a(42, 6, 60, timeOut, detect), b(42, 6, 60, timeOut, detect);
    // Fatal on a mismatch, because the loop below reads b's drops at a's indices.
    ASSERT_EQ(a.drops().size(), b.drops().size());
    std::set<sim::DropKind> kinds;
    for (size_t i = 0; i < a.drops().size(); ++i) {
        const sim::ChaosDrop& d = a.drops()[i];
        EXPECT_EQ(d.at, b.drops()[i].at);
        EXPECT_EQ(d.kind, b.drops()[i].kind);
        EXPECT_GE(d.at, 3.0);
        EXPECT_LE(d.at, 60.0);
        // A drop flagged past lasts over 3 + 8 = 11 s and any other under 8 s, so a length between
        // 8 and 11 fails under either flag.
        if (d.past) {
            EXPECT_GT(d.length, detect + timeOut);
        } else {
            EXPECT_LT(d.length, timeOut);
        }
        if (i > 0) {
            EXPECT_LE(a.drops()[i - 1].at, d.at) << "in time order";
        }
        kinds.insert(d.kind);
    }
    EXPECT_GE(a.drops().size(), 6u);
    // The set folds repeats together, so 3 means three different kinds came up.
    EXPECT_EQ(kinds.size(), 3u);
}

TEST(ChaosPlan, DropsStartAndEndOnTimeAndSkipSeatsOutOrGone) {
    sim::ChaosPlan plan(7, 3, 30, 8, 3);
    std::vector<int> cutNow(3, 0), frozenNow(3, 0);
    std::vector<bool> gone{false, false, true};  // seat 2 has left the match
    sim::ChaosPlan::Hooks h;
    // Both hooks add 1 on a start and take 1 off on an end, so a seat started twice shows 2 and an
    // end without a start shows -1.
    h.cut = [&](int s, bool on) { cutNow[static_cast<size_t>(s)] += on ? 1 : -1; };
    h.freeze = [&](int s, bool on) { frozenNow[static_cast<size_t>(s)] += on ? 1 : -1; };
    h.masterSeat = [] { return 0; };
    h.inMatch = [&](int s) { return !gone[static_cast<size_t>(s)]; };
    // Runs on well past 30, so drops that begin late still have time to end before the checks
    // below.
    for (double t = 0; t < 200; t += 0.1) {
        plan.Tick(t, h);
        for (int s = 0; s < 3; ++s) {
            EXPECT_LE(cutNow[static_cast<size_t>(s)] + frozenNow[static_cast<size_t>(s)], 1)
                << "one drop at a time on seat " << s;
            EXPECT_EQ(plan.Frozen(s), frozenNow[static_cast<size_t>(s)] == 1);
        }
    }
    for (const sim::ChaosDrop& d : plan.drops()) {
        EXPECT_TRUE(d.started && d.ended);
        EXPECT_NE(d.victim, 2);
    }
    EXPECT_EQ(cutNow, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(frozenNow, (std::vector<int>{0, 0, 0}));
    const sim::ChaosCounts& n = plan.counts();
    // The three kinds must add up to the total, so a drop counted under two kinds or none breaks
    // this.
    EXPECT_EQ(n.drops, n.cuts + n.silent + n.masterDrops);
}

}  // namespace
