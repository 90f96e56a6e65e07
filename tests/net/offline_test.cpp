// Offline mode: the same calls and callbacks with a local room and no server.
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "net/client/client_system.h"
#include "net_fixture.h"

using namespace net;

namespace {

// One client goes through the whole session in order, and the later checks build on the earlier
// steps. Service is called by hand because no fixture pumps this client.
TEST(Offline, SameScenarioWithoutAServer) {
    nettest::TestClient t("solo");
    Client& c = t.client;
    ASSERT_TRUE(c.SetOfflineMode(true));
    c.Service();
    EXPECT_TRUE(t.rec.Has("master"));
    EXPECT_TRUE(c.IsConnectedAndReady());
    ASSERT_TRUE(c.JoinLobby());
    c.Service();
    EXPECT_TRUE(c.InLobby());

    RoomOptions o;
    o.maxPlayers = 10;
    ASSERT_TRUE(c.CreateRoom("local", o, Table{{"TaskProgress", Value(0)}}));
    EXPECT_FALSE(c.InRoom()) << "reports arrive on the next Service, as online";
    c.Service();
    ASSERT_TRUE(c.InRoom());
    EXPECT_TRUE(t.rec.Has("created"));
    EXPECT_TRUE(t.rec.Has("joined"));
    EXPECT_TRUE(c.IsMasterClient());
    EXPECT_EQ(c.CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(c.CurrentRoom()->options.maxPlayers, 10);

    // Properties report to the writer; a stale check-and-set is refused.
    c.SetRoomProperties(Table{{"TaskProgress", Value(1)}}, Table{{"TaskProgress", Value(0)}});
    // The first write has already moved TaskProgress from 0 to 1, so this one, which still expects
    // 0, fails. That leaves one entry in roomProps and ExpectedValuesMismatch in lastError.
    c.SetRoomProperties(Table{{"TaskProgress", Value(1)}}, Table{{"TaskProgress", Value(0)}});
    c.SetLocalPlayerProperties(Table{{"IsReady", Value(true)}});
    c.Service();
    ASSERT_EQ(t.rec.roomProps.size(), 1u);
    EXPECT_EQ(t.rec.lastError, ErrorCode::ExpectedValuesMismatch);
    ASSERT_EQ(t.rec.playerProps.size(), 1u);
    EXPECT_EQ(*c.LocalPlayer()->customProperties.Find("IsReady"), Value(true));

    // All runs here at once; Others reaches nobody.
    c.Rpc(1001, "StartGame", RpcTarget::AllBuffered);
    c.Rpc(1001, "Nobody", RpcTarget::Others);
    ASSERT_EQ(t.rec.rpcs.size(), 1u);
    EXPECT_EQ(t.rec.rpcs[0].sender, 1);

    // Starts at -1 so that a loader that never ran cannot pass for level 1. No Service call
    // follows LoadLevel: the loader has to run inside it.
    int loaded = -1;
    c.SetSceneLoader([&](int i) { loaded = i; });
    c.LoadLevel(1);
    EXPECT_EQ(loaded, 1);

    ASSERT_TRUE(c.LeaveRoom());
    c.Service();
    EXPECT_TRUE(t.rec.Has("left"));
    // Leaving leads to the master state, although the client had joined the lobby before it
    // created the room.
    EXPECT_EQ(c.State(), ClientState::ConnectedToMaster);
    // Has to come before Disconnect, which also ends offline mode, as the last check shows.
    EXPECT_FALSE(c.ConnectUsingSettings({})) << "no connection in offline mode";
    c.Disconnect();
    c.Service();
    EXPECT_TRUE(t.rec.Has("disconnected"));
    EXPECT_FALSE(c.OfflineMode());
}

// Each kind gets a fresh client, so no room is left over from the one before. Even JoinRoom
// succeeds for "x", which nobody created.
TEST(Offline, MatchmakingCallsAllGiveTheLocalRoom) {
    for (int kind = 0; kind < 4; ++kind) {
        nettest::TestClient t("solo");
        Client& c = t.client;
        c.SetOfflineMode(true);
        c.Service();
        switch (kind) {
            case 0: c.JoinRoom("x"); break;
            case 1: c.JoinRandomRoom(Table{{"30mode", Value(true)}}, 30); break;
            case 2: c.JoinOrCreateRoom("y", {}); break;
            case 3: c.JoinRandomOrCreateRoom({}, 0, "z", {}); break;
        }
        c.Service();
        EXPECT_TRUE(c.InRoom()) << kind;
        EXPECT_TRUE(t.rec.Has("joined")) << kind;
    }
}

}  // namespace

namespace {

// Remembers which app was current when the callback ran. Null means that it has not run yet, or
// ran while no app was current.
struct AppProbe : net::ConnectionCallbacks {
    engine::App* seen = nullptr;
    void OnConnectedToMaster() override { seen = engine::App::CurrentOrNull(); }
};

TEST(ClientSystem, CallbacksRunInsideTheAppsFrame) {
    engine::App app;
    auto& sys = app.AddSystem<net::ClientSystem>(app);
    AppProbe probe;
    sys.client().AddCallbackTarget(&probe);
    sys.client().SetOfflineMode(true);
    EXPECT_EQ(probe.seen, nullptr) << "nothing is reported outside the frame";
    // A single step has to be enough: the system services its client within the frame, and the
    // pending master report then finds this app as the current one.
    app.Step(1.0f / 60.0f);
    EXPECT_EQ(probe.seen, &app);
}

}  // namespace
