// Dropping out and coming back: a cut link makes the peer inactive, its seat,
// properties and objects wait for the room's player TTL, ReconnectAndRejoin
// returns to them; past the TTL the seat and the objects are gone everywhere.
// Timeouts and TTLs are shortened so each test takes a few seconds.
#include <chrono>

#include "net/client/conditioned_transport.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using Clock = std::chrono::steady_clock;
using net::Value;

class ReconnectTest : public ViewTest {
protected:
    // Gives the server and the clients the same timeout. Call it before adding clients, since
    // stopping the server disconnects those it has.
    void Restart(int peerTimeoutMs) {
        m_server->Stop();
        auto cfg = Config();
        cfg.peerTimeoutMs = peerTimeoutMs;
        StartServer(cfg);
        clientTimeoutMs = peerTimeoutMs;
    }
    // The seat and the empty room get the same lifetime, so a room that everyone has dropped out
    // of is not set to go before its seats do.
    static net::RoomOptions Ttl(int ms) {
        net::RoomOptions o;
        o.playerTtlMs = ms;
        o.emptyRoomTtlMs = ms;
        return o;
    }
    /// The reconnection routine of a dropped client: ReconnectAndRejoin every
    /// 300 ms, ReconnectToMaster when that is refused, until `done` or `maxMs`.
    bool RetryUntil(ViewClient& c, const std::function<bool()>& done, int maxMs) {
        // Due at once, so the first pass already makes an attempt.
        auto next = Clock::now();
        return StepUntil(
            [&] {
                // Asked before each attempt, so no further reconnect is started once the goal is
                // reached. Since it runs on each step, done may also change things, such as
                // lifting a cut.
                if (done()) return true;
                if (Clock::now() >= next) {
                    next = Clock::now() + std::chrono::milliseconds(300);
                    if (!c.client().ReconnectAndRejoin()) c.client().ReconnectToMaster();
                }
                return false;
            },
            maxMs);
    }
    // Null means either that this client is in no room or that the seat is gone. Reading it as
    // gone is right only for a client that is still in the room.
    static const net::Player* PlayerOf(ViewClient& c, int actor) {
        const net::Room* r = c.client().CurrentRoom();
        return r ? r->GetPlayer(actor) : nullptr;
    }
};

// The times are chosen to fit together. The link is cut at 0 s, the 1 s timeout makes the seat
// inactive at about 1 s, the cut is lifted at 5 s, and the 10 s TTL would end the seat at about 11
// s. The return therefore falls between inactive and expired.
TEST_F(ReconnectTest, AClientCutForFiveSecondsRejoinsItsSeatWithPropertiesAndObjects) {
    Restart(1000);
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "rejoin", Ttl(10000));
    Join(b, "rejoin", Ttl(10000));
    // Read before the cut, to compare with the actor number after the return.
    const int seat = b.client().LocalActor();
    b.client().SetLocalPlayerProperties({{"color", Value(int32_t(3))}});
    engine::GameObject* obj = b.views->Instantiate("Probe", {1, 0, 1});
    const int id = obj->GetComponent<net::NetworkView>()->ViewId();
    b.views->Find(id)->Rpc("MakeMe", net::RpcTarget::AllBuffered, {Value(int32_t(4))});
    // Once the other client has both the object and the call, the server must have handled both,
    // so the cut cannot lose them.
    ASSERT_TRUE(StepUntil([&] { return a.ProbeOf(id) && !a.ProbeOf(id)->calls.empty(); }));

    b.client().SetNetworkConditions({.cut = true});
    const auto cutAt = Clock::now();
    // The two ends time out independently, so wait for both: the server has to mark the seat
    // inactive and the client has to give up its link.
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = PlayerOf(a, seat);
        return p && p->isInactive && b.client().State() == net::ClientState::Disconnected;
    })) << "a sees "
        << (PlayerOf(a, seat) ? (PlayerOf(a, seat)->isInactive ? "inactive" : "active") : "gone")
        << ", b is " << net::ToString(b.client().State());
    EXPECT_EQ(b.client().LastDisconnectCause(), net::DisconnectCause::Timeout);
    ASSERT_NE(a.views->Find(id), nullptr) << "an inactive player's objects stay";
    EXPECT_TRUE(a.views->Find(id)->IsOwnerInactive());
    EXPECT_NE(b.views->Find(id), nullptr) << "the dropped client keeps its copies for the rejoin";

    // Keep trying through the cut, as the game does; lift it after 5 s.
    bool lifted = false;
    // The wait starts about 1 s into the cut. Some 4 s of the 9 s go by until the cut is lifted,
    // and the rest is left for the rejoin.
    ASSERT_TRUE(RetryUntil(
        b,
        [&] {
            // The condition runs on each step, so the flag makes sure the cut is lifted only once.
            // Asking for it in the result too means that only a return over the restored link
            // counts.
            if (!lifted && Clock::now() - cutAt >= std::chrono::seconds(5)) {
                b.client().SetNetworkConditions({});
                lifted = true;
            }
            return lifted && b.client().InRoom();
        },
        9000));
    EXPECT_EQ(b.client().LocalActor(), seat);
    const Value* color = b.client().LocalPlayer()->customProperties.Find("color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, Value(int32_t(3)));
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = PlayerOf(a, seat);
        return p && !p->isInactive;
    }));
    // Compares pointers, not just ids: what the game held before the drop must still point at the
    // live object.
    ASSERT_EQ(b.views->Find(id), obj->GetComponent<net::NetworkView>()) << "the same object, kept";
    EXPECT_TRUE(b.views->Find(id)->IsMine());
    // Leaves time for the replayed call to arrive, and for a surplus one to show up. The expected
    // 2 are the original call and one replay, both on the same kept probe.
    StepFor(100);
    EXPECT_EQ(b.ProbeOf(id)->calls.size(), 2u) << "buffered calls run again on a rejoin";

    // Its stream drives the other copies again.
    obj->transform().SetPosition({3, 0, 2});
    b.ProbeOf(id)->state = 77;
    ASSERT_TRUE(StepUntil([&] {
        return a.ProbeOf(id)->state == 77 &&
               glm::length(a.views->Find(id)->transform().position() - glm::vec3(3, 0, 2)) < 0.02f;
    }));
}

// With a 600 ms timeout and a 1500 ms TTL, the seat turns inactive about 0.6 s after the cut and
// expires about 2.1 s after it. The checks follow that order: first the inactive phase, then the
// expiry.
TEST_F(ReconnectTest, PastTheTtlTheSeatAndItsObjectsAreGoneAndTheMasterRoleSkipsInactiveActors) {
    Restart(600);
    auto& a = Add("a");
    auto& b = Add("b");
    auto& c = Add("c");
    // The order of joining matters: the first one in becomes master, and the second has the lowest
    // actor number left once the first is inactive.
    for (auto* cl : {&a, &b, &c}) Join(*cl, "expire", Ttl(1500));
    const int seat = a.client().LocalActor();
    ASSERT_TRUE(a.client().IsMasterClient());
    // Two objects from the same client with different fates: this one belongs to its seat, the
    // next one to the room.
    int mine = a.views->Instantiate("Probe")->GetComponent<net::NetworkView>()->ViewId();
    int bot = a.views->InstantiateRoomObject("Probe")->GetComponent<net::NetworkView>()->ViewId();
    // Without this wait, the later check that the object is gone could pass because its copy never
    // existed.
    ASSERT_TRUE(StepUntil(
        [&] { return b.views->Find(mine) && c.views->Find(mine) && c.views->Find(bot); }));

    a.client().SetNetworkConditions({.cut = true});
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = PlayerOf(c, seat);
        return p && p->isInactive;
    }));
    EXPECT_EQ(c.client().CurrentRoom()->masterClientId, b.client().LocalActor())
        << "the role goes to the lowest active actor";
    EXPECT_TRUE(b.views->Find(bot)->IsMine()) << "the new master drives the room objects";

    ASSERT_TRUE(StepUntil([&] { return !PlayerOf(b, seat) && !PlayerOf(c, seat); }));
    ASSERT_TRUE(StepUntil([&] { return !b.views->Find(mine) && !c.views->Find(mine); }))
        << "an expired seat's objects disappear everywhere";
    EXPECT_NE(c.views->Find(bot), nullptr) << "room objects outlive their creator";

    a.client().SetNetworkConditions({});
    bool refused = false;
    ASSERT_TRUE(RetryUntil(
        a,
        [&] {
            // Latched, because the retries go on and may move the client out of this state again;
            // seeing it once is enough.
            refused = refused || a.client().State() == net::ClientState::ConnectedToMaster;
            return refused;
        },
        5000));
    // Lets anything still under way settle, so that the two checks below do not run too early.
    StepFor(100);
    EXPECT_FALSE(a.client().InRoom());
    EXPECT_EQ(a.views->InstantiatedCount(), 0u)
        << "copies kept for the rejoin go when it is refused";

    // The fallback on its own: back to the master server after a disconnect.
    a.client().Disconnect();
    // The reconnect below has to start from a finished disconnect, not from one still in progress.
    ASSERT_TRUE(StepUntil([&] { return a.client().State() == net::ClientState::Disconnected; }));
    ASSERT_TRUE(a.client().ReconnectToMaster());
    ASSERT_TRUE(
        StepUntil([&] { return a.client().State() == net::ClientState::ConnectedToMaster; }));
}

TEST_F(ReconnectTest, ARejoinBeforeTheServerNoticedTheDropTakesTheSeatOverAndKeepsTheObjects) {
    Restart(2000);
    // Set after Restart, which would overwrite it with 2000, and before the clients are added.
    clientTimeoutMs = 500;  // the client gives up on the link long before the server does
    auto& a = Add("a");
    auto& b = Add("b");
    Join(a, "early", Ttl(10000));
    Join(b, "early", Ttl(10000));
    const int seat = b.client().LocalActor();
    engine::GameObject* obj = b.views->Instantiate("Probe");
    const int id = obj->GetComponent<net::NetworkView>()->ViewId();
    ASSERT_TRUE(StepUntil([&] { return a.views->Find(id) != nullptr; }));
    b.client().SetNetworkConditions({.cut = true});
    ASSERT_TRUE(StepUntil([&] { return b.client().State() == net::ClientState::Disconnected; }));
    // Lifted as soon as the client has given up at about 0.5 s, while the server would need until
    // about 2 s to time out the old link. The retries therefore meet a seat that still counts as
    // active.
    b.client().SetNetworkConditions({});
    // The seat token proves the seat is this client's: the server drops the
    // old link it still holds instead of refusing the return.
    ASSERT_TRUE(RetryUntil(b, [&] { return b.client().InRoom(); }, 6000));
    EXPECT_EQ(b.client().LocalActor(), seat);
    // Exactly 2: a return that opened a second seat beside the old one would give 3.
    EXPECT_EQ(a.client().CurrentRoom()->ActiveCount(), 2);
    EXPECT_EQ(b.views->Find(id), obj->GetComponent<net::NetworkView>())
        << "the kept copy survived the refusals";
}

// --- the conditioned transport on a fake link ------------------------------------------

struct FakeLink final : net::Transport {
    std::vector<std::pair<uint8_t, net::Bytes>> sent;
    std::deque<net::TransportEvent> incoming;
    // Reset and Abandon both clear connected; only abandoned tells which one was used.
    bool connected = true, abandoned = false;
    bool Connect(const std::string&, uint16_t, uint32_t, int) override { return true; }
    // The reliable flag is not kept, so the test tells the two kinds of traffic apart by channel.
    void Send(uint8_t ch, const net::Bytes& b, bool) override { sent.emplace_back(ch, b); }
    bool Poll(net::TransportEvent& out) override {
        if (incoming.empty()) return false;
        out = incoming.front();
        incoming.pop_front();
        return true;
    }
    void Flush() override {}
    void Disconnect(uint32_t) override {}
    void Reset() override { connected = false; }
    void Abandon() override {
        abandoned = true;
        connected = false;
    }
    bool IsConnected() const override { return connected; }
    int RoundTripMs() const override { return 1; }
};

TEST(ConditionedTransport, DropsDelaysAndReordersOnlyWhatTheRealLinkWould) {
    const uint64_t seed = 99;
    // Shared with the transport, so the test can switch to a cut later without building a new one.
    auto conditions = std::make_shared<net::NetworkConditions>(net::NetworkConditions{
        .lossPercent = 50, .delayMs = 30, .jitterMs = 20, .reorderPercent = 30, .seed = seed});
    auto link = std::make_unique<FakeLink>();
    // Taken before the move. Only ownership passes to the transport, so the reference stays valid
    // as long as t lives.
    FakeLink& fake = *link;
    net::ConditionedTransport t(std::move(link), conditions);
    // The last argument is the 500 ms timeout that the cut at the end waits out.
    t.Connect("127.0.0.1", 1, 0, 500);
    // The counter is the payload, so the first byte of what comes through shows both loss and
    // order; 200 still fits in a byte.
    for (uint8_t i = 0; i < 200; ++i) {
        t.Send(net::kChannelStream, {i}, false);
        t.Send(net::kChannelReliable, {i}, true);
    }
    t.Flush();
    EXPECT_TRUE(fake.sent.empty()) << "nothing leaves before its delay";
    // 150 ms is well beyond the 50 ms that delay and jitter add up to, so nothing should still be
    // held back.
    for (auto until = Clock::now() + std::chrono::milliseconds(150); Clock::now() < until;) {
        t.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<int> reliable, unreliable;
    for (auto& [ch, b] : fake.sent)
        (ch == net::kChannelReliable ? reliable : unreliable).push_back(b[0]);
    ASSERT_EQ(reliable.size(), 200u) << "reliable traffic is never dropped (seed " << seed << ")";
    EXPECT_TRUE(std::is_sorted(reliable.begin(), reliable.end())) << "and keeps its order";
    // Half of 200 is 100. The bounds lie 40 to either side, more than five standard deviations
    // (about 7 each), so another seed should pass as well.
    EXPECT_GT(unreliable.size(), 60u);
    EXPECT_LT(unreliable.size(), 140u);
    EXPECT_FALSE(std::is_sorted(unreliable.begin(), unreliable.end()))
        << "unreliable traffic is reordered";

    // Incoming traffic gets the same treatment.
    for (uint8_t i = 0; i < 50; ++i)
        fake.incoming.push_back(
            {net::TransportEvent::Kind::Received, 0, net::kChannelReliable, {i}});
    net::TransportEvent ev;
    EXPECT_FALSE(t.Poll(ev));
    std::vector<int> got;
    // The deadline keeps a lost message from hanging the loop; the count below then fails instead.
    auto end = Clock::now() + std::chrono::milliseconds(300);
    while (got.size() < 50 && Clock::now() < end)
        if (t.Poll(ev)) got.push_back(ev.bytes[0]);
    ASSERT_EQ(got.size(), 50u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));

    // A cut passes nothing and times the link out after its timeout, silently.
    *conditions = net::NetworkConditions{.cut = true};
    // Cleared so that the last check sees only what was sent during the cut.
    fake.sent.clear();
    t.Send(net::kChannelStream, {1}, false);
    fake.incoming.push_back({net::TransportEvent::Kind::Received, 0, net::kChannelReliable, {1}});
    EXPECT_FALSE(t.Poll(ev));
    // Slightly longer than the 500 ms given to Connect, so the next Poll has to report the
    // timeout.
    std::this_thread::sleep_for(std::chrono::milliseconds(520));
    ASSERT_TRUE(t.Poll(ev));
    EXPECT_EQ(ev.kind, net::TransportEvent::Kind::Disconnected);
    EXPECT_TRUE(fake.abandoned);
    EXPECT_TRUE(fake.sent.empty());
}

}  // namespace
}  // namespace viewtest
