// Fuzzes the room-service decoders: frames (requests, responses, events) and
// single values, including a registered custom type. Anything that decodes
// must encode back to bytes that decode to the same thing, and whatever the
// server accepts and hands on (relayed calls, stored properties inside join
// answers and room lists) must decode on a client.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>
#include <algorithm>

#include "net/protocol/codec.h"
#include "net/protocol/custom_types.h"
#include "net/protocol/message.h"
#include "net/protocol/room_list_delta.h"
#include "net/protocol/stream_batch.h"

namespace {

struct Record {
    int32_t v[4];
};

bool Registered() {
    net::CustomTypes::Register<Record>(
        10,
        [](const Record& r) {
            net::Bytes out;
            net::Writer w(out);
            for (int32_t x : r.v) w.U32(uint32_t(x));
            return out;
        },
        [](std::span<const uint8_t> b) -> std::optional<Record> {
            if (b.size() != 16) return std::nullopt;
            net::Reader r(b);
            Record rec{};
            for (auto& x : rec.v) {
                uint32_t u = 0;
                r.U32(u);
                x = int32_t(u);
            }
            return rec;
        });
    return true;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

// The room-server process registers no custom types and lowers two limits.
net::DecodeLimits ServerLimits() {
    net::DecodeLimits l;
    l.maxTableEntries = 128;
    l.maxStringBytes = 16 * 1024;
    l.checkCustomTypes = false;
    return l;
}

bool ClientDecodes(const net::Bytes& frame) { return net::DecodeFrame(frame, net::ClientDecodeLimits()).ok(); }

// What the server sends on about a request it accepted.
void CheckServerRoundTrip(const net::Request& req) {
    // A relayed call keeps the request's parameters and adds the sender.
    net::EventMessage relay;
    relay.code = net::EventCode::Rpc;
    relay.params = req.params;
    relay.params.Set(net::Param::Sender, net::Value(int32_t(7)));
    Check(ClientDecodes(net::Encode(relay)));
    const net::Table* props = req.params.Get<net::Table>(net::Param::Properties);
    if (!props) return;
    // Stored values, each as the server's stored-value check lets it through,
    // inside the deepest frames that carry them.
    net::Table stored;
    for (const auto& [k, v] : *props) {
        std::string why;
        if (net::FitsStoredLimits(v, net::ClientDecodeLimits(), why)) stored.Set(k, v);
    }
    net::Table actor{{int32_t(net::ActorKey::Number), net::Value(int32_t(1))},
                     {int32_t(net::ActorKey::Properties), net::Value(stored)}};
    net::Response join;
    join.op = net::OpCode::JoinRoom;
    join.params.Set(net::Param::Actors, net::Value(std::vector<net::Value>{net::Value(actor)}));
    join.params.Set(net::Param::Properties, net::Value(stored));
    Check(ClientDecodes(net::Encode(join)));
    net::Table entry{{int32_t(net::RoomEntryKey::Name), net::Value("r")},
                     {int32_t(net::RoomEntryKey::Properties), net::Value(stored)}};
    net::EventMessage list;
    list.code = net::EventCode::RoomList;
    list.params.Set(net::Param::RoomList, net::Value(std::vector<net::Value>{net::Value(entry)}));
    Check(ClientDecodes(net::Encode(list)));
    if (stored.Empty()) return;
    net::RoomListDelta delta;
    delta.name = "r";
    delta.properties = stored;
    net::EventMessage deltas;
    deltas.code = net::EventCode::RoomListDelta;
    deltas.params.Set(net::Param::RoomDeltas,
                      net::Value(std::vector<net::Value>{net::EncodeRoomListDelta(delta)}));
    Check(ClientDecodes(net::Encode(deltas)));
}

// A room-list delta that decodes encodes back to the same delta.
void CheckRoomListDeltas(const net::EventMessage& e) {
    if (e.code != net::EventCode::RoomListDelta) return;
    const auto* list = e.params.Get<std::vector<net::Value>>(net::Param::RoomDeltas);
    if (!list) return;
    for (const net::Value& v : *list) {
        auto d = net::DecodeRoomListDelta(v);
        if (!d) continue;
        auto back = net::DecodeRoomListDelta(net::EncodeRoomListDelta(*d));
        Check(back.ok() && net::EncodeRoomListDelta(*back) == net::EncodeRoomListDelta(*d));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = Registered();
    (void)registered;
    std::span<const uint8_t> in(data, size);

    if (auto s = net::DecodeFrame(in, ServerLimits()); s && s->kind == net::FrameKind::Request)
        CheckServerRoundTrip(s->request);

    if (auto f = net::DecodeFrame(in)) {
        if (f->kind == net::FrameKind::Event) CheckRoomListDeltas(f->event);
        net::Bytes again;
        switch (f->kind) {
            case net::FrameKind::Request: again = net::Encode(f->request); break;
            case net::FrameKind::Response: again = net::Encode(f->response); break;
            case net::FrameKind::Event: again = net::Encode(f->event); break;
        }
        auto g = net::DecodeFrame(again);
        Check(g.ok());
        Check(net::Encode(g->request) == net::Encode(f->request));
        Check(net::Encode(g->response) == net::Encode(f->response));
        Check(net::Encode(g->event) == net::Encode(f->event));
    }

    // State-stream batches, both forms: the entries read must write back to
    // bytes that read as the same entries.
    for (bool eventForm : {false, true}) {
        net::StreamBatchReader r(in, eventForm);
        if (r.Failed()) continue;
        uint16_t base = size >= 2 ? uint16_t(data[0] | (data[1] << 8)) : 0;
        net::Bytes again;
        if (eventForm) net::BeginEventBatch(again, base);
        std::vector<net::StreamEntry> first;
        net::StreamEntry e;
        while (r.Next(e)) {
            Check(e.viewId > 0 && e.data.size() <= net::kMaxStreamEntryBytes);
            first.push_back(e);
            if (eventForm)
                net::AppendEventEntry(again, e, base);
            else
                net::AppendStreamEntry(again, e);
        }
        net::StreamBatchReader back(again, eventForm);
        for (const auto& f : first) {
            Check(back.Next(e));
            Check(e.sender == f.sender && e.viewId == f.viewId && e.stamp == f.stamp &&
                  std::equal(e.data.begin(), e.data.end(), f.data.begin(), f.data.end()));
        }
        Check(!back.Next(e) && !back.Failed());
    }

    net::DecodeLimits tight;
    tight.maxDepth = 4;
    tight.maxTableEntries = 8;
    tight.maxCollectionCount = 16;
    tight.maxStringBytes = 64;
    for (const auto& lim : {net::DecodeLimits{}, tight}) {
        if (auto v = net::DecodeValue(in, lim)) {
            auto bytes = net::EncodeValue(*v);
            auto back = net::DecodeValue(bytes, lim);
            Check(back.ok());
            Check(*back == *v || v->ToString() == back->ToString());  // NaN floats compare unequal
        }
    }
    return 0;
}
