// Browser peers: a native WebSocket client (the browser's framing, over
// websocketpp) and an ENet client in the same room of the real server.

#include <deque>

#include "net/protocol/codes.h"
#include "net/protocol/websocket_framing.h"
#include "net/websocket/ws_io.h"
#include "net_fixture.h"

using namespace net;
using nettest::NetTest;

namespace {

// Speaks what the browser's transport speaks, from a native process.
class NativeWebSocketTransport final : public Transport {
public:
    // A nonzero override is sent in the hello instead of the client's connect data; zero means no
    // override.
    explicit NativeWebSocketTransport(uint32_t helloOverride = 0)
        : m_helloOverride(helloOverride) {}
    // Drops an earlier socket first. The return value does not mean connected: that is reported by
    // a later Poll, once the socket has opened and the hello is sent.
    bool Connect(const std::string& host, uint16_t port, uint32_t connectData, int) override {
        Reset();
        m_ws = std::make_unique<wsio::Client>();
        m_connectData = m_helloOverride ? m_helloOverride : connectData;
        return m_ws->Connect(ws::Url(host, port, false), nullptr);
    }
    // The last parameter, unused here, makes no difference on a WebSocket, which runs over TCP and
    // delivers everything in order. Without a socket the call does nothing.
    void Send(uint8_t channel, const Bytes& bytes, bool) override {
        if (m_ws) m_ws->Send(ws::Frame(channel, bytes));
    }
    // Moves all waiting socket events into the queue, then hands out one, so the caller repeats
    // until it gets false. Queued events are still delivered after the socket is gone.
    bool Poll(TransportEvent& out) override {
        if (m_ws) {
            std::vector<wsio::Event> evs;
            m_ws->Poll(evs);
            for (auto& e : evs) Take(e);
        }
        if (m_events.empty()) return false;
        out = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }
    void Flush() override {}
    // Closes without a goodbye or a Disconnected event; the caller knows that it asked for this.
    void Disconnect(uint32_t) override { Reset(); }
    void Reset() override {
        if (m_ws) m_ws->Close();
        m_ws.reset();
        m_connected = false;
    }
    bool IsConnected() const override { return m_connected; }
    int RoundTripMs() const override { return 0; }
    uint32_t lastReason = 0;

private:
    // Turns one socket event into at most one transport event. It uses m_ws unchecked, as Poll
    // calls it only while there is a socket.
    void Take(wsio::Event& e) {
        switch (e.kind) {
            case wsio::Event::Kind::Open:
                // The hello has to be the first frame, so it goes out before Connected is queued
                // and the client can send anything of its own.
                m_ws->Send(ws::Hello(m_connectData));
                m_connected = true;
                m_events.push_back({TransportEvent::Kind::Connected, 0, 0, {}});
                break;
            case wsio::Event::Kind::Close:
                // A connection that fails before it opens is reported too, as the queue is then
                // empty. If it never opened and events are still waiting, none is added.
                if (m_connected || m_events.empty())
                    m_events.push_back({TransportEvent::Kind::Disconnected, m_reason, 0, {}});
                m_connected = false;
                break;
            case wsio::Event::Kind::Message: {
                ws::Parsed p;
                // A frame that does not parse is dropped and the connection goes on.
                if (!ws::Parse(e.data.data(), e.data.size(), p)) break;
                if (p.goodbye) {
                    // Only remembered here; the Close that follows puts the reason into the
                    // Disconnected event.
                    m_reason = p.reason;
                    break;
                }
                m_events.push_back(
                    {TransportEvent::Kind::Received, 0, p.channel, std::move(p.payload)});
                break;
            }
        }
    }
    std::unique_ptr<wsio::Client> m_ws;
    std::deque<TransportEvent> m_events;
    uint32_t m_connectData = 0, m_helloOverride = 0, m_reason = 0;
    bool m_connected = false;
};

// Passed as a factory to Add and Lobby, so each client owns a transport of its own.
std::unique_ptr<Transport> WebSocketTransport() {
    return std::make_unique<NativeWebSocketTransport>();
}

}  // namespace

TEST_F(NetTest, BrowserAndDesktopPeersShareARoom) {
    auto& desk = InRoom("desk", "mixed");
    auto& web = Lobby("web", "test", WebSocketTransport);
    // The desktop peer has already made the room, so this joins it, and the desktop peer remains
    // master.
    web.client.JoinOrCreateRoom("mixed", {});
    ASSERT_TRUE(PumpUntil([&] { return web.client.InRoom(); }));
    ASSERT_TRUE(PumpUntil([&] { return R(desk).players.size() == 2; }));
    EXPECT_EQ(R(web).players.size(), 2u);
    EXPECT_EQ(R(web).masterClientId, desk.client.LocalActor());

    // Messages both ways, stamped with the true sender; streams too.
    web.client.Rpc(2001, "Moved", RpcTarget::Others, {Value(3)});
    // No objects stand behind these view ids; the recorders just store each call, and the test
    // reads its method and sender.
    desk.client.Rpc(1001, "Seen", RpcTarget::Others, {Value("web")});
    ASSERT_TRUE(PumpUntil([&] { return !desk.rec.rpcs.empty() && !web.rec.rpcs.empty(); }));
    EXPECT_EQ(desk.rec.rpcs[0].method, "Moved");
    EXPECT_EQ(desk.rec.rpcs[0].sender, web.client.LocalActor());
    EXPECT_EQ(web.rec.rpcs[0].method, "Seen");
    EXPECT_EQ(web.rec.rpcs[0].sender, desk.client.LocalActor());

    // The server's rules hold for the browser peer: it may not change another's properties.
    web.client.SetPlayerProperties(desk.client.LocalActor(), Table{{"MyStatus", Value(false)}});
    // The refusal comes back to the peer that asked, as a failed operation and not as a
    // disconnect.
    ASSERT_TRUE(PumpUntil([&] { return web.rec.Has("opFailed"); }));
    EXPECT_EQ(web.rec.lastError, ErrorCode::NotAllowed);

    // Leaving is seen by the desktop peer.
    web.client.LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return R(desk).players.size() == 1; }));
}

TEST_F(NetTest, WebSocketWithAnotherProtocolVersionIsRefused) {
    // 0x1234 replaces the connect data in the hello, so the socket opens normally and the refusal
    // comes from the server's check of that value.
    auto& web = Add("old", [] { return std::make_unique<NativeWebSocketTransport>(0x1234); });
    web.client.ConnectUsingSettings(m_server->Settings("test"));
    ASSERT_TRUE(PumpUntil([&] { return web.rec.Has("disconnected"); }));
    EXPECT_NE(web.client.State(), ClientState::ConnectedToMaster);
}

class WebSocketAddressLimitTest : public NetTest {
protected:
    // Does not call the base SetUp, so the server started here, with its limit of three, is the
    // one the test talks to.
    void SetUp() override {
        net::ServerConfig cfg = FastConfig();
        cfg.limits.maxPeersPerAddress = 3;
        StartServer(std::move(cfg));
    }
};

TEST_F(WebSocketAddressLimitTest, BrowserAndDesktopConnectionsShareTheLimitOfTheirAddress) {
    // Returns once the attempt has ended either way and leaves the verdict to the caller. The
    // written return type matters: without it the lambda would return a copy of the client.
    auto connect = [&](const std::string& user, bool web) -> nettest::TestClient& {
        auto& c = web ? Add(user, WebSocketTransport) : Add(user);
        c.client.ConnectUsingSettings(m_server->Settings("test"));
        PumpUntil([&] {
            return c.client.State() == ClientState::ConnectedToMaster || c.rec.Has("disconnected");
        });
        return c;
    };
    // Two desktop peers and one browser fill the region's three slots for 127.0.0.1.
    EXPECT_EQ(connect("desk1", false).client.State(), ClientState::ConnectedToMaster);
    EXPECT_EQ(connect("desk2", false).client.State(), ClientState::ConnectedToMaster);
    auto& web1 = connect("web1", true);
    EXPECT_EQ(web1.client.State(), ClientState::ConnectedToMaster);
    // A fourth connection is refused whichever link it uses.
    for (bool web : {true, false}) {
        // Neither attempt gets a slot, so the three stay taken and the second pass meets the same
        // full server.
        auto& extra = connect(web ? "web-extra" : "desk-extra", web);
        EXPECT_TRUE(extra.rec.Has("disconnected")) << (web ? "browser" : "desktop");
        EXPECT_EQ(extra.rec.cause, DisconnectCause::DisconnectByServer);
    }
    // A browser that leaves gives its slot back.
    web1.client.Disconnect();  // this test transport closes the socket at once
    // The server has to notice the closed socket before the slot is free, so time passes before
    // the next attempt.
    PumpFor(300);
    EXPECT_EQ(connect("web2", true).client.State(), ClientState::ConnectedToMaster);
}
