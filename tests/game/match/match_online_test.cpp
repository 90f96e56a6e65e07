/*
 * Puts two online clients in one room and asks each whether an advertisement may be shown, before
 * and after the master flags the room as having bots. The clients are separate Apps, so a query
 * enters the App's scope first.
 */
#include <gtest/gtest.h>

#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/my_network.h"
#include "game/match/property_keys.h"
#include "game/support/online_fixture.h"

namespace {

class MatchOnline : public gametest::OnlineTest {
protected:
    MyNetwork& NetOn(gametest::GameClient& c) {
        // The GameData accessors take no app, so the scope must be entered before they are
        // written.
        engine::App::Scope s(c.app);
        GameData::data() = &GameData::Asset(c.app);
        GameData::setting() = &GameData::data()->defaultsetting10online;
        GameData::mode() = NetworkMode::Online;
        return c.app.CreateObject("net").AddComponent<MyNetwork>();
    }
};

// The master of an online-with-bots room runs the bots and is never interrupted by an
// advertisement.
TEST_F(MatchOnline, OnlyTheMasterOfARoomWithBotsGetsNoAdvertisements) {
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "ads-room");
    Join(b, "ads-room");
    NetOn(a);
    NetOn(b);
    StepFor(60);
    auto can = [](gametest::GameClient& c) {
        engine::App::Scope s(c.app);
        return GameManager::CanShowAd();
    };
    EXPECT_TRUE(can(a));
    EXPECT_TRUE(can(b));
    {
        engine::App::Scope s(a.app);
        a.client().SetRoomProperties({{std::string(PropertyKeys::OnlineBots), net::Value(true)}});
    }
    // The new property takes some steps to arrive, hence polling.
    ASSERT_TRUE(StepUntil([&] { return !can(a); }));
    EXPECT_TRUE(can(b));
}

}  // namespace
