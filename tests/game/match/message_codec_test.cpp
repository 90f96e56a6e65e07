/*
 * Converts message arguments to wire values and back, and checks that values the codec has no
 * argument kind for are refused, not converted.
 */
#include <gtest/gtest.h>

#include "game/match/bot_network_data.h"
#include "game/match/message_codec.h"

TEST(MessageCodec, EveryArgumentKindRoundTrips) {
    RegisterBotNetworkDataType();
    const MessageArgs args{std::string("Otto"), true, std::int32_t(3), BotNetworkData{1001, 2, 3, 1}};
    const auto wire = MessageCodec::ToWire(args);
    ASSERT_EQ(wire.size(), 4u);
    // The bot record is the argument that travels as a custom value.
    EXPECT_EQ(wire[3].Type(), net::ValueType::Custom);
    auto back = MessageCodec::FromWire(wire);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, args);
}

TEST(MessageCodec, ForeignTypesAreRefusedWithAReason) {
    std::string why;
    // A double is no message argument; the reason names it by its zero-based position.
    EXPECT_FALSE(MessageCodec::FromWire({net::Value(2.5)}, &why).has_value());
    EXPECT_NE(why.find("argument 0"), std::string::npos);
    // A custom value of another code is not a bot record.
    EXPECT_FALSE(MessageCodec::FromWire({net::Value(net::CustomValue{99, {1, 2}})}).has_value());
    EXPECT_EQ(MessageCodec::ToWire(MessageTarget::AllBuffered), net::RpcTarget::AllBuffered);
    EXPECT_EQ(MessageCodec::ToWire(MessageTarget::All), net::RpcTarget::All);
}
