// Peers that try to exhaust the real room-server: memory through buffered
// calls and readers that never read, CPU before and after login, and
// connection slots and rooms held for ever. The server drops the offender,
// says why, and keeps serving everyone else.
#include "raw_peer.h"
#include "server_binary.h"

using namespace net;
using nettest::BinaryServerTest;
using nettest::RawPeer;

namespace {

using nettest::AuthenticateAs;
using nettest::JoinOrCreate;
using nettest::Req;

Bytes BigRpc(RpcTarget target, size_t bytes) { return nettest::RpcFrame(target, Value(Bytes(bytes, 7))); }

bool HasCode(const RawPeer& p, ErrorCode code) {
    for (const auto& r : p.responses)
        if (r.code == code) return true;
    return false;
}

class MemoryTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override {
        return {"--rate", "100000", "--burst", "100000", "--byte-rate", "1000000000", "--byte-burst",
                "1000000000", "--max-buffered-bytes", "6000000", "--max-buffered-bytes-per-player",
                "3000000", "--max-queued-bytes", QueueLimit()};
    }
    /// Far above what the watching test client ever has in flight.
    virtual std::string QueueLimit() const { return "40000000"; }
    /// A member that fills the room's buffer with 15 KB calls until refused.
    void FillBuffer(RawPeer& filler, int calls) {
        for (int i = 0; i < calls; ++i) filler.Send(BigRpc(RpcTarget::AllBuffered, 15000));
        for (int i = 0; i < 100 && !HasCode(filler, ErrorCode::BufferFull); ++i) filler.Pump(10);
    }
};

// Small limits keep the relayed volume low enough for a loaded test machine.
class BufferLimitTest : public MemoryTest {
protected:
    std::vector<std::string> Args() const override {
        return {"--rate", "100000", "--burst", "100000", "--byte-rate", "1000000000", "--byte-burst",
                "1000000000", "--max-buffered-bytes", "1500000", "--max-buffered-bytes-per-player",
                "750000", "--max-queued-bytes", QueueLimit()};
    }
};

TEST_F(BufferLimitTest, BufferedBytesAreLimitedPerPlayerAndPerRoomAndTheSenderIsTold) {
    auto& watcher = InRoom("watcher", "full");
    RawPeer a(server.RegionPort()), b(server.RegionPort());
    for (RawPeer* p : {&a, &b}) {
        ASSERT_TRUE(p->WaitConnected());
        p->Send(AuthenticateAs(p == &a ? "a" : "b"));
        p->Send(JoinOrCreate("full"));
        p->Pump(50);
    }
    FillBuffer(a, 60);  // 900 KB: over one player's share
    ASSERT_TRUE(HasCode(a, ErrorCode::BufferFull));
    for (const auto& r : a.responses)
        if (r.code == ErrorCode::BufferFull) {
            EXPECT_NE(r.message.find("one player keeps at most"), std::string::npos) << r.message;
        }
    FillBuffer(b, 60);
    ASSERT_TRUE(HasCode(b, ErrorCode::BufferFull));
    // Refused from the buffer, never from the room: the members heard every call.
    EXPECT_TRUE(PumpUntil([&] { return watcher.rec.rpcs.size() == 120u; }, 20000))
        << watcher.rec.rpcs.size();
    EXPECT_TRUE(server.WaitForLog("relayed unbuffered"));
}

class SlowReaderTest : public MemoryTest {
protected:
    std::string QueueLimit() const override { return "6000000"; }
};

TEST_F(SlowReaderTest, JoinersShareOneCopyOfTheBufferAndASlowReaderIsDropped) {
    RawPeer filler(server.RegionPort());
    ASSERT_TRUE(filler.WaitConnected());
    filler.Send(AuthenticateAs("filler"));
    filler.Send(JoinOrCreate("heavy"));
    filler.Pump(50);
    FillBuffer(filler, 190);  // 2.85 MB kept for joiners
    filler.Pump(300);
    long before = server.RssKb();
    // Four joiners that never read: each gets the whole buffer queued.
    std::vector<std::unique_ptr<RawPeer>> joiners;
    for (int i = 0; i < 4; ++i) {
        joiners.push_back(std::make_unique<RawPeer>(server.RegionPort()));
        ASSERT_TRUE(joiners.back()->WaitConnected());
        joiners.back()->Send(AuthenticateAs(fmt::format("reader{}", i)));
        joiners.back()->Send(JoinOrCreate("heavy"));
        joiners.back()->Pump(30);  // then never again
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long grown = server.RssKb() - before;
    // Copies would take 4 x 2.85 MB; shared, only ENet's bookkeeping remains.
    EXPECT_LT(grown, 6000) << "server grew by " << grown << " KiB";
    // The room keeps talking: unread calls pile up until the readers are dropped.
    auto& bystander = InRoom("bystander", "elsewhere");
    for (int i = 0; i < 500 && !server.WaitForLog("the reader is too slow", 0); ++i) {
        filler.Send(BigRpc(RpcTarget::Others, 15000));
        filler.Pump(2);
    }
    EXPECT_TRUE(server.WaitForLog("the reader is too slow")) << server.Log().substr(0, 3000);
    bystander.client.SetRoomProperties(Table{{"alive", Value(true)}});
    EXPECT_TRUE(PumpUntil([&] { return !bystander.rec.roomProps.empty(); }));
}

class LoginBudgetTest : public BinaryServerTest {};

TEST_F(LoginBudgetTest, BeforeLoginNothingIsAnsweredAndAFloodIsDropped) {
    RawPeer p(server.RegionPort());
    ASSERT_TRUE(p.WaitConnected());
    Params ping;
    ping.Set(Param::Timestamp, Value(int64_t(1)));
    p.Send(Req(OpCode::Ping, ping));
    p.Pump(100);
    ASSERT_FALSE(p.responses.empty());
    EXPECT_EQ(p.responses[0].code, ErrorCode::NotAuthenticated);
    for (int i = 0; i < 10; ++i) p.Send(Req(OpCode::Ping, ping));
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::RateLimited));
    EXPECT_TRUE(server.WaitForLog("before authenticating"));
}

TEST_F(LoginBudgetTest, AfterLoginBytesPerSecondAreBudgeted) {
    RawPeer p(server.RegionPort());
    ASSERT_TRUE(p.WaitConnected());
    p.Send(AuthenticateAs("heavy"));
    p.Send(JoinOrCreate("r"));
    p.Pump(50);
    // Well under the message rate, far over the byte rate.
    for (int i = 0; i < 40; ++i) p.Send(BigRpc(RpcTarget::Others, 15000));
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::RateLimited));
    EXPECT_TRUE(server.WaitForLog("bytes per second"));
}

class SlotsTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override {
        return {"--max-peers", "12", "--max-peers-per-address", "4", "--idle-timeout-ms", "2500",
                "--room-creates-per-minute", "5"};
    }
};

TEST_F(SlotsTest, OneAddressCannotHoldEverySlotAndSilentPeersAreDropped) {
    // Idle logged-in peers from one address: only four get in.
    std::vector<std::unique_ptr<RawPeer>> squatters;
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        squatters.push_back(std::make_unique<RawPeer>(server.RegionPort(), kProtocolVersion, "127.0.0.2"));
        RawPeer& s = *squatters.back();
        if (s.WaitConnected()) s.Send(AuthenticateAs(fmt::format("squat{}", i)));
    }
    for (auto& s : squatters) {
        s->Pump(20);
        if (s->disconnected && s->reason == uint32_t(DisconnectReason::TooManyFromAddress)) ++refused;
    }
    EXPECT_EQ(refused, 6);
    // A real player from elsewhere still gets in, and stays while it pings.
    auto& player = Lobby("player");
    EXPECT_TRUE(player.client.InLobby());
    // The squatters say nothing: past the idle time-out they are gone.
    // Longer than the client's ping interval (2 s), so the player is never idle.
    int dropped = 0;
    for (int i = 0; i < 3000 && dropped < 4; ++i) {
        dropped = 0;
        for (auto& s : squatters) {
            s->Pump(0);
            if (s->disconnected && s->reason == uint32_t(DisconnectReason::Idle)) ++dropped;
        }
        for (auto& c : clients) c->client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(dropped, 4);
    PumpFor(300);
    EXPECT_TRUE(player.client.InLobby()) << "a pinging client is not idle";
}

TEST_F(SlotsTest, RoomCreationIsLimitedPerConnectionAndRoomsCannotAskToLiveForADay) {
    RawPeer p(server.RegionPort());
    ASSERT_TRUE(p.WaitConnected());
    p.Send(AuthenticateAs("maker"));
    RoomOptions day;
    day.emptyRoomTtlMs = 24 * 3600 * 1000;
    Params c;
    c.Set(Param::RoomName, Value("forever"));
    c.Set(Param::Options, Value(day.ToTable()));
    p.Send(Req(OpCode::CreateRoom, c));
    for (int i = 0; i < 8; ++i) {
        Params n;
        n.Set(Param::RoomName, Value(fmt::format("r{}", i)));
        p.Send(Req(OpCode::CreateRoom, n));
        Params l;
        l.Set(Param::BecomeInactive, Value(false));
        p.Send(Req(OpCode::LeaveRoom, l));
    }
    for (int i = 0; i < 50 && p.responses.size() < 18; ++i) p.Pump(10);
    int created = 0, limited = 0;
    for (const auto& r : p.responses) {
        if (r.op != OpCode::CreateRoom) continue;
        if (r.Ok()) ++created;
        if (r.code == ErrorCode::InvalidRequest) {
            EXPECT_NE(r.message.find("room option 5"), std::string::npos) << r.message;
        }
        if (r.code == ErrorCode::ServerFull) {
            ++limited;
            EXPECT_NE(r.message.find("per minute"), std::string::npos) << r.message;
        }
    }
    EXPECT_EQ(created, 5);
    EXPECT_EQ(limited, 3);
}

}  // namespace
