/*
 * Checks how MyNetwork works out player, imposter and task counts and the ready state, first from
 * offline match settings and then from the properties of a room. MyNetwork reads its data, setting
 * and mode through GameData's static accessors, so these are filled in before the component is
 * created. Online, a value written by a client is read back only after StepUntil has seen it
 * arrive, and a client's network is used only inside that client's App::Scope.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/my_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "net/protocol/custom_types.h"
#include "game/support/online_fixture.h"

namespace {

// The component sits on a new object each time, so a second call in the same app puts a second
// MyNetwork beside the first.
MyNetwork& MakeNetwork(engine::App& app) { return app.CreateObject("net").AddComponent<MyNetwork>(); }

}  // namespace

TEST(MyNetworkOffline, CountsComeFromTheOfflineMatch) {
    engine::App app;
    engine::App::Scope scope(app);
    GameData& d = GameData::Asset(app);
    GameData::data() = &d;
    // The multiplier must be in place before MakeNetwork, as MaxTask is read below without an
    // explicit call to CalaculateMaxTask.
    d.defaultsetting10offline.TaskMultiplier = 2.5f;
    GameData::setting() = &d.defaultsetting10offline;
    GameData::mode() = NetworkMode::Offline;
    d.BotCountOffline = 9;  // 10 players
    d.ImposterCountOffline = 2;
    MyNetwork& n = MakeNetwork(app);
    EXPECT_TRUE(MyNetwork::IsMasterClient());
    EXPECT_EQ(MyNetwork::net(), &n);
    // The offline count is BotCountOffline itself, without the local player: 9, although ten take
    // part.
    EXPECT_EQ(n.PlayerCount(), 9);
    EXPECT_EQ(n.ImposterCount(), 2);
    EXPECT_EQ(MyNetwork::MaxTask(), 17);  // 2.5 x 7, truncated

    d.BotCountOffline = 1;
    d.ImposterCountOffline = 5;
    // The limit is one less than the count: with BotCountOffline at 1 it is 0, so the wish for 5
    // imposters gives none.
    EXPECT_EQ(n.ImposterCount(), 0);  // at least one crewmate stays
    // The counts have changed since MaxTask was worked out, so it is calculated again before it is
    // read.
    n.CalaculateMaxTask();
    EXPECT_EQ(MyNetwork::MaxTask(), 3);  // a single participant

    GameData::mode() = NetworkMode::FreePlay;
    MyNetwork& fp = MakeNetwork(app);
    // Free play does not take its count from BotCountOffline, which is still 1 here.
    EXPECT_EQ(fp.PlayerCount(), 9);
    int progress = 4;
    // TaskProgress gets its number by calling this hook, so the test can supply any progress
    // without real tasks.
    MyNetwork::LocalTaskProgress() = [&] { return progress; };
    EXPECT_EQ(fp.TaskProgress(), 4);

    // Writers do nothing outside Online (no client exists to write to).
    engine::log::LogCapture cap;
    fp.SetAliveStatus();
    fp.SetProperty(true);
    EXPECT_EQ(cap.Count(engine::log::Level::Error), 0);
}

class MyNetworkOnline : public gametest::OnlineTest {
protected:
    // Bots travel as BotNetworkData inside a room property, so the type is registered before a
    // test makes or sends one.
    void SetUp() override {
        OnlineTest::SetUp();
        RegisterBotNetworkDataType();
    }
    // The scope opened here ends on return, so callers must open their own before they use the
    // returned network.
    MyNetwork& NetOn(gametest::GameClient& c) {
        engine::App::Scope s(c.app);
        GameData::data() = &GameData::Asset(c.app);
        GameData::setting() = &GameData::data()->defaultsetting10online;
        GameData::mode() = NetworkMode::Online;
        return MakeNetwork(c.app);
    }
};

TEST_F(MyNetworkOnline, PlayerCountAddsBotsAndImposterCountIsClamped) {
    std::vector<gametest::GameClient*> humans;
    for (const char* n : {"a", "b", "c", "d"}) {
        humans.push_back(&Add(n));
        Join(*humans.back(), "count-room");
    }
    gametest::GameClient& master = *humans[0];
    MyNetwork& net = NetOn(master);
    {
        engine::App::Scope s(master.app);
        std::vector<net::Value> bots;
        // The number of entries in this list is what counts: six bots and four humans make the 10
        // awaited below.
        for (int i = 0; i < 6; ++i) bots.push_back(net::CustomTypes::Make(BotNetworkData{0, i + 1, i, 0}));
        net::Table t;
        t.Set(std::string(PropertyKeys::BotsData), net::Value(bots));
        t.Set(std::string(PropertyKeys::ImposterCount), net::Value(std::int32_t(5)));
        master.client().SetRoomProperties(t);
    }
    // Joins and property writes take effect only as the clients are stepped, so the count is
    // polled, not read straight after the call.
    ASSERT_TRUE(StepUntil([&] {
        engine::App::Scope s(master.app);
        return net.PlayerCount() == 10;
    }));
    engine::App::Scope s(master.app);
    EXPECT_EQ(net.ImposterCount(), 5);

    // 5 imposters among 3 participants: clamped to 2.
    master.client().SetRoomProperties({{std::string(PropertyKeys::BotsData), net::Value()}});
    // False gives up the seat for good, so the player drops out of the count. With the bots
    // cleared by the empty value, 4 - 1 + 0 leaves 3.
    humans[3]->client().LeaveRoom(false);
    ASSERT_TRUE(StepUntil([&] {
        engine::App::Scope sc(master.app);
        return net.PlayerCount() == 3;
    }));
    EXPECT_EQ(net.ImposterCount(), 2);
    EXPECT_TRUE(MyNetwork::IsMasterClient());
}

TEST_F(MyNetworkOnline, ReadyRulesIgnoreInactivePlayersAndTypesAreEnforced) {
    net::RoomOptions o;
    // This keeps a seat for ten seconds after its player leaves; without it there would be no
    // inactive player to test.
    o.playerTtlMs = 10000;
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "ready-room", o);
    Join(b, "ready-room", o);
    MyNetwork& na = NetOn(a);
    MyNetwork& nb = NetOn(b);
    {
        engine::App::Scope s(a.app);
        na.SetProperty(true);
    }
    {
        engine::App::Scope s(b.app);
        nb.SetProperty(false);
    }
    // Both parts are needed: b's false must have arrived and a's own true must be readable, or
    // AllPlayersReady could be false merely because nothing is there yet.
    ASSERT_TRUE(StepUntil([&] {
        engine::App::Scope s(a.app);
        const net::Player* pb = a.client().CurrentRoom()->GetPlayer(b.client().LocalActor());
        return pb && pb->customProperties.Contains(std::string(PropertyKeys::IsReady)) && na.IsMeReady();
    }));
    {
        engine::App::Scope s(a.app);
        EXPECT_FALSE(na.AllPlayersReady());
    }
    // b drops out and keeps its seat: it no longer holds the match back.
    b.client().LeaveRoom(true);
    ASSERT_TRUE(StepUntil([&] {
        engine::App::Scope s(a.app);
        // b joined second and so has number 2, written out here because b's own client has left
        // the room by now.
        const net::Player* pb = a.client().CurrentRoom()->GetPlayer(2);
        return pb && pb->isInactive;
    }));
    engine::App::Scope s(a.app);
    EXPECT_TRUE(na.AllPlayersReady());

    // A stored value of the wrong type reads as absent, with an error.
    a.client().SetLocalPlayerProperties({{std::string(PropertyKeys::IsReady), net::Value("yes")}});
    // Waits for the string itself, as the boolean stored earlier would already satisfy a plain
    // check for the key.
    ASSERT_TRUE(StepUntil([&] {
        const net::Value* v = a.client().LocalPlayer()->customProperties.Find(std::string(PropertyKeys::IsReady));
        return v && v->Get<std::string>();
    }));
    // Capturing starts after the wait, which ties the error to the IsMeReady call below.
    engine::log::LogCapture cap;
    EXPECT_FALSE(na.IsMeReady());
    EXPECT_TRUE(cap.Contains("'IsReady'", engine::log::Level::Error));
}
