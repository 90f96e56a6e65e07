// The room browsers and matchmaking of the menu scene as the game builds it,
// with rooms made by other players on a real server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/lobby/rooms/room_list_item.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/match_scene.h"
#include "game/match/property_keys.h"
#include "net/server/embedded_server.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

// Runs one menu app against a server on which bare network clients play the other hosts. SetUp
// starts the server, points the app at it, loads the menu scene and waits for the lobby, so every
// test begins connected and with no real rooms. Host adds a client that creates a room with chosen
// published values, and the tests then check the menu's lists and its ways into a match. StepUntil
// drives the app and all those clients together, so all waiting has to go through it.
class RoomListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartLobbyServer(server));
        app = std::make_unique<engine::App>(engine::AppConfig{.name = "menu"});
        // Keeps this app current for the whole test, so Launcher, GameNetwork and GameData can be
        // used directly in the test bodies.
        scope.emplace(*app);
        engine::ui::AddInputAndUi(*app);
        // The address has to be set before scene 0 loads, because the menu connects from there
        // without a further call.
        MenuConnection::Of(*app).UseServer("127.0.0.1:" + std::to_string(server.NameServerPort()),
                                           0);
        MenuScene::Register(*app);
        MatchScene::Register(*app);
        app->LoadSceneNow(0);
        ASSERT_TRUE(StepUntil([&] { return GameNetwork::Client()->InLobby(); }));
    }
    void TearDown() override {
        // The clients leave while the server still runs, the scope ends before the app it refers
        // to, and the server stops last.
        for (auto& o : others) o->Disconnect();
        others.clear();
        scope.reset();
        app.reset();
        server.Stop();
    }
    bool StepUntil(const std::function<bool()>& done, int maxMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            // Each pass gives the app 20 ms but sleeps for about 1 ms, so app time can run well
            // ahead of the wall-clock limit.
            app->Step(0.02f);
            // The other clients have no app to step them; without this their connections and room
            // creation would not move on.
            for (auto& o : others) o->Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    /// Another player who creates a crew room with these published values.
    net::Client& Host(const std::string& room, int maxPlayers, int imposters, const std::string& id,
                      bool bots = false) {
        auto& c = *others.emplace_back(std::make_unique<net::Client>());
        // Derived from the room name, so hosts differ as long as their rooms do.
        c.SetUserId("host-" + room);
        net::ClientSettings s = server.Settings(std::string(MenuConnection::kAppVersion));
        c.ConnectUsingSettings(s);
        EXPECT_TRUE(StepUntil([&] { return c.IsConnectedAndReady(); }));
        net::RoomOptions o;
        o.maxPlayers = maxPlayers;
        // Only the properties named here reach clients in the lobby; the menu needs them to sort a
        // room and to find it by its ID.
        o.customRoomPropertiesForLobby = {"ImposterCount", "Passward", "30mode", "OnlineBots"};
        net::Table props;
        props.Set("ImposterCount", net::Value(int32_t(imposters)));
        props.Set("Passward", net::Value(id));
        // A maximum of 10 gives false and 30 gives true.
        props.Set("30mode", net::Value(maxPlayers > 15));
        // Ordinary rooms leave the property out instead of setting it to false.
        if (bots) props.Set("OnlineBots", net::Value(true));
        c.CreateRoom(room, o, props);
        EXPECT_TRUE(StepUntil([&] { return c.InRoom(); }));
        return c;
    }
    Launcher& L() { return *Launcher::Instance(); }
    // Item names in child order, which is the order in the list. Items already marked for
    // destruction are still children, so they are skipped.
    static std::vector<std::string> Names(engine::GameObject* content) {
        std::vector<std::string> out;
        for (engine::GameObject* c : content->children())
            if (auto* item = c->GetComponent<RoomListItem>(); item && !c->pendingDestroy())
                out.push_back(item->text->text);
        return out;
    }
    // The position of the first match, or -1 when the name is missing.
    static int Index(const std::vector<std::string>& v, const std::string& s) {
        auto it = std::find(v.begin(), v.end(), s);
        return it == v.end() ? -1 : static_cast<int>(it - v.begin());
    }

    net::EmbeddedServer server;
    std::unique_ptr<engine::App> app;
    std::optional<engine::App::Scope> scope;
    std::vector<std::unique_ptr<net::Client>> others;
};

TEST_F(RoomListTest, RoomsAppearInTheirListsBeforeTheFakeOnesAndGoWhenClosed) {
    // Three fake rooms under each imposter list's and the all-rooms list's companions.
    EXPECT_EQ(L()._listingfake.size(), 11u);
    Host("ten", 10, 2, "123456");
    Host("bots", 10, 2, "222222", true);
    net::Client& big = Host("big", 30, 4, "333333");
    ASSERT_TRUE(StepUntil([&] { return L()._listing.size() == 2 && L()._listing3.size() == 1; }));
    const auto two = Names(L().roomList2Content);
    const auto any = Names(L().roomListanyContent);
    const auto thirty = Names(L().roomList30Content);
    const std::string fake2 = GameData::data()->RandomRoomsNames[1];
    // A missing name gives -1, which would pass the less-than checks below, so "ten" is checked
    // first. If "bots" were missing, the check against "ten" would fail.
    ASSERT_GE(Index(two, "ten"), 0);
    EXPECT_LT(Index(two, "ten"), Index(two, fake2));  // real rooms first, fakes after
    EXPECT_LT(Index(two, "bots"), Index(two, fake2));
    EXPECT_LT(Index(any, "ten"), Index(any, "bots"));  // ordinary rooms before bot rooms
    // "ten" has two imposters, so the list for one must not show it.
    EXPECT_EQ(Index(Names(L().roomList1Content), "ten"), -1);
    EXPECT_GE(Index(thirty, "big"), 0);
    EXPECT_EQ(Index(any, "big"), -1);  // told apart by the maximum alone
    RoomListItem* ten = L()._listing[0];
    EXPECT_EQ(ten->numofplayer->text, "1/10");
    EXPECT_EQ(ten->impostercount->text, "2");
    EXPECT_EQ(L().roomInfos.size(), 3u);

    // A closed room leaves the lists; one that stays visible can still be found by its ID.
    big.SetRoomOpen(false);
    ASSERT_TRUE(StepUntil([&] { return L()._listing3.empty(); }));
    EXPECT_EQ(Index(Names(L().roomList30Content), "big"), -1);
    // Closing takes the room out of the visible list only; the menu still knows all three.
    EXPECT_EQ(L().roomInfos.size(), 3u);
}

TEST_F(RoomListTest, JoiningByMatchId) {
    Host("ten", 10, 2, "123456");
    // The menu has to know the room before a search for its ID can find it.
    ASSERT_TRUE(StepUntil([&] { return L().roomInfos.size() == 1; }));
    L().SearchandJoinRoomWithID("12345");  // too short: labels hidden, nothing else
    EXPECT_FALSE(L().errorpass->activeSelf());
    L().SearchandJoinRoomWithID("654321");
    EXPECT_TRUE(L().errorpass->activeSelf());
    EXPECT_TRUE(L().errorpass2->activeSelf());
    L().SearchandJoinRoomWithID("123456");
    // Checked before any further step: the labels go at once, not when the server answers the
    // join.
    EXPECT_FALSE(L().errorpass->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return GameNetwork::Client()->InRoom(); }));
    EXPECT_EQ(GameNetwork::CurrentRoom()->name, "ten");
}

TEST_F(RoomListTest, QuickPlayJoinsAnOpen30RoomOrFallsBackToAFakeRoom) {
    // No 30-player room: the refusal leads to a fake room's offline match.
    L().QuickPlay();
    // Read right after the call, before a step can bring the refusal.
    EXPECT_TRUE(L().quickplay);
    ASSERT_TRUE(StepUntil([&] { return app->activeScene() == 1; }, 5000));
    EXPECT_EQ(GameData::mode(), NetworkMode::Offline);
    // The bots plus the player: 9 bots make 10 and 29 make 30. Either size is accepted, as the
    // test does not fix which fake room is taken.
    const int players = GameData::data()->BotCountOffline + 1;
    EXPECT_TRUE(players == 10 || players == 30) << players;
}

TEST_F(RoomListTest, QuickPlayJoinsTheOpen30Room) {
    Host("big", 30, 3, "333333");
    // Called without waiting for the room to show in the menu's list; Host has already made sure
    // that it exists on the server.
    L().QuickPlay();
    ASSERT_TRUE(StepUntil([&] { return GameNetwork::Client()->InRoom(); }));
    EXPECT_EQ(GameNetwork::CurrentRoom()->name, "big");
}

TEST_F(RoomListTest, AFakeRoomStartsItsOfflineMatch) {
    // The last of the eleven fake items.
    RoomListItem* fake30 = L()._listingfake[10];  // 29/30 with 4 imposters
    EXPECT_EQ(fake30->numofplayer->text, "29/30");
    fake30->OnClickL();
    ASSERT_TRUE(StepUntil([&] { return app->activeScene() == 1; }, 5000));
    // The 29 players shown become 29 bots, and the player takes the thirtieth seat.
    EXPECT_EQ(GameData::data()->BotCountOffline, 29);
    EXPECT_EQ(GameData::data()->ImposterCountOffline, 4);
    // Compares addresses: the active setting must be this very object, not one with equal values.
    EXPECT_EQ(GameData::setting(), &GameData::data()->defaultsetting30offline);
}

}  // namespace
