/*
 * Checks the byte form of single values and of whole frames in memory, without a server.
 * Well-formed input must come back equal, while hand-written byte strings must be refused, many of
 * them with a reason matched by a part of its text. Limits are passed to the decoder per call, but
 * the registry of custom types is shared by the process, so the test that registers a code also
 * removes it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/protocol/codec.h"
#include "net/protocol/custom_types.h"
#include "net/protocol/message.h"

using namespace net;

namespace {

struct BotRecord {
    int32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const BotRecord&) const = default;
};

// Writes four 32-bit fields, 16 bytes in all. The casts to unsigned keep the bit pattern, so
// negative numbers survive the trip back.
Bytes SerializeBot(const BotRecord& r) {
    Bytes out;
    Writer w(out);
    w.U32(uint32_t(r.a));
    w.U32(uint32_t(r.b));
    w.U32(uint32_t(r.c));
    w.U32(uint32_t(r.d));
    return out;
}

std::optional<BotRecord> DeserializeBot(std::span<const uint8_t> b) {
    // The exact size is checked first, so the four reads below cannot run short and their results
    // need no check.
    if (b.size() != 16) return std::nullopt;
    Reader r(b);
    uint32_t v[4];
    for (auto& x : v) r.U32(x);
    return BotRecord{int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])};
}

TEST(Codec, EveryTypeRoundTrips) {
    Table nested{{"k", Value(int32_t(1))}, {int32_t(7), Value("seven")}};
    // Besides ordinary values the list holds null, empty strings, a zero byte inside Bytes,
    // non-ASCII text, a table with both key kinds and a custom code, 99, that has no registered
    // type in these tests.
    std::vector<Value> cases = {
        Value(), Value(true), Value(false), Value(uint8_t(200)), Value(int16_t(-12345)),
        Value(int32_t(-2000000000)), Value(int64_t(-9000000000000000000LL)), Value(1.5f),
        Value(-2.25), Value("héllo wörld"), Value(std::string()), Value(Bytes{0, 1, 255}),
        Value(std::vector<int32_t>{1, -2, 3}), Value(std::vector<std::string>{"a", "", "ü"}),
        Value(std::vector<Value>{Value(1), Value("x"), Value(nested)}), Value(nested),
        Value(CustomValue{99, {1, 2, 3}}),
    };
    for (const auto& v : cases) {
        auto bytes = EncodeValue(v);
        auto back = DecodeValue(bytes);
        ASSERT_TRUE(back) << v.ToString() << ": " << back.error();
        EXPECT_EQ(*back, v) << v.ToString();
        EXPECT_EQ(back->Type(), v.Type());
    }
}

TEST(Codec, MalformedInputIsRejectedWithAReason) {
    // Wraps a null in the given number of one-element arrays: depth 2 gives tag, 1, tag, 1, 0.
    // Depth 40 takes just 81 bytes, so it is the nesting that gets refused and not the size.
    auto deep = [](int depth) {
        Bytes b;
        for (int i = 0; i < depth; ++i) {
            b.push_back(uint8_t(ValueType::ObjectArray));
            b.push_back(1);
        }
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The first byte is the type tag, followed by a length or count where the type has one. The
    // huge int array claims 127 + 127 * 128 + 3 * 16384 = 65535 elements and hits the limit, while
    // a claim of 100 is within it but exceeds the bytes that follow. The overflowing varint
    // carries five groups of seven bits, 35 in all. C0 80 is an overlong form and ED A0 80 encodes
    // the surrogate D800, both invalid in UTF-8.
    std::vector<Case> cases = {
        {"empty", {}, "truncated"},
        {"unknown tag", {200}, "unknown value type"},
        {"bool 2", {1, 2}, "bool"},
        {"short int", {4, 1, 2}, "truncated"},
        {"string past end", {8, 10, 'a'}, "larger than the message"},
        {"invalid utf8", {8, 2, 0xC0, 0x80}, "UTF-8"},
        {"surrogate", {8, 3, 0xED, 0xA0, 0x80}, "UTF-8"},
        {"varint overflow", {8, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "varint"},
        {"huge int array", {10, 0xFF, 0xFF, 0x03}, "exceeds limit"},
        {"int array past end", {10, 100, 0, 0, 0, 0}, "larger than the message"},
        {"too deep", deep(40), "nesting too deep"},
        {"duplicate key", {13, 2, 1, 1, 'a', 0, 1, 1, 'a', 0}, "duplicate table key"},
        {"bad key type", {13, 1, 9, 0}, "unknown table key type"},
        {"trailing", {0, 0}, "trailing"},
        {"table count past end", {13, 100}, "larger than the message"},
    };
    for (const auto& c : cases) {
        auto r = DecodeValue(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
    }
}

TEST(Codec, WideTablesFindDuplicateKeysOfEitherKindAnywhere) {
    // Wide tables are checked through a hash set: a duplicate at any position
    // of either key kind is still refused, and distinct keys of both kinds pass.
    for (int at : {17, 60, 127}) {
        for (bool intKeys : {false, true}) {
            // The count is a varint with the low seven bits first: 0x80 gives 0 and says more
            // follows, 0x01 adds 1 * 128.
            Bytes b = {13, 0x80, 0x01};  // 128 entries
            auto key = [&](int k) {
                if (intKeys) {
                    b.insert(b.end(), {0, uint8_t(k), 0, 0, 0});
                } else {
                    // A string key is kind 1, length 2 and two characters. k stays at or below
                    // 127, so the second one is ASCII; a larger byte would be refused as bad UTF-8
                    // before the duplicate was noticed.
                    b.insert(b.end(), {1, 2, 'k', uint8_t(k)});
                }
                b.push_back(0);  // null value
            };
            // Keys 1 to 127 are distinct and the repeated one is entry 128, so the count in the
            // header is exact and the duplicate is the sole fault.
            for (int k = 0; k < 127; ++k) key(k + 1);
            key(at);
            auto r = DecodeValue(b);
            ASSERT_FALSE(r) << at;
            EXPECT_NE(r.error().find("duplicate table key"), std::string::npos) << r.error();
        }
    }
    Table mixed;
    // The integer 5 and the string "5" must count as different keys, which makes 200 entries.
    for (int k = 0; k < 100; ++k) {
        mixed.Set(int32_t(k), Value(k));
        mixed.Set(std::to_string(k), Value(k));
    }
    auto r = DecodeValue(EncodeValue(Value(mixed)));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, Value(mixed));
}

TEST(Codec, LimitsAreEnforced) {
    Table big;
    for (int i = 0; i < 20; ++i) big.Set(int32_t(i), Value(i));
    DecodeLimits lim;
    lim.maxTableEntries = 10;
    EXPECT_FALSE(DecodeValue(EncodeValue(Value(big)), lim));
    // The limit is inclusive: 20 entries pass at 20 and were refused at 10.
    lim.maxTableEntries = 20;
    EXPECT_TRUE(DecodeValue(EncodeValue(Value(big)), lim));
    lim.maxStringBytes = 3;
    EXPECT_FALSE(DecodeValue(EncodeValue(Value("four")), lim));
}

TEST(Codec, CustomTypeRegisteredPerProcess) {
    CustomTypes::Register<BotRecord>(10, SerializeBot, DeserializeBot);
    BotRecord rec{1234, 5, 7, 2};
    Value v = CustomTypes::Make(rec);
    ASSERT_EQ(v.Type(), ValueType::Custom);
    const CustomValue* cv = v.Get<CustomValue>();
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->code, 10);
    // Two copies in one array show that decoding the first consumes exactly its own bytes, since
    // the second is the one read back.
    auto back = DecodeValue(EncodeValue(Value(std::vector<Value>{v, v})));
    ASSERT_TRUE(back) << back.error();
    const auto* arr = back->Get<std::vector<Value>>();
    ASSERT_NE(arr, nullptr);
    ASSERT_EQ(arr->size(), 2u);
    EXPECT_EQ(CustomTypes::Read<BotRecord>((*arr)[1]), rec);
    // Bytes that do not deserialise are refused while the type is registered...
    Value bad(CustomValue{10, {1, 2, 3}});
    auto refused = DecodeValue(EncodeValue(bad));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("custom type 10"), std::string::npos);
    // ...and relayed opaquely where it is not.
    CustomTypes::Unregister(10);
    EXPECT_TRUE(DecodeValue(EncodeValue(bad)));
    // Reading needs the registration as well: v still holds the valid bytes made earlier, yet
    // yields nothing now.
    EXPECT_EQ(CustomTypes::Read<BotRecord>(v), std::nullopt);
}

TEST(Frames, RoundTripAndEveryTruncationFails) {
    Request req;
    req.op = OpCode::SetProperties;
    req.params.Set(Param::TargetActor, Value(int32_t(3)));
    req.params.Set(Param::Properties, Value(Table{{"IsReady", Value(true)}, {"color", Value(4)}}));
    Response resp;
    resp.op = OpCode::JoinRoom;
    resp.code = ErrorCode::RoomFull;
    resp.message = "Room 'x' is full";
    EventMessage ev;
    ev.code = EventCode::Rpc;
    ev.params.Set(Param::Method, Value("RpcVote"));
    ev.params.Set(Param::Args, Value(std::vector<Value>{Value("a"), Value("b")}));

    auto f1 = DecodeFrame(Encode(req));
    ASSERT_TRUE(f1) << f1.error();
    EXPECT_EQ(f1->kind, FrameKind::Request);
    const Table* props = f1->request.params.Get<Table>(Param::Properties);
    ASSERT_NE(props, nullptr);
    const Value* color = props->Find("color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, Value(4));
    auto f2 = DecodeFrame(Encode(resp));
    ASSERT_TRUE(f2);
    EXPECT_EQ(f2->response.code, ErrorCode::RoomFull);
    EXPECT_EQ(f2->response.message, resp.message);

    for (const Bytes& full : {Encode(req), Encode(resp), Encode(ev)}) {
        // Tries each proper prefix, from the empty one up to one byte short of the whole frame.
        for (size_t n = 0; n < full.size(); ++n) {
            Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
            EXPECT_FALSE(DecodeFrame(cut)) << "prefix of " << n << " bytes decoded";
        }
    }
}

TEST(Frames, DuplicateParametersAndUnknownKindsAreRejected) {
    // Kind, operation and a count of 2, then parameter 50 with a null value, twice.
    Bytes dup = {uint8_t(FrameKind::Request), uint8_t(OpCode::Rpc), 2, 50, 0, 50, 0};
    EXPECT_FALSE(DecodeFrame(dup));
    Bytes kind = {9, 1, 0};
    EXPECT_FALSE(DecodeFrame(kind));
    // Announces 100 parameters and ends there.
    Bytes many = {uint8_t(FrameKind::Event), 1, 100};
    EXPECT_FALSE(DecodeFrame(many));
}

}  // namespace
