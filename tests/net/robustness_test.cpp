// Hostile and broken peers: raw ENet connections that send what the client
// library never would. The server drops the message or the peer, logs why,
// and keeps serving everyone else.
#include <enet/enet.h>

#include "engine/core/log.h"
#include "net_fixture.h"
#include "raw_peer.h"

using namespace net;
using nettest::NetTest;
using nettest::RawPeer;

namespace {

// Uses the version that NetTest::Lobby connects with by default, so raw peers and ordinary clients
// log in alike.
Bytes Authenticate(const std::string& user) {
    Request r;
    r.op = OpCode::Authenticate;
    r.params.Set(Param::AppVersion, Value("test"));
    r.params.Set(Param::UserId, Value(user));
    return Encode(r);
}

class RobustnessTest : public NetTest {
protected:
    // Replaces the base SetUp instead of calling it, so only one server is started, already with
    // the tight limits that the tests below exceed.
    void SetUp() override {
        ServerConfig cfg = FastConfig();
        cfg.limits.messagesPerSecond = 50;
        cfg.limits.messageBurst = 40;
        cfg.limits.maxMessageBytes = 2048;
        StartServer(cfg);
    }
};

// The wrong version goes out with the connection attempt itself, so the refusal needs no request
// and the test does not wait to be connected first.
TEST_F(RobustnessTest, WrongProtocolVersionIsRefused) {
    RawPeer p(m_server->RegionPort(0), 0x1234);
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::ProtocolMismatch));
}

TEST_F(RobustnessTest, MalformedMessagesDropThePeerButNotTheServer) {
    auto& bystander = InRoom("bystander", "safe");
    RawPeer p(m_server->RegionPort(0));
    ASSERT_TRUE(p.WaitConnected());
    std::vector<Bytes> garbage = {{}, {1}, {1, 12, 5, 0xFF}, {3, 1, 0}, {1, 12, 1, 10, 8, 200, 'x'}};
    // Sent without waiting in between. The server may close the link after an early one, in which
    // case Send frees the packets that ENet no longer accepts.
    for (const auto& g : garbage) p.Send(g);
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::Malformed));
    // Everyone else carries on.
    bystander.client.SetRoomProperties(Table{{"still", Value(true)}});
    ASSERT_TRUE(PumpUntil([&] { return !bystander.rec.roomProps.empty(); }));
}

TEST_F(RobustnessTest, OversizedMessageDropsThePeer) {
    RawPeer p(m_server->RegionPort(0));
    ASSERT_TRUE(p.WaitConnected());
    Request r;
    r.op = OpCode::SetNickname;
    // A well-formed request whose 4000 characters alone exceed the 2048-byte limit, so size is the
    // only ground for the drop.
    r.params.Set(Param::Nickname, Value(std::string(4000, 'x')));
    p.Send(Encode(r));
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::MessageTooLarge));
}

TEST_F(RobustnessTest, FloodingDropsThePeer) {
    RawPeer p(m_server->RegionPort(0));
    ASSERT_TRUE(p.WaitConnected());
    Request ping;
    ping.op = OpCode::Ping;
    // 200 at once is far beyond the burst of 40. Each ping is small and valid, so only their
    // number can cause the drop.
    for (int i = 0; i < 200; ++i) p.Send(Encode(ping));
    ASSERT_TRUE(p.WaitDisconnected());
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::RateLimited));
}

TEST_F(RobustnessTest, UnauthenticatedAndForgedRequestsAreRefused) {
    // An ordinary client in the same room, there to witness whether a forged call or stream gets
    // through.
    auto& member = InRoom("member", "forge");
    RawPeer p(m_server->RegionPort(0));
    ASSERT_TRUE(p.WaitConnected());
    Request join;
    join.op = OpCode::JoinRoom;
    join.params.Set(Param::RoomName, Value("forge"));
    p.Send(Encode(join));
    p.Pump(100);
    // A refusal leaves the peer connected, and the same connection goes on to log in below.
    ASSERT_EQ(p.responses.size(), 1u);
    EXPECT_EQ(p.responses[0].code, ErrorCode::NotAuthenticated);

    p.Send(Authenticate("forger"));
    // The same request as before, so the login alone accounts for the different answer.
    p.Send(Encode(join));
    p.Pump(100);
    // Three in all: the refused join, the answer to the login and the answer to the second join.
    ASSERT_EQ(p.responses.size(), 3u);
    EXPECT_TRUE(p.responses[2].Ok()) << p.responses[2].message;
    // A call that names its own sender is refused and never relayed.
    Request rpc;
    rpc.op = OpCode::Rpc;
    rpc.params.Set(Param::ViewId, Value(1001));
    rpc.params.Set(Param::Method, Value("YouKilled"));
    rpc.params.Set(Param::Target, Value(uint8_t(RpcTarget::All)));
    rpc.params.Set(Param::Sender, Value(1));
    p.Send(Encode(rpc));
    p.Pump(100);
    EXPECT_EQ(p.responses.back().code, ErrorCode::InvalidRequest);
    // A stream on the reliable channel is refused too.
    Request stream;
    stream.op = OpCode::Stream;
    stream.params.Set(Param::ViewId, Value(1001));
    stream.params.Set(Param::Data, Value(Bytes{1, 2}));
    p.Send(Encode(stream));
    p.Pump(100);
    EXPECT_EQ(p.responses.back().code, ErrorCode::InvalidRequest);
    // Gives a wrongly relayed message time to reach the member; without it the lists could be
    // empty just because nothing had been serviced.
    PumpFor(50);
    EXPECT_TRUE(member.rec.rpcs.empty());
    EXPECT_TRUE(member.rec.streams.empty());
}

TEST_F(NetTest, ServerShutdownIsReportedToClients) {
    auto& a = InRoom("a", "bye");
    // Stopped while the client is still in a room, so the client has to learn of it through its
    // own callbacks.
    m_server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("disconnected"); }));
    EXPECT_EQ(a.rec.cause, DisconnectCause::ServerShutdown);
    EXPECT_FALSE(a.client.InRoom());
}

}  // namespace

namespace {

TEST_F(NetTest, SilentConnectionsAreDroppedWhenTheyNeverAuthenticate) {
    // SetUp has already started a server with the usual limits, so it is replaced. The port is
    // read only after the restart, because a new server may get another one.
    m_server->Stop();
    ServerConfig cfg = FastConfig();
    cfg.limits.authenticateWithinMs = 200;
    StartServer(cfg);
    RawPeer p(m_server->RegionPort(0));
    // Connecting alone succeeds; the 200 ms limit is on logging in, which this peer never does.
    ASSERT_TRUE(p.WaitConnected());
    ASSERT_TRUE(p.WaitDisconnected(3000));
    EXPECT_EQ(p.reason, uint32_t(DisconnectReason::AuthenticationTimeout));
}

}  // namespace
