// The lobby's room-list deltas: the codec on its own, a client handed a bad
// one, and a lobby member that arrives between a change and its delta.
#include <deque>

#include "engine/core/log.h"
#include "net/protocol/codec.h"
#include "net/protocol/codes.h"
#include "net/protocol/message.h"
#include "net/protocol/room_list_delta.h"
#include "net_fixture.h"

using namespace net;
using nettest::NetTest;

namespace {

// Builds a lobby entry as the codec sees it, a table keyed by the integer values of RoomEntryKey.
// The name and Removed are the same in each entry, so two entries differ just in what the
// arguments say, and a diff between them can be counted by hand.
Table Entry(bool open, int max, int count, Table props, bool visible = true) {
    auto k = [](RoomEntryKey key) { return TableKey(int32_t(key)); };
    Table t;
    t.Set(k(RoomEntryKey::Name), Value("Room 123456"));
    t.Set(k(RoomEntryKey::Removed), Value(false));
    t.Set(k(RoomEntryKey::Open), Value(open));
    t.Set(k(RoomEntryKey::Visible), Value(visible));
    t.Set(k(RoomEntryKey::MaxPlayers), Value(int32_t(max)));
    t.Set(k(RoomEntryKey::PlayerCount), Value(int32_t(count)));
    t.Set(k(RoomEntryKey::Properties), Value(std::move(props)));
    return t;
}

// The custom properties a room publishes to the lobby. With the default pass, two calls differ in
// ImposterCount alone, which gives the diff exactly one changed key inside the nested table.
Table Published(int imp, const char* pass = "123456") {
    return Table{{"ImposterCount", Value(int32_t(imp))}, {"Passward", Value(pass)}, {"30mode", Value(false)}};
}

// Takes encoded values rather than RoomListDelta structs, so that a malformed delta can be framed
// in the same way as a good one.
Bytes DeltaFrame(std::vector<Value> deltas) {
    EventMessage ev;
    ev.code = EventCode::RoomListDelta;
    ev.params.Set(Param::RoomDeltas, Value(std::move(deltas)));
    return Encode(ev);
}

// Each case takes the whole path: diff against base, encode, frame, decode the frame, decode the
// delta, then apply it by hand to the old properties.
TEST(RoomListDelta, CarriesOnlyWhatChangedThroughAClientFrame) {
    const Table base = Entry(true, 10, 3, Published(2));
    struct Case {
        const char* what;
        Table after;
        // Leaves out the room name and the field bits, which each delta carries as well.
        size_t values;  ///< fields the delta must carry
    };
    // An added key travels with the set properties, while the key missing from `fewer` must travel
    // as a removed name. Either way it is one field.
    Table extra = Published(2);
    extra.Set("OnlineBots", Value(true));
    Table fewer{{"ImposterCount", Value(int32_t(2))}, {"30mode", Value(false)}};
    const std::vector<Case> cases = {
        {"player count", Entry(true, 10, 4, Published(2)), 1},
        {"closed", Entry(false, 10, 3, Published(2)), 1},
        {"maximum and count", Entry(true, 9, 9, Published(2)), 2},
        {"one published key", Entry(true, 10, 3, Published(3)), 1},
        {"a key added", Entry(true, 10, 3, extra), 1},
        {"a key removed", Entry(true, 10, 3, fewer), 1},
        {"everything", Entry(false, 30, 29, Table{{"OnlineBots", Value(true)}}, false), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomListDelta d = DiffRoomEntries(base, c.after);
        EXPECT_EQ(d.name, "Room 123456");
        const Value encoded = EncodeRoomListDelta(d);
        // The name and the field bits take two items and each changed field one more. "maximum and
        // count" gives 4 items. "everything" gives 8, its six fields being open, visible, maximum,
        // count, properties set and properties removed.
        ASSERT_EQ(encoded.Get<std::vector<Value>>()->size(), 2 + c.values);
        const Bytes frame = DeltaFrame({encoded});
        // Far below the whole entry the lobby used to resend for every change.
        if (c.values == 1) {
            EXPECT_LT(frame.size(), EncodedSize(Value(c.after)) / 2) << frame.size();
        }
        // Decoding under the client's limits shows that a frame the encoder accepts also gets past
        // the receiving side.
        auto f = DecodeFrame(frame, ClientDecodeLimits());
        ASSERT_TRUE(f) << f.error();
        ASSERT_EQ(f->event.code, EventCode::RoomListDelta);
        const auto* list = f->event.params.Get<std::vector<Value>>(Param::RoomDeltas);
        ASSERT_NE(list, nullptr);
        auto back = DecodeRoomListDelta(list->at(0));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, d);
        // Applied to the old entry's fields, the delta gives the new one's.
        Table props = *base.Find(int32_t(RoomEntryKey::Properties))->Get<Table>();
        // Setting before erasing is a free choice here, since the decoder refuses a delta that
        // names one key in both lists.
        for (const auto& [k, v] : back->properties) props.Set(k, v);
        for (const std::string& k : back->removedProperties) props.Erase(k);
        EXPECT_EQ(props, *c.after.Find(int32_t(RoomEntryKey::Properties))->Get<Table>());
        // An entry compared with itself must give an empty delta, or an unchanged room would count
        // as changed.
        EXPECT_TRUE(DiffRoomEntries(c.after, c.after).Empty());
    }
}

// Each value should fail for the stated reason, so the test looks for that reason in the error
// text. A refusal on other grounds fails the case.
TEST(RoomListDelta, RefusesEveryMalformedForm) {
    auto v = [](std::vector<Value> items) { return Value(std::move(items)); };
    // The second item is a bit set: 1 is open, 4 the maximum, 8 the player count, 16 properties
    // set, 32 names removed. 48 is therefore 16 + 32, two fields with two values. The number of
    // values after it must match the number of bits set.
    const std::vector<std::pair<Value, const char*>> cases = {
        {Value(int32_t(3)), "not an array"},
        {v({Value("r")}), "no name and field bits"},
        {v({Value(""), Value(uint8_t(0))}), "no room name"},
        {v({Value(int32_t(1)), Value(uint8_t(0))}), "no room name"},
        {v({Value("r"), Value(int32_t(1)), Value(true)}), "not a byte"},
        {v({Value("r"), Value(uint8_t(64))}), "unknown field bits 64"},
        {v({Value("r"), Value(uint8_t(1))}), "0 values for 1 fields"},
        {v({Value("r"), Value(uint8_t(0)), Value(true)}), "1 values for 0 fields"},
        {v({Value("r"), Value(uint8_t(1)), Value(int32_t(1))}), "open is not a bool"},
        {v({Value("r"), Value(uint8_t(8)), Value("3")}), "player count is not an int"},
        {v({Value("r"), Value(uint8_t(4)), Value(int32_t(-1))}), "negative maximum"},
        {v({Value("r"), Value(uint8_t(16)), Value(Table{})}), "empty properties"},
        {v({Value("r"), Value(uint8_t(32)), Value(std::vector<int32_t>{1})}), "not strings"},
        {v({Value("r"), Value(uint8_t(48)), Value(Table{{"k", Value(true)}}),
            Value(std::vector<std::string>{"k"})}),
         "both set and removed"},
    };
    for (const auto& [value, why] : cases) {
        auto d = DecodeRoomListDelta(value);
        ASSERT_FALSE(d) << why;
        EXPECT_NE(d.error().find(why), std::string::npos) << d.error();
    }
}

// The real link, plus frames the test hands the client as if the server had sent them.
class InjectingTransport final : public Transport {
public:
    explicit InjectingTransport(std::deque<Bytes>& inject) : m_inner(MakeDefaultTransport()), m_inject(inject) {}
    bool Connect(const std::string& h, uint16_t p, uint32_t d, int t) override { return m_inner->Connect(h, p, d, t); }
    void Send(uint8_t c, const Bytes& b, bool r) override { m_inner->Send(c, b, r); }
    // Injected frames come out one per call and ahead of real traffic, but only while the inner
    // link is up. Frames queued earlier wait for the connection.
    bool Poll(TransportEvent& out) override {
        if (!m_inject.empty() && m_inner->IsConnected()) {
            out = TransportEvent{TransportEvent::Kind::Received, 0, kChannelReliable, m_inject.front()};
            m_inject.pop_front();
            return true;
        }
        return m_inner->Poll(out);
    }
    void Flush() override { m_inner->Flush(); }
    void Disconnect(uint32_t d) override { m_inner->Disconnect(d); }
    void Reset() override { m_inner->Reset(); }
    bool IsConnected() const override { return m_inner->IsConnected(); }
    int RoundTripMs() const override { return m_inner->RoundTripMs(); }

private:
    std::unique_ptr<Transport> m_inner;
    std::deque<Bytes>& m_inject;
};

// Three bad messages reach a watcher that already lists r1. Each must be logged and change
// nothing, and then real deltas must still apply.
TEST_F(NetTest, AMalformedDeltaIsRefusedWholeAndTheListKeepsWorking) {
    std::deque<Bytes> inject;
    auto& watcher = Lobby("watcher", "test", [&] { return std::make_unique<InjectingTransport>(inject); });
    auto& host = Lobby("host");
    RoomOptions o;
    o.maxPlayers = 10;
    // Publishing the key to the lobby is what lets the watcher see the property change at the end
    // of the test.
    o.customRoomPropertiesForLobby = {"ImposterCount"};
    host.client.CreateRoom("r1", o, Table{{"ImposterCount", Value(int32_t(2))}});
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().count("r1") == 1; }));
    // Taken once r1 is listed, so a later report would mean that a refused message had got through
    // to the callbacks.
    const size_t reports = watcher.rec.roomLists.size();

    engine::log::LogCapture log;
    // Valid on its own, but sent in front of a bad entry in the same message. A client that
    // applied entries while reading them would show 7 players.
    RoomListDelta good;
    good.name = "r1";
    good.playerCount = 7;
    RoomListDelta unknown;
    unknown.name = "nowhere";
    unknown.playerCount = 1;
    const Value bad(std::vector<Value>{Value("r1"), Value(uint8_t(8))});  // a count promised, none sent
    inject.push_back(DeltaFrame({EncodeRoomListDelta(good), bad}));
    inject.push_back(DeltaFrame({EncodeRoomListDelta(unknown)}));
    // The event code is right but the RoomDeltas parameter is missing altogether.
    EventMessage empty;
    empty.code = EventCode::RoomListDelta;
    inject.push_back(Encode(empty));
    PumpUntil([&] { return inject.empty(); });
    // The queue is empty as soon as the last frame is taken, so some more pumping lets its effects
    // show before the checks.
    PumpFor(50);
    EXPECT_TRUE(log.Contains("room-list update refused, entry 1: room-list delta: 0 values for 1 fields",
                             engine::log::Level::Error));
    EXPECT_TRUE(log.Contains("delta for 'nowhere'", engine::log::Level::Warn));
    EXPECT_TRUE(log.Contains("without its entries", engine::log::Level::Error));
    EXPECT_EQ(watcher.client.RoomList().at("r1").playerCount, 1) << "nothing of the bad message applied";
    EXPECT_EQ(watcher.rec.roomLists.size(), reports);
    EXPECT_TRUE(watcher.client.InLobby());

    // The server's next delta still lands.
    Lobby("guest").client.JoinRoom("r1");
    ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().at("r1").playerCount == 2; }));
    host.client.SetRoomProperties(Table{{"ImposterCount", Value(int32_t(3))}});
    ASSERT_TRUE(PumpUntil([&] {
        // The find result is tested before it is read, since this lambda runs again and again
        // until the value arrives.
        const Value* v = watcher.client.RoomList().at("r1").customProperties.Find("ImposterCount");
        return v && *v == Value(int32_t(3));
    }));
}

// The trap is a value that goes 1, 2, 1 within one delta period. Compared with what was last sent,
// nothing changed, yet the late member may have been given 2 on arrival and would keep it if no
// delta followed.
TEST_F(NetTest, AMemberWhoArrivesBetweenAChangeAndItsDeltaEndsUpRight) {
    // Long enough between deltas that the change, the arrival and the change back fall in one.
    ServerConfig cfg = FastConfig();
    cfg.lobbyUpdateMs = 600;
    StartServer(cfg);
    auto& host = Lobby("host");
    RoomOptions o;
    o.customRoomPropertiesForLobby = {"ImposterCount"};
    host.client.CreateRoom("r1", o, Table{{"ImposterCount", Value(int32_t(1))}});
    // Connected but not yet in the lobby, so the test can choose the moment of its arrival.
    auto& late = Add("late");
    late.client.ConnectUsingSettings(Settings("test"));
    ASSERT_TRUE(PumpUntil([&] { return late.client.State() == ClientState::ConnectedToMaster && host.client.InRoom(); }));
    // Listed once (a delta tick passed), then changed and changed back around the arrival.
    PumpFor(700);
    host.client.SetRoomProperties(Table{{"ImposterCount", Value(int32_t(2))}});
    PumpFor(10);
    late.client.JoinLobby();
    ASSERT_TRUE(PumpUntil([&] { return late.client.InLobby() && late.client.RoomList().count("r1") == 1; }));
    host.client.SetRoomProperties(Table{{"ImposterCount", Value(int32_t(1))}});
    // More than two periods of 600 ms, so a delta tick falls inside the wait wherever the period
    // began.
    PumpFor(1300);
    const Value* v = late.client.RoomList().at("r1").customProperties.Find("ImposterCount");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, Value(int32_t(1)));
}

}  // namespace
