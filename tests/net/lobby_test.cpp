// Lobby lists and matchmaking against a real server on 127.0.0.1.
#include <enet/enet.h>

#include "net_fixture.h"

using namespace net;
using nettest::NetTest;

namespace {

// Returns the first entry of that name, or null if there is none. The pointer leads into the given
// list, so it must not be used after that list has changed.
const RoomInfo* FindEntry(const std::vector<RoomInfo>& list, const std::string& name) {
    for (const auto& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

TEST_F(NetTest, ConnectPingsRegionsAndReachesTheBestMaster) {
    auto& a = Add("a");
    a.client.ConnectUsingSettings(m_server->Settings());
    ASSERT_TRUE(PumpUntil([&] { return a.client.State() == ClientState::ConnectedToMaster; }));
    EXPECT_TRUE(a.rec.Has("connected"));
    // The test server offers a single region, so one ping result is expected and the choice of the
    // best region can only fall on "local".
    ASSERT_EQ(a.rec.pinged.size(), 1u);
    EXPECT_EQ(a.rec.pinged[0].code, "local");
    EXPECT_LT(a.rec.pinged[0].pingMs, kUnreachable);
    EXPECT_EQ(a.client.CurrentRegion(), "local");
    EXPECT_TRUE(a.client.IsConnectedAndReady());
    // The client measures its own round trip and the server's clock.
    ASSERT_TRUE(PumpUntil([&] { return a.client.ServerTimeMs() > 0; }));
    EXPECT_LT(a.client.Ping(), 100);
    // A second request while connected has no effect.
    EXPECT_FALSE(a.client.ConnectUsingSettings(m_server->Settings()));
    a.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("disconnected"); }));
    EXPECT_EQ(a.rec.cause, DisconnectCause::DisconnectByClient);
}

TEST_F(NetTest, UnreachableServerReportsConnectFailed) {
    auto& a = Add("a");
    // A socket that holds a port and never answers.
    ENetSocket silent = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    // The address is zero-initialised, so the port is 0 and the system picks a free one. The call
    // after this reads the chosen port back for the client settings.
    ASSERT_EQ(enet_socket_bind(silent, &addr), 0);
    enet_socket_get_address(silent, &addr);
    ClientSettings s = m_server->Settings();
    s.nameServerPort = addr.port;
    // The client's own time-out of 500 ends well inside the 3000 allowed for the wait.
    s.connectTimeoutMs = 500;
    a.client.ConnectUsingSettings(s);
    bool reported = PumpUntil([&] { return a.rec.Has("disconnected"); }, 3000);
    // The socket is released before the assertion, since a failed ASSERT would return and leave it
    // open. Until then it has to stay bound, so that nothing else can answer on that port.
    enet_socket_destroy(silent);
    ASSERT_TRUE(reported);
    EXPECT_EQ(a.rec.cause, DisconnectCause::ConnectFailed);
}

TEST_F(NetTest, LobbyGetsFullListThenDeltasWithPublishedKeysOnly) {
    auto& watcher = Lobby("watcher");
    auto& host = Lobby("host");
    RoomOptions o;
    o.maxPlayers = 10;
    o.customRoomPropertiesForLobby = {"ImposterCount", "Passward"};
    // Both properties are stored in the room, but only ImposterCount is among the keys published
    // to the lobby. Passward is published without having a value.
    host.client.CreateRoom("r1", o, Table{{"ImposterCount", Value(2)}, {"secret", Value(1)}});
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().count("r1") == 1; }));
    const RoomInfo& e = watcher.client.RoomList().at("r1");
    EXPECT_EQ(e.playerCount, 1);
    EXPECT_EQ(e.maxPlayers, 10);
    EXPECT_TRUE(e.isOpen);
    ASSERT_NE(e.customProperties.Find("ImposterCount"), nullptr);
    EXPECT_EQ(*e.customProperties.Find("ImposterCount"), Value(2));
    EXPECT_EQ(e.customProperties.Find("secret"), nullptr);

    // A later lobby member gets the full list at once.
    auto& late = Lobby("late");
    ASSERT_TRUE(PumpUntil([&] { return late.client.RoomList().count("r1") == 1; }));

    // Closing keeps the entry, flagged closed.
    host.client.SetRoomOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return !watcher.client.RoomList().at("r1").isOpen; }));
    // A published key change is a delta too.
    host.client.SetRoomProperties(Table{{"ImposterCount", Value(3)}});
    ASSERT_TRUE(PumpUntil([&] {
        // The entry is looked up again on each try, because pumping can change the room list
        // between two tries.
        const Value* v = watcher.client.RoomList().at("r1").customProperties.Find("ImposterCount");
        return v && *v == Value(3);
    }));
    // Hiding removes it from the list.
    size_t before = watcher.rec.roomLists.size();
    host.client.SetRoomVisible(false);
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().count("r1") == 0; }));
    // The client's own RoomList() no longer has the room, so the flags are checked on the last
    // list handed to the callback, where a removal arrives as an entry marked removedFromList.
    const RoomInfo* hidden = FindEntry(watcher.rec.roomLists.back(), "r1");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->removedFromList);
    EXPECT_FALSE(hidden->isVisible);
    EXPECT_GT(watcher.rec.roomLists.size(), before);

    // Back in the list, then removed when the room goes away.
    host.client.SetRoomVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().count("r1") == 1; }));
    // The host is the only player and gives up its seat, so the room empties and leaves the list.
    // It was made visible again first, as a hidden room would already be missing.
    host.client.LeaveRoom(false);
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().count("r1") == 0; }));
    const RoomInfo* removed = FindEntry(watcher.rec.roomLists.back(), "r1");
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(removed->removedFromList);
    EXPECT_TRUE(host.rec.Has("left"));
}

TEST_F(NetTest, CreateAndJoinRefusals) {
    auto& a = Lobby("a");
    auto& b = Lobby("b");
    RoomOptions one;
    one.maxPlayers = 1;
    a.client.CreateRoom("solo", one);
    ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
    EXPECT_TRUE(a.rec.Has("created"));
    EXPECT_EQ(R(a).masterClientId, a.client.LocalActor());

    // Each case is one request by b together with the callback, code and message fragment its
    // refusal must bring. The cases run on the same client, so each relies on the one before
    // having returned it to the lobby.
    struct Case {
        std::function<void()> request;
        const char* callback;
        ErrorCode code;
        const char* text;
    };
    // The room "solo" allows one player and a holds that place. This makes the name taken, a plain
    // join full, a rejoin without a seat, and the random search empty, as no other room exists.
    std::vector<Case> cases = {
        {[&] { b.client.CreateRoom("solo", {}); }, "createFailed", ErrorCode::RoomNameTaken, "already exists"},
        {[&] { b.client.JoinRoom("nowhere"); }, "joinFailed", ErrorCode::RoomMissing, "does not exist"},
        {[&] { b.client.JoinRoom("solo"); }, "joinFailed", ErrorCode::RoomFull, "is full"},
        {[&] { b.client.RejoinRoom("solo"); }, "joinFailed", ErrorCode::InactiveSeatNotFound, "No seat"},
        {[&] { b.client.JoinRandomRoom({}, 0); }, "randomFailed", ErrorCode::NoRandomMatch, "No open room"},
    };
    for (auto& c : cases) {
        // Clearing the log matters because three cases in a row wait for "joinFailed"; an old
        // entry would satisfy the next wait at once.
        b.rec.log.clear();
        c.request();
        ASSERT_TRUE(PumpUntil([&] { return b.rec.Has(c.callback); })) << c.callback << " " << c.text;
        EXPECT_EQ(b.rec.lastError, c.code) << c.text;
        EXPECT_NE(b.rec.lastMessage.find(c.text), std::string::npos) << b.rec.lastMessage;
        EXPECT_TRUE(b.client.InLobby()) << "a refusal returns to the lobby";
    }

    // The maximum goes up to 5 first, so that the room has space and the refusal can only be due
    // to its being closed.
    a.client.SetRoomMaxPlayers(5);
    a.client.SetRoomOpen(false);
    // These changes come from a while b sends the join, so the pause lets the server take them in
    // first.
    PumpFor(50);
    b.rec.log.clear();
    b.client.JoinRoom("solo");
    ASSERT_TRUE(PumpUntil([&] { return b.rec.Has("joinFailed"); }));
    EXPECT_EQ(b.rec.lastError, ErrorCode::RoomClosed);

    // An empty name gets a unique server-chosen one.
    b.client.CreateRoom("", {});
    ASSERT_TRUE(PumpUntil([&] { return b.client.InRoom(); }));
    EXPECT_FALSE(R(b).name.empty());
    EXPECT_NE(R(b).name, "solo");
}

// The searches below filter on properties that no room publishes to the lobby, so matching works
// on what the room itself stores and not on its lobby entry.
TEST_F(NetTest, JoinRandomFiltersByPropertiesAndMaxPlayersInFillOrder) {
    RoomOptions ten, thirty;
    ten.maxPlayers = 10;
    thirty.maxPlayers = 30;
    auto& h1 = Lobby("h1");
    h1.client.CreateRoom("ten", ten, Table{{"30mode", Value(false)}});
    auto& h2 = Lobby("h2");
    h2.client.CreateRoom("thirty-a", thirty, Table{{"30mode", Value(true)}});
    auto& h3 = Lobby("h3");
    h3.client.CreateRoom("thirty-b", thirty, Table{{"30mode", Value(true)}});
    ASSERT_TRUE(PumpUntil([&] { return h1.client.InRoom() && h2.client.InRoom() && h3.client.InRoom(); }));
    auto& h4 = Lobby("h4");
    // This brings thirty-b to two players against one in thirty-a. Without it the two rooms would
    // be equally full and the order tested below would not be decided by fill.
    h4.client.JoinRoom("thirty-b");
    ASSERT_TRUE(PumpUntil([&] { return h4.client.InRoom(); }));

    auto& q = Lobby("q");
    q.client.JoinRandomRoom(Table{{"30mode", Value(true)}}, 30);
    ASSERT_TRUE(PumpUntil([&] { return q.client.InRoom(); }));
    EXPECT_EQ(R(q).name, "thirty-b") << "the fuller room comes first";
    EXPECT_FALSE(q.rec.Has("created"));

    auto& r = Lobby("r");
    // The two conditions hold for different rooms: a maximum of 10 fits only "ten", where 30mode
    // is false. A search must meet both, so it fails.
    r.client.JoinRandomRoom(Table{{"30mode", Value(true)}}, 10);
    ASSERT_TRUE(PumpUntil([&] { return r.rec.Has("randomFailed"); }));
    r.client.JoinRandomRoom(Table{{"30mode", Value(1)}}, 0);  // types must match exactly
    // The first failure is still in the log, so the wait is for a count of 2; Has would be true at
    // once.
    ASSERT_TRUE(PumpUntil([&] { return r.rec.Count("randomFailed") == 2; }));
    // No room has OnlineBots yet, so the search fails over to creating Room123. The last table
    // gives the new room that property, which is what lets the next player's search find it.
    r.client.JoinRandomOrCreateRoom(Table{{"OnlineBots", Value(true)}}, 0, "Room123", thirty,
                                    Table{{"OnlineBots", Value(true)}});
    ASSERT_TRUE(PumpUntil([&] { return r.client.InRoom(); }));
    EXPECT_TRUE(r.rec.Has("created"));
    EXPECT_EQ(R(r).name, "Room123");

    auto& s = Lobby("s");
    // The same search now matches Room123, so the name Room999 goes unused and no room is created.
    s.client.JoinRandomOrCreateRoom(Table{{"OnlineBots", Value(true)}}, 0, "Room999", thirty);
    ASSERT_TRUE(PumpUntil([&] { return s.client.InRoom(); }));
    EXPECT_EQ(R(s).name, "Room123");
    EXPECT_FALSE(s.rec.Has("created"));

    auto& t = Lobby("t");
    // The room "ten" already exists, so the call joins its host there and the count becomes 2.
    t.client.JoinOrCreateRoom("ten", ten);
    ASSERT_TRUE(PumpUntil([&] { return t.client.InRoom(); }));
    EXPECT_FALSE(t.rec.Has("created"));
    EXPECT_EQ(R(t).PlayerCount(), 2);
}

TEST_F(NetTest, RejoinReturnsToTheInactiveSeat) {
    RoomOptions o;
    // A seat is kept for a player who left only while this time runs. It is long enough here to
    // cover the refused attempts before the real rejoin.
    o.playerTtlMs = 5000;
    o.emptyRoomTtlMs = 5000;
    o.publishUserId = true;
    auto& a = InRoom("a", "keep", o);
    auto& b = InRoom("b", "keep", o);
    int seat = b.client.LocalActor();
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("entered " + std::to_string(seat)); }));
    EXPECT_EQ(R(a).GetPlayer(seat)->userId, "b");

    // Passing true keeps the seat: a sees b turn inactive, not gone, and the actor number stays
    // reserved.
    b.client.LeaveRoom(true);
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("inactive " + std::to_string(seat)); }));
    EXPECT_TRUE(R(a).GetPlayer(seat)->isInactive);
    EXPECT_EQ(R(a).PlayerCount(), 2) << "inactive players still count";
    // Leaving takes the client back to the master connection, and the next join has to wait until
    // it is there.
    ASSERT_TRUE(PumpUntil([&] { return b.client.State() == ClientState::ConnectedToMaster; }));

    // A plain join does not silently take up the old seat. It is refused with a code of its own,
    // which tells the client to rejoin instead.
    b.client.JoinRoom("keep");
    ASSERT_TRUE(PumpUntil([&] { return b.rec.Has("joinFailed"); }));
    EXPECT_EQ(b.rec.lastError, ErrorCode::FoundInactiveSeat);

    // Another client claiming the same user id cannot take the seat.
    auto& impostor = Lobby("b");
    impostor.client.RejoinRoom("keep");
    ASSERT_TRUE(PumpUntil([&] { return impostor.rec.Has("joinFailed"); }));
    EXPECT_EQ(impostor.rec.lastError, ErrorCode::SeatTokenMismatch);

    // The client that held the seat gets it back under the same actor number, although the attempt
    // by the other client has just failed.
    b.client.RejoinRoom("keep");
    ASSERT_TRUE(PumpUntil([&] { return b.client.InRoom(); }));
    EXPECT_EQ(b.client.LocalActor(), seat);
    // The first "entered" dates from b's original join, so the return is the second one for this
    // actor number.
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Count("entered " + std::to_string(seat)) == 2; }));
    EXPECT_FALSE(R(a).GetPlayer(seat)->isInactive);
}

TEST_F(NetTest, InactiveSeatExpiresAfterPlayerTtl) {
    RoomOptions o;
    // With a seat time of 200 the events come in two steps: a disconnect first makes the player
    // inactive, and only when the time has run out is it gone. Player a stays, so the room does
    // not empty meanwhile.
    o.playerTtlMs = 200;
    auto& a = InRoom("a", "short", o);
    auto& b = InRoom("b", "short", o);
    int seat = b.client.LocalActor();
    b.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("inactive " + std::to_string(seat)); }));
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("gone " + std::to_string(seat)); }));
    EXPECT_EQ(R(a).PlayerCount(), 1);
}

TEST_F(NetTest, ApplicationVersionsAreIsolated) {
    auto& v1 = Lobby("v1", "1.0");
    v1.client.CreateRoom("shared-name", {});
    ASSERT_TRUE(PumpUntil([&] { return v1.client.InRoom(); }));
    auto& v2 = Lobby("v2", "2.0");
    // Nothing signals that a room is not listed, so the test gives a wrong entry time to arrive
    // before checking that the list is empty.
    PumpFor(250);
    EXPECT_TRUE(v2.client.RoomList().empty());
    v2.client.JoinRoom("shared-name");
    ASSERT_TRUE(PumpUntil([&] { return v2.rec.Has("joinFailed"); }));
    EXPECT_EQ(v2.rec.lastError, ErrorCode::RoomMissing);
    // The name is taken in version 1.0 only, so creating it under 2.0 succeeds where the same
    // version would answer RoomNameTaken.
    v2.client.CreateRoom("shared-name", {});
    ASSERT_TRUE(PumpUntil([&] { return v2.client.InRoom(); }));
}

TEST_F(NetTest, PlayersOnlineCountsTheVersion) {
    auto& a = Lobby("a");
    auto& b = Lobby("b");
    ASSERT_TRUE(PumpUntil([&] { return a.client.PlayersOnline() == 2 && b.client.PlayersOnline() == 2; }));
    Lobby("other", "9.9");
    // The count is already 2, so waiting for 2 would prove nothing. The pause gives an update
    // caused by the 9.9 client time to come in and spoil it.
    PumpFor(400);
    EXPECT_EQ(a.client.PlayersOnline(), 2);
}

}  // namespace
