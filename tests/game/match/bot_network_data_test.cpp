/*
 * Checks that the four-field bot record survives a trip through its byte form, and that streams of
 * the wrong length are refused. Damaged streams of the right length may decode to other values but
 * must not crash.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/match/bot_network_data.h"

// Negative numbers and both ends of the 32-bit range are included, so a lost sign or a narrowed
// field would show.
TEST(BotNetworkData, RoundTripsAllFourFields) {
    for (BotNetworkData d : {BotNetworkData{1001, 7, 12, 3}, BotNetworkData{}, BotNetworkData{-5, INT32_MAX, INT32_MIN, 1}}) {
        const auto bytes = BotNetworkData::Serialize(d);
        auto back = BotNetworkData::Deserialize(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, d);
    }
    EXPECT_TRUE(BotNetworkData::Serialize(static_cast<const BotNetworkData*>(nullptr)).empty());
}

TEST(BotNetworkData, CorruptStreamsAreDroppedWithoutReadingPastTheEnd) {
    const auto good = BotNetworkData::Serialize(BotNetworkData{1, 2, 3, 4});
    engine::log::LogCapture cap;
    // Every truncation, including empty.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(BotNetworkData::Deserialize(cut).has_value()) << n;
    }
    // Trailing garbage.
    auto longer = good;
    longer.push_back(0);
    EXPECT_FALSE(BotNetworkData::Deserialize(longer).has_value());
    // Random single-byte corruptions never crash; they decode or they are dropped.
    engine::Random rnd(7);
    for (int i = 0; i < 2000; ++i) {
        auto bad = good;
        // Range must exclude its upper bound here, or the index could equal the size and write
        // past the end.
        bad[size_t(rnd.Range(0, int(bad.size())))] = static_cast<std::uint8_t>(rnd.Range(0, 256));
        (void)BotNetworkData::Deserialize(bad);
    }
    EXPECT_TRUE(cap.Contains("BotNetworkData", engine::log::Level::Error));
}
