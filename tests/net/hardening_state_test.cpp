// What the real room-server stores and hands back: lists and join answers
// that fit what clients decode, writes that would break them refused with a
// reason, room sizes and the shared counter's rules.
#include <signal.h>

#include "net/protocol/custom_types.h"
#include "raw_peer.h"
#include "server_binary.h"

using namespace net;
using nettest::BinaryServerTest;
using nettest::RawPeer;

namespace {

using nettest::AuthenticateAs;
using nettest::Req;

/// A nested table `levels` deep around an int.
Value Nested(int levels) {
    // The value grows from the inside out: each pass moves what exists so far into a new one-entry
    // table under "n". Nested(0) is the bare int, and Nested(2) is {n: {n: 1}}.
    Value v(int32_t(1));
    for (int i = 0; i < levels; ++i) v = Value(Table{{"n", std::move(v)}});
    return v;
}

// Rates are set far above what these tests send, so a refusal seen here comes from a rule about
// what a room may store, not from a message or byte budget.
class StoredStateTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override {
        // One connection creates 1100 rooms below, hence the high creation rate. The object limit
        // of 10000 stays above the 5994 objects another test asks for, so it is not the limit that
        // test meets.
        return {"--rate", "100000", "--burst", "100000", "--byte-rate", "100000000", "--byte-burst",
                "100000000", "--room-creates-per-minute", "100000", "--max-objects", "10000"};
    }
};

// The list has to be too big to be a trivial case: with a 10-character prefix and 40 filler
// characters, 1100 names alone come to 55,000 characters.
TEST_F(StoredStateTest, ALobbyOfElevenHundredRoomsReachesANewClientWhole) {
    RawPeer maker(server.RegionPort());
    ASSERT_TRUE(maker.WaitConnected());
    maker.Send(AuthenticateAs("maker"));
    RoomOptions o;
    o.emptyRoomTtlMs = 120000;  // the rooms outlive their maker's visit
    const int kRooms = 1100;
    for (int i = 0; i < kRooms; ++i) {
        Params c;
        c.Set(Param::RoomName, Value(fmt::format("room-{:04}-{}", i, std::string(40, 'x'))));
        c.Set(Param::Options, Value(o.ToTable()));
        maker.Send(Req(OpCode::CreateRoom, std::move(c)));
        Params l;
        // The maker leaves without keeping a seat, so the next create request comes from a peer
        // that is in no room.
        l.Set(Param::BecomeInactive, Value(false));
        maker.Send(Req(OpCode::LeaveRoom, std::move(l)));
    }
    // The expected count is one answer to the login plus a create and a leave answer per room: 1 +
    // 2 x 1100 = 2201. The loop gives up after 500 rounds, and the assertion below then shows how
    // many came.
    for (int i = 0; i < 500 && maker.responses.size() < size_t(2 * kRooms + 1); ++i) maker.Pump(10);
    ASSERT_EQ(maker.responses.size(), size_t(2 * kRooms + 1));
    auto& viewer = Lobby("viewer");
    EXPECT_TRUE(PumpUntil([&] { return viewer.client.RoomList().size() == size_t(kRooms); }, 5000))
        << viewer.client.RoomList().size() << " rooms listed";
}

TEST_F(StoredStateTest, AWriteThatWouldMakeTheRoomUnjoinableIsRefusedWithItsReason) {
    auto& host = InRoom("host", "big");
    int refused = 0;
    for (int i = 0; i < 5; ++i) {
        // The wait below ends on any error, so a refusal left over from an earlier pass would end
        // it before this write was answered.
        host.rec.lastError = ErrorCode::Ok;
        host.client.SetRoomProperties(Table{{fmt::format("blob{}", i), Value(std::string(15000, 'a'))}});
        PumpUntil([&] {
            // An accepted write adds one entry to roomProps and a refused one adds none. In the
            // third pass with nothing refused yet, i is 2 and the wait is for 3 entries; a refusal
            // ends the wait through lastError instead.
            return host.rec.lastError != ErrorCode::Ok || host.rec.roomProps.size() == size_t(i + 1 - refused);
        });
        if (host.rec.lastError == ErrorCode::TooLarge) {
            ++refused;
            EXPECT_NE(host.rec.lastMessage.find("join answer"), std::string::npos) << host.rec.lastMessage;
        }
    }
    // Four blobs make 60,000 characters and still fit; the fifth would make 75,000 and is turned
    // down. Changing the blob size or the number of passes changes this count and the 4 expected
    // below.
    EXPECT_EQ(refused, 1);
    auto& joiner = Lobby("joiner");
    joiner.client.JoinRoom("big");
    ASSERT_TRUE(PumpUntil([&] { return joiner.client.InRoom(); })) << "joiner left waiting";
    EXPECT_EQ(R(joiner).customProperties.Size(), 4u);
    EXPECT_TRUE(PumpUntil([&] { return R(host).PlayerCount() == 2; }));
    // Pumping on after the count has reached 2 gives a late, wrong player event the chance to show
    // up before the second check.
    PumpFor(100);
    EXPECT_EQ(R(host).PlayerCount(), 2) << "no phantom players";
}

TEST_F(StoredStateTest, AJoinTheServerNeverAnswersFailsWithAClearError) {
    auto& c = Add("patient");
    ClientSettings s = Settings("test");
    // The join time-out must stay well below the 3000 given to the wait further down, or the wait
    // would end before the client gives up by itself.
    s.joinTimeoutMs = 800;
    c.client.ConnectUsingSettings(s);
    ASSERT_TRUE(PumpUntil([&] { return c.client.State() == ClientState::ConnectedToMaster; }));
    // SIGSTOP freezes the process but leaves its sockets open, so the join request meets silence
    // and not a closed connection. The client must already be connected at this point.
    kill(server.Pid(), SIGSTOP);
    c.client.JoinRoom("nowhere");
    bool failed = PumpUntil([&] { return c.rec.Has("joinFailed"); }, 3000);
    // The server is resumed before the assertion, because a failed ASSERT returns from the test
    // and would leave the process frozen.
    kill(server.Pid(), SIGCONT);
    ASSERT_TRUE(failed);
    EXPECT_EQ(c.rec.lastError, ErrorCode::OperationTimeout);
    EXPECT_NE(c.rec.lastMessage.find("did not answer"), std::string::npos);
    EXPECT_EQ(c.client.State(), ClientState::ConnectedToMaster);
}

TEST_F(StoredStateTest, NothingStoredCanStopAJoinerOrTheRoomList) {
    // Type 10 reads back only from exactly 8 bytes. The 3-byte value stored further down therefore
    // travels as an ordinary custom value, yet cannot be turned into an int64_t.
    CustomTypes::Register<int64_t>(
        10, [](const int64_t& v) { return Bytes(reinterpret_cast<const uint8_t*>(&v),
                                                reinterpret_cast<const uint8_t*>(&v) + 8); },
        [](std::span<const uint8_t> b) -> std::optional<int64_t> {
            if (b.size() != 8) return std::nullopt;
            int64_t v;
            // The bytes are copied because the span's data need not be aligned for an int64_t.
            std::memcpy(&v, b.data(), 8);
            return v;
        });
    RoomOptions o;
    // Publishing the key puts the nested value into the lobby's room list as well as into join
    // answers, so both paths are tested.
    o.customRoomPropertiesForLobby = {"deep"};
    auto& host = InRoom("host", "deep", o);
    // Accepted in a request, but two levels deeper in every join answer and list.
    host.client.SetRoomProperties(Table{{"deep", Nested(14)}});
    ASSERT_TRUE(PumpUntil([&] { return host.rec.Has("opFailed"); }));
    EXPECT_EQ(host.rec.lastError, ErrorCode::TooLarge);
    EXPECT_NE(host.rec.lastMessage.find("nested"), std::string::npos) << host.rec.lastMessage;
    // One level less is accepted, which pins the limit from both sides: 14 is refused, 13 is
    // stored.
    host.client.SetRoomProperties(Table{{"deep", Nested(13)}});
    ASSERT_TRUE(PumpUntil([&] { return !host.rec.roomProps.empty(); }));
    // A value of a type only clients know, whose bytes are corrupt.
    host.client.SetLocalPlayerProperties(Table{{"bot", Value(CustomValue{10, {1, 2, 3}})}});
    ASSERT_TRUE(PumpUntil([&] { return !host.rec.playerProps.empty(); }));
    auto& lobby = Lobby("lister");
    ASSERT_TRUE(PumpUntil([&] { return lobby.client.RoomList().count("deep") == 1; }));
    auto& joiner = Lobby("joiner");
    joiner.client.JoinRoom("deep");
    ASSERT_TRUE(PumpUntil([&] { return joiner.client.InRoom(); }));
    const Player* hp = R(joiner).GetPlayer(host.client.LocalActor());
    ASSERT_NE(hp, nullptr);
    const Value* bot = hp->customProperties.Find(std::string("bot"));
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(CustomTypes::Read<int64_t>(*bot).has_value());  // fails where it is read
    // The registration is made through a static call and not tied to this fixture, so it is taken
    // back for tests that run later in the same process.
    CustomTypes::Unregister(10);
}

TEST_F(StoredStateTest, MoreObjectsThanAJoinAnswerCanListAreRefused) {
    // Six owners' full view ranges are more objects than a client's array limit.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int owner = 1; owner <= 6; ++owner) {
        peers.push_back(std::make_unique<RawPeer>(server.RegionPort()));
        RawPeer& p = *peers.back();
        ASSERT_TRUE(p.WaitConnected());
        p.Send(AuthenticateAs(fmt::format("maker{}", owner)));
        p.Send(nettest::JoinOrCreate("crowded"));
        // The view ids below assume that the peers get actor numbers 1 to 6 in the order they
        // join, so each is pumped after its join before the next one connects.
        p.Pump(100);
        for (int n = 1; n <= 999; ++n) {
            Params i;
            i.Set(Param::Template, Value("Thing"));
            // Owner 1 uses ids 1001 to 1999 and owner 6 uses 6001 to 6999. Starting n at 1 and
            // ending at 999 keeps an id inside its owner's block of a thousand.
            i.Set(Param::ViewId, Value(int32_t(owner * 1000 + n)));
            p.Send(Req(OpCode::Instantiate, std::move(i)));
        }
    }
    // Objects are accepted up to the client's collection limit and each one after that is refused
    // once. A limit of 5000, for example, would give 5994 - 5000 = 994 refusals.
    const int expected = 6 * 999 - int(ClientDecodeLimits().maxCollectionCount);
    int refused = 0;
    for (int round = 0; round < 500 && refused < expected; ++round) {
        // The responses lists keep earlier answers, so the count starts again each round; adding
        // to the old total would count the same refusal twice.
        refused = 0;
        for (auto& p : peers) {
            p->Pump(2);
            for (const auto& r : p->responses) refused += r.code == ErrorCode::TooLarge ? 1 : 0;
        }
    }
    EXPECT_EQ(refused, expected);
    auto& joiner = Lobby("joiner");
    joiner.client.JoinRoom("crowded");
    ASSERT_TRUE(PumpUntil([&] { return joiner.client.InRoom(); }));
    // The joiner ends up with exactly as many objects as its decoder takes in one collection, so
    // the limit itself is still allowed.
    EXPECT_EQ(R(joiner).objectViews.size(), size_t(ClientDecodeLimits().maxCollectionCount));
}

class RoomSizeTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override { return {"--max-players", "3"}; }
};

TEST_F(RoomSizeTest, ARoomWithoutAMaximumHasTheServersMaximum) {
    InRoom("a", "open");  // maxPlayers 0
    InRoom("b", "open");
    InRoom("c", "open");
    auto& d = Lobby("d");
    d.client.JoinRoom("open");
    ASSERT_TRUE(PumpUntil([&] { return d.rec.Has("joinFailed"); }));
    EXPECT_EQ(d.rec.lastError, ErrorCode::RoomFull);
    // Random matching must respect the same maximum: the only room is full with three players, so
    // the search finds nothing.
    auto& e = Lobby("e");
    e.client.JoinRandomRoom();
    ASSERT_TRUE(PumpUntil([&] { return e.rec.Has("randomFailed"); }));
}

class SharedCounterTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override { return {"--shared-counter-step", "2"}; }
};

TEST_F(SharedCounterTest, AMemberRaisesTheCountOnlyInTheRoomsTypeAndByASmallStep) {
    auto& host = InRoom("host", "tasks");
    host.client.SetRoomProperties(Table{{"TaskProgress", Value(int32_t(0))}});
    auto& member = InRoom("member", "tasks");
    ASSERT_TRUE(PumpUntil([&] { return R(member).customProperties.Contains(std::string("TaskProgress")); }));
    struct Case {
        Value next;
        const char* why;
    };
    // The counter holds an int32 0, and the expected old value sent with each case is that same 0.
    // The refusal can thus only come from the new value: too large a step, another integer type
    // (twice), or no rise at all.
    const Case refused[] = {
        {Value(int32_t(1000000)), "at most 2"},
        {Value(int64_t(1)), "holds a int"},
        {Value(uint8_t(1)), "holds a int"},
        {Value(int32_t(0)), "only rises"},
    };
    for (const auto& c : refused) {
        member.rec.log.clear();
        member.client.SetRoomProperties(Table{{"TaskProgress", c.next}},
                                        Table{{"TaskProgress", Value(int32_t(0))}});
        ASSERT_TRUE(PumpUntil([&] { return member.rec.Has("opFailed"); })) << c.next.ToString();
        EXPECT_NE(member.rec.lastMessage.find(c.why), std::string::npos) << member.rec.lastMessage;
    }
    // Going from 0 to 2 uses the whole permitted step of 2, so this is the largest raise that
    // still passes. The host's copy proves that the change was relayed.
    member.client.SetRoomProperties(Table{{"TaskProgress", Value(int32_t(2))}},
                                    Table{{"TaskProgress", Value(int32_t(0))}});
    ASSERT_TRUE(PumpUntil([&] {
        const Value* v = R(host).customProperties.Find(std::string("TaskProgress"));
        return v && *v == Value(int32_t(2));
    }));
}

TEST_F(SharedCounterTest, DroppedSendsAreLogged) {
    // Nothing the server sends is dropped without a line saying so.
    server.Stop();
    // The fixture's server is replaced by one with other limits before any client is added. The
    // lambda gives Start a named string for its error while the call stays one assertion.
    ASSERT_TRUE([&] {
        std::string error;
        return server.Start(Binary(), {"--max-message-bytes", "4096", "--max-send-bytes", "3000"},
                            error);
    }());
    auto& a = InRoom("a", "talk");
    InRoom("b", "talk");
    // 3500 characters fit the 4096-byte message limit but exceed the 3000-byte send limit. The
    // server therefore takes the call in and drops it only when relaying it to b.
    a.client.Rpc(1001, "Say", RpcTarget::Others, {Value(std::string(3500, 'z'))});
    EXPECT_TRUE(PumpUntil([&] { return server.Log().find("send dropped") != std::string::npos; }));
}

}  // namespace
