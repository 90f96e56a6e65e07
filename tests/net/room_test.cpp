// In-room behaviour against a real server: property reports and their access
// rules, the master client, RPC relay with buffering, scene sync, streams.
#include "net_fixture.h"

using namespace net;
using nettest::NetTest;
using nettest::TestClient;

namespace {

// Picks one key's integers out of the reports in the order they came. Reports without the key, or
// with a value that is not an integer, are skipped: {n:1}, {x:5}, {n:2} gives 1, 2 for "n".
std::vector<int> Sequence(const std::vector<Table>& reports, const char* key) {
    std::vector<int> out;
    for (const auto& t : reports)
        if (const Value* v = t.Find(key))
            if (auto i = v->AsInteger()) out.push_back(int(*i));
    return out;
}

// Three members must see the same 30 writes in the same order, the writer included. The second
// half checks player properties, down to the wire type of a value and the removal of a key.
TEST_F(NetTest, PropertyReportsReachEveryMemberInOrder) {
    auto& a = InRoom("a", "props");
    auto& b = InRoom("b", "props");
    auto& c = InRoom("c", "props");
    std::vector<int> expected;
    // The writes go out without waiting for one another. Waiting after each would hide any
    // reordering or merging.
    for (int i = 1; i <= 30; ++i) {
        a.client.SetRoomProperties(Table{{"n", Value(i)}});
        expected.push_back(i);
    }
    // Waits for at least 30 values, not exactly 30, so that a surplus report ends the wait and
    // then fails the comparison with the expected list.
    auto all = [&] {
        for (auto* x : {&a, &b, &c})
            if (Sequence(x->rec.roomProps, "n").size() < expected.size()) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(all));
    for (auto* x : {&a, &b, &c}) {
        EXPECT_EQ(Sequence(x->rec.roomProps, "n"), expected);
        EXPECT_EQ(*x->client.CurrentRoom()->customProperties.Find("n"), Value(30));
    }
    // Own player properties: every member including the writer hears of it;
    // values keep their wire types, custom types included.
    b.client.SetLocalPlayerProperties(Table{{"color", Value(3)}, {"IsReady", Value(false)},
                                            {"speed", Value(1.25f)}});
    // Three keys written in one call must arrive as a single report, hence a size of 1.
    ASSERT_TRUE(PumpUntil([&] { return a.rec.playerProps.size() == 1 && b.rec.playerProps.size() == 1; }));
    EXPECT_EQ(a.rec.playerProps[0].first, b.client.LocalActor());
    const Player* seen = R(a).GetPlayer(b.client.LocalActor());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(*seen->customProperties.Find("speed"), Value(1.25f));
    // A null removes the key.
    b.client.SetLocalPlayerProperties(Table{{"color", Value()}});
    ASSERT_TRUE(PumpUntil([&] { return a.rec.playerProps.size() == 2; }));
    EXPECT_FALSE(R(a).GetPlayer(b.client.LocalActor())->customProperties.Contains("color"));
}

// The second table passed to SetRoomProperties holds the values the writer believes are current.
// The server applies the write only if they match, so two members raising the same counter cannot
// both win from one old value.
TEST_F(NetTest, CheckAndSetRefusesAStaleWrite) {
    auto& master = InRoom("m", "cas");
    master.client.SetRoomProperties(Table{{"TaskProgress", Value(0)}});
    auto& b = InRoom("b", "cas");
    auto& c = InRoom("c", "cas");
    ASSERT_TRUE(PumpUntil([&] { return R(c).customProperties.Contains("TaskProgress"); }));
    // Both saw 0; b's raise lands first, c's raise from the same stale value is refused.
    b.client.SetRoomProperties(Table{{"TaskProgress", Value(1)}}, Table{{"TaskProgress", Value(0)}});
    ASSERT_TRUE(PumpUntil([&] { return !Sequence(c.rec.roomProps, "TaskProgress").empty(); }));
    // The room holds 1 by now, so an expectation of 0 no longer matches.
    c.client.SetRoomProperties(Table{{"TaskProgress", Value(1)}}, Table{{"TaskProgress", Value(0)}});
    ASSERT_TRUE(PumpUntil([&] { return c.rec.Has("opFailed"); }));
    EXPECT_EQ(c.rec.lastError, ErrorCode::ExpectedValuesMismatch);
    // The same member succeeds once it expects the current value, which shows that a refusal
    // leaves it able to write.
    c.client.SetRoomProperties(Table{{"TaskProgress", Value(2)}}, Table{{"TaskProgress", Value(1)}});
    // The refused write produces no report, so the master sees exactly three values: its own 0,
    // b's 1 and c's 2.
    ASSERT_TRUE(PumpUntil([&] { return Sequence(master.rec.roomProps, "TaskProgress").size() == 3; }));
    EXPECT_EQ(Sequence(master.rec.roomProps, "TaskProgress"), (std::vector<int>{0, 1, 2}));
    // The master's own check-and-set obeys the same expectation.
    master.client.SetRoomProperties(Table{{"InGamePlay", Value(true)}}, Table{{"InGamePlay", Value(false)}});
    // InGamePlay was never set in this room, so expecting false fails: a missing key does not
    // count as false.
    ASSERT_TRUE(PumpUntil([&] { return master.rec.Has("opFailed"); }));
    EXPECT_EQ(master.rec.lastError, ErrorCode::ExpectedValuesMismatch);
}

// m is the master, b tries the forbidden writes, and c is the bystander whose state shows whether
// one of them got through.
TEST_F(NetTest, OnlyTheMasterChangesRoomStateAndOthersPlayers) {
    auto& m = InRoom("m", "rights");
    auto& b = InRoom("b", "rights");
    auto& c = InRoom("c", "rights");
    m.client.SetRoomProperties(Table{{"TaskProgress", Value(5)}});
    // b must know the value 5 before it writes.
    ASSERT_TRUE(PumpUntil([&] { return R(b).customProperties.Contains("TaskProgress"); }));

    struct Case {
        const char* name;
        // Held as a function so that each write runs inside the loop, after the log has been
        // cleared.
        std::function<void()> write;
    };
    // A member may raise TaskProgress with a matching expectation, as
    // CheckAndSetRefusesAStaleWrite does. The counter cases each break one condition of that: 6
    // with no expectation, 4 where 5 is current, and 6 together with a second key.
    std::vector<Case> refused = {
        {"room property", [&] { b.client.SetRoomProperties(Table{{"Visible", Value(false)}}); }},
        {"counter without expectation", [&] { b.client.SetRoomProperties(Table{{"TaskProgress", Value(6)}}); }},
        {"counter lowered", [&] {
             // The expectation of 5 is correct, so the refusal must come from the value going
             // down.
             b.client.SetRoomProperties(Table{{"TaskProgress", Value(4)}}, Table{{"TaskProgress", Value(5)}});
         }},
        {"counter plus another key", [&] {
             b.client.SetRoomProperties(Table{{"TaskProgress", Value(6)}, {"x", Value(1)}},
                                        Table{{"TaskProgress", Value(5)}});
         }},
        {"another player", [&] { b.client.SetPlayerProperties(c.client.LocalActor(), Table{{"MyStatus", Value(false)}}); }},
        {"room options", [&] { b.client.SetRoomOpen(false); }},
        {"master hand-over", [&] { b.client.SetMasterClient(b.client.LocalActor()); }},
    };
    for (auto& r : refused) {
        // Without this, the opFailed of the first case would satisfy the wait in the later ones.
        b.rec.log.clear();
        r.write();
        ASSERT_TRUE(PumpUntil([&] { return b.rec.Has("opFailed"); })) << r.name;
        EXPECT_EQ(b.rec.lastError, ErrorCode::NotAllowed) << r.name;
    }
    // Gives a report sent by mistake time to reach c, since the next checks are about things that
    // must not have happened.
    PumpFor(50);
    EXPECT_TRUE(c.rec.playerProps.empty());
    EXPECT_EQ(*R(c).customProperties.Find("TaskProgress"), Value(5));
    EXPECT_TRUE(R(c).options.isOpen);

    // The master may write another player's table; the report names the target.
    m.client.SetPlayerProperties(c.client.LocalActor(), Table{{"MyStatus", Value(false)}});
    ASSERT_TRUE(PumpUntil([&] { return c.rec.playerProps.size() == 1; }));
    // The first of the pair is the actor whose table changed, not the one who wrote it.
    EXPECT_EQ(c.rec.playerProps[0].first, c.client.LocalActor());
}

// The role moves from a to b, b to c, stays with c when a returns, and goes back to a when c
// drops.
TEST_F(NetTest, MasterIsHandedOnWhenItLeavesAndSetExplicitly) {
    RoomOptions o;
    // Keeps the seat of a member that goes inactive, so a can rejoin under its old actor number.
    o.playerTtlMs = 5000;
    auto& a = InRoom("a", "masters", o);
    auto& b = InRoom("b", "masters", o);
    auto& c = InRoom("c", "masters", o);
    int nb = b.client.LocalActor(), nc = c.client.LocalActor();
    EXPECT_TRUE(a.client.IsMasterClient());
    // Going inactive hands the role on to the lowest active actor.
    a.client.LeaveRoom(true);
    ASSERT_TRUE(PumpUntil([&] { return b.rec.master == nb && c.rec.master == nb; }));
    EXPECT_TRUE(b.client.IsMasterClient());
    // The current master picks the next one; the role stays when the old master returns.
    b.client.SetMasterClient(nc);
    ASSERT_TRUE(PumpUntil([&] { return b.rec.master == nc && c.client.IsMasterClient(); }));
    // a must be out of the room and back on the master server before it asks to rejoin.
    ASSERT_TRUE(PumpUntil([&] { return a.client.State() == ClientState::ConnectedToMaster; }));
    a.client.RejoinRoom("masters");
    ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
    EXPECT_EQ(R(a).masterClientId, nc);
    // A dropped connection hands it on as well.
    c.client.Disconnect();
    // a kept its lower actor number through the rejoin, so it comes before b as the lowest active
    // actor.
    ASSERT_TRUE(PumpUntil([&] { return R(a).masterClientId == a.client.LocalActor(); }));
    EXPECT_EQ(R(b).masterClientId, a.client.LocalActor());
}

TEST_F(NetTest, RpcsCarryTheTrueSenderAndReachTheirTargets) {
    auto& a = InRoom("a", "rpc");
    auto& b = InRoom("b", "rpc");
    auto& c = InRoom("c", "rpc");
    int na = a.client.LocalActor();
    b.client.Rpc(2001, "PlayerImposter", RpcTarget::All, {Value("b"), Value(true), Value(0)});
    b.client.Rpc(2001, "Others", RpcTarget::Others);
    b.client.Rpc(2001, "ToMaster", RpcTarget::MasterClient);
    // a receives All, Others and ToMaster, which makes 3. c is neither the sender nor the master
    // and receives the first two.
    ASSERT_TRUE(PumpUntil([&] { return a.rec.rpcs.size() == 3 && c.rec.rpcs.size() == 2; }));
    EXPECT_EQ(a.rec.rpcs[0].method, "PlayerImposter");
    EXPECT_EQ(a.rec.rpcs[0].sender, b.client.LocalActor());
    EXPECT_EQ(a.rec.rpcs[0].args, (std::vector<Value>{Value("b"), Value(true), Value(0)}));
    EXPECT_EQ(a.rec.rpcs[2].method, "ToMaster");
    // The sender ran All at once, locally, and nothing else.
    ASSERT_EQ(b.rec.rpcs.size(), 1u);
    EXPECT_EQ(b.rec.rpcs[0].method, "PlayerImposter");
    // The master's call to the master client runs locally only.
    a.client.Rpc(1, "Self", RpcTarget::MasterClient);
    // Checked with no pumping in between, so the call must have run inside Rpc itself.
    EXPECT_EQ(a.rec.rpcs.back().sender, na);
    PumpFor(50);
    EXPECT_EQ(c.rec.rpcs.size(), 2u);
}

// Buffered calls are replayed to those who join later, in their original order and with their
// original sender. They go when the sender removes them or, with cleanup on, when it leaves.
TEST_F(NetTest, BufferedRpcsReachLateJoinersUntilTheirSenderIsCleanedUp) {
    RoomOptions o;
    o.cleanupCacheOnLeave = true;
    auto& a = InRoom("a", "buffered", o);
    auto& b = InRoom("b", "buffered", o);
    a.client.Rpc(1001, "StartGame", RpcTarget::AllBuffered);
    a.client.Rpc(1001, "PlayerDead", RpcTarget::All, {Value("x")});
    b.client.Rpc(2001, "MakeMeImposter", RpcTarget::AllBuffered);
    ASSERT_TRUE(PumpUntil([&] { return a.rec.rpcs.size() == 3 && b.rec.rpcs.size() == 3; }));

    auto& late = InRoom("late", "buffered", o);
    // Of the three calls only the two AllBuffered ones are replayed. PlayerDead went out as a
    // plain All and is lost to late joiners.
    ASSERT_TRUE(PumpUntil([&] { return late.rec.rpcs.size() == 2; }));
    EXPECT_EQ(late.rec.rpcs[0].method, "StartGame");
    EXPECT_EQ(late.rec.rpcs[0].sender, a.client.LocalActor());
    EXPECT_EQ(late.rec.rpcs[1].method, "MakeMeImposter");
    EXPECT_EQ(late.rec.rpcs[1].viewId, 2001);

    // b removes its own buffered calls; a leaves and its calls go with it.
    b.client.RemoveBufferedRpcs();
    a.client.LeaveRoom(false);
    // a entered first and is actor 1. Waiting for its departure makes sure the server has dropped
    // its calls before the next member joins.
    ASSERT_TRUE(PumpUntil([&] { return b.rec.Has("gone 1"); }));
    auto& later = InRoom("later", "buffered", o);
    // The check is that nothing arrives, so a replay must be given time to come.
    PumpFor(100);
    EXPECT_TRUE(later.rec.rpcs.empty());
}

TEST_F(NetTest, BufferedCallsStayWhenCleanupIsOff) {
    RoomOptions o;
    o.cleanupCacheOnLeave = false;
    auto& a = InRoom("a", "keepcalls", o);
    // b stays behind so that the room is not left empty when a leaves.
    InRoom("b", "keepcalls", o);
    a.client.Rpc(1, "StartGame", RpcTarget::AllBuffered);
    a.client.LeaveRoom(false);
    PumpFor(50);
    auto& late = InRoom("late", "keepcalls", o);
    ASSERT_TRUE(PumpUntil([&] { return late.rec.rpcs.size() == 1; }));
}

// b is in the room when the master loads a scene, c joins afterwards. Both must end up loading it.
TEST_F(NetTest, MembersFollowTheMastersScene) {
    std::vector<int> loadedB, loadedC;
    auto& a = InRoom("a", "scenes");
    auto& b = InRoom("b", "scenes");
    b.client.automaticallySyncScene = true;
    // Stands in for the scene b has loaded: the loader writes it and the second callback reports
    // it back to the client.
    int bScene = 0;
    b.client.SetSceneLoader([&](int i) { loadedB.push_back(i); bScene = i; }, [&] { return bScene; });
    a.client.LoadLevel(1);
    ASSERT_TRUE(PumpUntil([&] { return loadedB.size() == 1; }));
    EXPECT_EQ(loadedB[0], 1);
    // Starts in the lobby so that the sync flag and the loader are set before it joins and learns
    // the room's scene.
    TestClient& c = Lobby("c");
    c.client.automaticallySyncScene = true;
    c.client.SetSceneLoader([&](int i) { loadedC.push_back(i); });
    c.client.JoinRoom("scenes");
    ASSERT_TRUE(PumpUntil([&] { return loadedC.size() == 1; }));
    EXPECT_EQ(loadedC[0], 1);
    // Back to the menu scene: members already there do not reload.
    a.client.LoadLevel(0);
    ASSERT_TRUE(PumpUntil([&] { return loadedB.size() == 2 && loadedC.size() == 2; }));
}

TEST_F(NetTest, StreamsGoToTheOthersOnly) {
    auto& a = InRoom("a", "streams");
    auto& b = InRoom("b", "streams");
    Bytes state(40, 7);
    // Five copies are sent but one is enough for the wait, so the test does not depend on each of
    // them arriving.
    for (int i = 0; i < 5; ++i) a.client.SendStream(1001, state);
    ASSERT_TRUE(PumpUntil([&] { return !b.rec.streams.empty(); }));
    EXPECT_EQ(b.rec.streams[0].first, a.client.LocalActor());
    EXPECT_EQ(b.rec.streams[0].second, state);
    EXPECT_TRUE(a.rec.streams.empty());
}

}  // namespace
