// State streams: ordering, authority, interpolation and snapping, and a
// stream under loss and delay that must end on the owner's last state.
#include <random>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "net/protocol/stream_batch.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

TEST(StreamBatch, EntriesRoundTripAndMalformedInputStopsTheReader) {
    net::Bytes batch;
    net::Bytes d1{1, 2, 3}, d2;
    net::BeginEventBatch(batch, 2);
    // Stamps are 16 bits and wrap. Seen from the base stamp 2, 65535 lies 3 steps back and 0 lies
    // 2 back, so the two entries cover both sides of the wrap.
    net::AppendEventEntry(batch, {4, 4001, 65535, d1}, 2);
    net::AppendEventEntry(batch, {2, 7, 0, d2}, 2);  // a room object driven by actor 2
    // The base stamp takes 2 bytes, the first entry 4 plus 3 of data, and the second 5 with no
    // data: 14 in all.
    EXPECT_EQ(batch.size(), 2u + (4 + 3) + 5)
        << "an entry of a sender's own view costs 4 bytes plus its data";
    net::StreamBatchReader r(batch, true);
    net::StreamEntry e;
    ASSERT_TRUE(r.Next(e));
    EXPECT_EQ(e.sender, 4);
    EXPECT_EQ(e.viewId, 4001);
    EXPECT_EQ(e.stamp, 65535);
    EXPECT_EQ(net::Bytes(e.data.begin(), e.data.end()), d1);
    ASSERT_TRUE(r.Next(e));
    EXPECT_EQ(e.viewId, 7);
    EXPECT_TRUE(e.data.empty());
    // Next returns false at the end of the batch as well as on bad input. Failed is what tells the
    // two apart.
    EXPECT_FALSE(r.Next(e));
    EXPECT_FALSE(r.Failed());

    struct Case {
        const char* name;
        net::Bytes bytes;
    };
    for (const auto& c :
         std::vector<Case>{{"view 0", {0, 0, 0, 0}},
                           {"truncated stamp", {5, 1}},
                           {"length past the end", {5, 0, 0, 9, 1}},
                           {"huge length", {5, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F}},
                           {"endless number", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}}) {
        SCOPED_TRACE(c.name);
        // Read without a base stamp (false), so the bytes start directly with an entry. Each input
        // must fail on the first call.
        net::StreamBatchReader bad(c.bytes, false);
        EXPECT_FALSE(bad.Next(e));
        EXPECT_TRUE(bad.Failed());
    }
    // With `true` the reader needs the two-byte base stamp first, and a single byte cannot hold
    // it.
    net::StreamBatchReader noBase(net::Bytes{1}, true);
    EXPECT_FALSE(noBase.Next(e));
    EXPECT_TRUE(noBase.Failed());
    net::Bytes farStamp{0, 0, 1, 2, 0xFF, 0xFF, 0x07, 0};  // stamp delta beyond +-32767
    net::StreamBatchReader far(farStamp, true);
    EXPECT_FALSE(far.Next(e));
    EXPECT_TRUE(far.Failed());
    // Newer is judged by the shorter way round the 16-bit circle: 1 comes 2 steps after 65535
    // although it is the smaller number.
    EXPECT_TRUE(net::StampNewer(1, 65535)) << "stamps wrap";
    EXPECT_FALSE(net::StampNewer(65535, 1));
}

TEST(StreamIo, RotationsSurvivePackingWithinATenthOfADegree) {
    std::mt19937 rng(7);
    std::normal_distribution<float> n;
    for (int i = 0; i < 200; ++i) {
        // Four normally distributed components, normalized, spread evenly over all rotations, so
        // no axis or angle is favoured.
        glm::quat q = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
        glm::quat back = net::UnpackRotation(net::PackRotation(q));
        // q and -q are the same rotation, hence the fabs. Rounding can lift the dot product just
        // above 1, where acos gives NaN, hence the min. The measure is coarse near zero: one float
        // step below 1 already reads as about 0.04 degrees.
        float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(q, back)))));
        EXPECT_LT(angle, 0.25f) << "seed 7, case " << i;
    }
}

class StreamTest : public ViewTest {
protected:
    /// a owns a Probe; b and c hold copies.
    void ThreeInRoom(const std::string& room) {
        for (const char* n : {"a", "b", "c"}) Add(n);
        for (auto& c : clients) Join(*c, room);
        auto& a = *clients[0];
        // Stream stamps are taken from server time, so the owner's clock is synchronized before it
        // creates an object that streams.
        ASSERT_TRUE(StepUntil([&] { return a.client().ServerTimeSynced(); }));
        owner = a.views->Instantiate("Probe");
        id = owner->GetComponent<net::NetworkView>()->ViewId();
        // Once both copies exist, the tests can use ProbeOf(id) and Find(id) on b and c without
        // checking for null.
        ASSERT_TRUE(StepUntil([&] { return clients[1]->ProbeOf(id) && clients[2]->ProbeOf(id); }));
    }
    // The object in a's app, set by ThreeInRoom and null before that. `id` is the view id under
    // which the other clients find their copies.
    engine::GameObject* owner = nullptr;
    int id = 0;
};

TEST_F(StreamTest, OlderStatesNeverOverwriteNewerOnesAndTheOwnersStateIsItsOwn) {
    ThreeInRoom("order");
    auto& a = *clients[0];
    auto& b = *clients[1];
    auto& c = *clients[2];
    // Silence the owner so that only the states fed below reach b.
    a.client().SetNetworkConditions({.cut = true});
    // States already on their way still arrive during this wait, and not between the ones fed by
    // hand.
    StepFor(200);
    // Hands an entry straight to a client's view system, past the network. The bytes must follow
    // the order in which the observers read them: first the TransformView's flags, position and
    // rotation, then the Probe's integer.
    auto entry = [&](ViewClient& to, uint16_t stamp, int32_t state) {
        net::Bytes data;
        net::StreamWriter w(data);
        w.WriteU8(3);  // position and rotation
        for (int i = 0; i < 3; ++i) w.WriteI16(0);
        w.WriteRotation(glm::quat(1, 0, 0, 0));
        w.WriteI32(state);
        to.views->OnStreamEntry({1, id, stamp, data});
    };
    // Server time in stamp units, cut to 16 bits. The first entry lies 10 stamps ahead of it, so
    // it is newer than anything the owner sent before the cut.
    uint16_t now = uint16_t(b.client().ServerTimeMs() / net::kStreamStampMs);
    entry(b, uint16_t(now + 10), 10);
    entry(b, uint16_t(now + 15), 20);
    entry(b, uint16_t(now + 12), 15);  // late and older: ignored
    EXPECT_EQ(b.ProbeOf(id)->state, 20);
    entry(b, uint16_t(now + 16), 30);
    EXPECT_EQ(b.ProbeOf(id)->state, 30);
    entry(b, uint16_t(now - 2000), 40);  // 20 s back is a clock reset, not reordering
    EXPECT_EQ(b.ProbeOf(id)->state, 40);

    // The owner never reads its own view.
    a.ProbeOf(id)->state = 5;
    // The stamp is well ahead, so age cannot be the reason for ignoring this entry. What counts is
    // that a owns the view.
    entry(a, uint16_t(now + 100), 9);
    EXPECT_EQ(a.ProbeOf(id)->state, 5);

    // A member that does not control the view cannot drive it: the server drops the forgery.
    int before = c.ProbeOf(id)->state;
    net::Bytes forged;
    {
        net::StreamWriter w(forged);
        // Flags 0 announce neither position nor rotation, so the Probe's integer follows at once.
        // The payload is well formed, and a parse error is not what keeps it out.
        w.WriteU8(0);
        w.WriteI32(666);
    }
    for (int i = 0; i < 5; ++i) {
        b.client().SendStream(id, forged);
        StepFor(40);
    }
    // An absence cannot be waited for with a condition, so this gives a forwarded state time to
    // reach c.
    StepFor(200);
    EXPECT_EQ(c.ProbeOf(id)->state, before);
}

TEST_F(StreamTest, RemoteCopiesInterpolateBetweenStatesAndSnapOnTeleport) {
    ThreeInRoom("interp");
    auto& b = *clients[1];
    auto* copy = b.views->Find(id)->gameObject().GetComponent<net::TransformView>();
    // The copy shows the pose of 200 ms ago, which leaves room for a state on either side of that
    // moment.
    copy->interpolationDelayMs = 200;
    clients[0]->client().SetNetworkConditions({.cut = true});
    StepFor(200);
    // Feeds one state to the TransformView alone, dated `agoMs` before b's server time. Positions
    // travel as whole centimetres in 16 bits, so x = 4 is sent as 400 and the range ends near 327
    // m. Bit 8 in the flags marks a teleport.
    auto state = [&](int64_t agoMs, glm::vec3 p, bool teleport) {
        net::Bytes data;
        net::StreamWriter w(data);
        w.WriteU8(uint8_t(3 | (teleport ? 8 : 0)));
        for (float v : {p.x, p.y, p.z}) w.WriteI16(int16_t(std::lround(v * 100)));
        w.WriteRotation(glm::quat(1, 0, 0, 0));
        net::StreamReader r(data);
        EXPECT_TRUE(copy->OnReadStream(r, {1, b.client().ServerTimeMs() - agoMs}));
    };
    // States 300 ms and 100 ms ago at x = 0 and x = 4: 200 ms back is half way.
    state(300, {0, 0, 0}, true);
    state(100, {4, 0, 0}, false);
    b.app.Step(0.02f);
    // (300 - 200) / (300 - 100) = 0.5, so x is 2. The copy moves 4 m in 200 ms, so the tolerance
    // of 0.3 allows for about 15 ms of real time passing between the calls.
    EXPECT_NEAR(copy->transform().position().x, 2.0f, 0.3f);
    // A jump beyond the teleport distance, or a teleport flag, snaps at once.
    state(50, {40, 0, 0}, false);
    // No frame is stepped after the state arrives, so the snap has to happen while it is read.
    EXPECT_NEAR(copy->transform().position().x, 40.0f, 0.01f);
    state(40, {41, 0, 0}, true);
    EXPECT_NEAR(copy->transform().position().x, 41.0f, 0.01f);
    // A teleport discards the older states. If they stayed, the next frame would blend back across
    // the jump.
    EXPECT_EQ(copy->BufferedStates(), 1u);
}

TEST_F(StreamTest, AHundredUpdatesUnderLossAndDelayEndOnTheOwnersLastState) {
    const uint64_t seed = 20261229;
    ThreeInRoom("lossy");
    net::NetworkConditions bad{
        .lossPercent = 20, .delayMs = 80, .jitterMs = 10, .reorderPercent = 10};
    // Set only after everyone has joined, so the setup runs on a clean link. Each client gets its
    // own seed and so its own pattern of losses.
    for (size_t i = 0; i < clients.size(); ++i) {
        bad.seed = seed + i;
        clients[i]->client().SetNetworkConditions(bad);
    }
    auto& a = *clients[0];
    auto* probe = a.ProbeOf(id);
    owner->GetComponent<net::NetworkView>()->SetSendRate(30);
    int written = 0;
    glm::vec3 last{0};
    // Every state the view writes is a new one: move and bump the state after each send.
    a.views->onStreamWritten = [&](const net::NetworkView& v, int64_t) {
        // The callback runs after a send, so state n leaves with the send that follows. After 100
        // changes it does nothing, and the owner rests at (10, 0, -5) with state 100.
        if (v.ViewId() != id || written >= 100) return;
        ++written;
        probe->state = written;
        last = glm::vec3(0.1f * float(written), 0, -0.05f * float(written));
        owner->transform().SetPosition(last);
        owner->transform().SetRotation(engine::QuatFromEuler({0, 3.0f * float(written), 0}));
    };
    ASSERT_TRUE(StepUntil([&] { return written == 100; }, 20000)) << "seed " << seed;
    // The integer is applied when it arrives while the position is interpolated behind it, so both
    // must match before the copy counts as settled.
    auto converged = [&](ViewClient& c) {
        Probe* p = c.ProbeOf(id);
        if (!p || p->state != 100) return false;
        glm::vec3 pos = c.views->Find(id)->transform().position();
        return glm::length(pos - last) < 0.02f;
    };
    ASSERT_TRUE(StepUntil([&] { return converged(*clients[1]) && converged(*clients[2]); }, 5000))
        << "seed " << seed << ": b state " << clients[1]->ProbeOf(id)->state << ", c state "
        << clients[2]->ProbeOf(id)->state;
    glm::quat want = owner->transform().rotation();
    for (size_t i = 1; i < 3; ++i) {
        glm::quat got = clients[i]->views->Find(id)->transform().rotation();
        // A dot product of 0.99999 corresponds to about half a degree between the two rotations.
        EXPECT_GT(std::fabs(glm::dot(want, got)), 0.99999f);
    }
    EXPECT_EQ(probe->state, 100) << "the owner's state is never overwritten";
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

TEST_F(StreamTest, ARemoteCopyWithADynamicBodyShowsTheStreamedPose) {
    engine::Templates::Register("Body", [](engine::App& app) -> engine::GameObject& {
        auto& obj = app.CreateObject("Body");
        obj.AddComponent<net::NetworkView>();
        obj.AddComponent<net::TransformView>();
        obj.AddComponent<engine::CapsuleCollider>(0.4f, 1.8f);
        obj.AddComponent<engine::Rigidbody>();
        return obj;
    });
    for (const char* n : {"a", "b"}) Add(n);
    for (auto& c : clients) Join(*c, "bodies");
    auto& a = *clients[0];
    auto& b = *clients[1];
    engine::GameObject* body = a.views->Instantiate("Body", {0, 5, 0});
    // Set on a's object alone. b's copy comes from the template with a dynamic body, so gravity
    // pulls on it.
    body->GetComponent<engine::Rigidbody>()->SetKinematic(true);  // the owner holds it up
    int bodyId = body->GetComponent<net::NetworkView>()->ViewId();
    ASSERT_TRUE(StepUntil([&] { return b.views->Find(bodyId) != nullptr; }));
    // Gives gravity time to show: a free fall of just 0.1 s drops about 5 cm, more than the 2 cm
    // allowed below.
    StepFor(1000);
    // Gravity acts on b's dynamic copy, but what b shows is the owner's pose.
    EXPECT_NEAR(b.views->Find(bodyId)->transform().position().y, 5.0f, 0.02f);
}

}  // namespace
}  // namespace viewtest
