/*
 * Writes a bot record as a self-describing byte stream and reads it back strictly. Writer appends
 * bytes, little-endian integers and length-prefixed strings; Reader takes the same three forms
 * from a span and remembers why it first failed. Serialize and Deserialize must name the same
 * items in the same order, since nothing is skipped or searched for. A stream that differs
 * anywhere but in the library id or the four values is refused whole.
 */
#include "game/match/bot_network_data.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace {

// Record kinds of the stream.
constexpr std::uint8_t kHeader = 0x00;
constexpr std::uint8_t kClassWithMembersAndTypes = 0x05;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kLibrary = 0x0C;
constexpr std::uint8_t kBinaryTypePrimitive = 0x00;
constexpr std::uint8_t kPrimitiveInt32 = 0x08;

// Written twice, in the header and in the class record, and both places are checked on reading.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::string_view kLibraryName = "DeepStation.Game";
constexpr std::string_view kClassName = "BotNetworkData";
constexpr std::array<std::string_view, 4> kMembers = {"ViewId", "NicknameId", "SkinId", "AvatarId"};
// Checked only when reading, so a corrupt length is refused before a string is copied.
constexpr size_t kMaxString = 256;

class Writer {
public:
    std::vector<std::uint8_t> out;
    void Byte(std::uint8_t b) { out.push_back(b); }
    // Works on the unsigned form, lowest byte first, so -1 becomes four 0xFF bytes.
    void I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Length-prefixed string, the length as a 7-bit variable-length integer.
    void Str(std::string_view s) {
        size_t n = s.size();
        // Seven bits go out per byte, low bits first, and the top bit says that more follow: 200
        // becomes 0xC8 0x01. The body runs at least once, so an empty string still gets its zero
        // length byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            out.push_back(b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
};

// Reads forward through bytes it does not own, so the span's data must outlive it. Reads return
// false on failure, which lets calls be chained with &&.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : m_b(b) {}
    const char* error = nullptr;

    bool Byte(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = m_b[m_pos++];
        return true;
    }
    bool I32(std::int32_t& v) {
        if (!Need(4)) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(m_b[m_pos + size_t(i)]) << (8 * i);
        m_pos += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Str(std::string& s) {
        size_t n = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b;
            // Allows at most five length bytes, with shifts 0 to 28, so a run of continuation bits
            // cannot go on without end.
            if (shift > 28 || !Byte(b)) return Fail("bad string length");
            n |= size_t(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (n > kMaxString) return Fail("string too long");
        if (!Need(n)) return false;
        s.assign(reinterpret_cast<const char*>(m_b.data() + m_pos), n);
        m_pos += n;
        return true;
    }
    bool Expect(std::uint8_t want, const char* what) {
        std::uint8_t b;
        if (!Byte(b)) return false;
        return b == want || Fail(what);
    }
    bool ExpectI32(std::int32_t want, const char* what) {
        std::int32_t v;
        if (!I32(v)) return false;
        return v == want || Fail(what);
    }
    bool ExpectStr(std::string_view want, const char* what) {
        std::string s;
        if (!Str(s)) return false;
        return s == want || Fail(what);
    }
    bool AtEnd() const { return m_pos == m_b.size(); }
    bool Fail(const char* what) {
        // The first reason wins: a string length cut short stays "truncated", although Str then
        // reports a bad length as well.
        if (!error) error = what;
        return false;
    }

private:
    // The position moves only after this check passes, so it never exceeds the size and the
    // subtraction cannot wrap.
    bool Need(size_t n) {
        if (m_b.size() - m_pos < n) return Fail("truncated");
        return true;
    }
    std::span<const std::uint8_t> m_b;
    size_t m_pos = 0;
};

}  // namespace

// The strings are constant, so a record always takes 126 bytes, with the four values starting at
// offset 109.
std::vector<std::uint8_t> BotNetworkData::Serialize(const BotNetworkData& v) {
    Writer w;
    w.Byte(kHeader);
    w.I32(kRootId);
    w.I32(-1);  // header id
    w.I32(1);   // format major version
    w.I32(0);   // format minor version
    w.Byte(kLibrary);
    w.I32(kLibraryId);
    w.Str(kLibraryName);
    w.Byte(kClassWithMembersAndTypes);
    w.I32(kRootId);
    w.Str(kClassName);
    w.I32(static_cast<std::int32_t>(kMembers.size()));
    for (auto m : kMembers) w.Str(m);
    // All four kind bytes come before the four type codes; they are not paired per member, and
    // Deserialize expects this grouping.
    for (size_t i = 0; i < kMembers.size(); ++i) w.Byte(kBinaryTypePrimitive);
    for (size_t i = 0; i < kMembers.size(); ++i) w.Byte(kPrimitiveInt32);
    w.I32(kLibraryId);
    w.I32(v.ViewId);
    w.I32(v.NicknameId);
    w.I32(v.SkinId);
    w.I32(v.AvatarId);
    w.Byte(kMessageEnd);
    // A member of a local object is not moved implicitly on return, so without the move the vector
    // would be copied.
    return std::move(w.out);
}

std::vector<std::uint8_t> BotNetworkData::Serialize(const BotNetworkData* v) {
    // Null gives an empty vector, which Deserialize refuses as truncated.
    return v ? Serialize(*v) : std::vector<std::uint8_t>{};
}

std::optional<BotNetworkData> BotNetworkData::Deserialize(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    BotNetworkData d;
    std::int32_t libraryId = 0;
    // The && chain fixes the reading order and stops at the first mismatch. The library id may be
    // any number, but the class record must repeat it; it has been read by the time it is
    // compared. The member count is a literal 4, so a new member needs changes here as well as in
    // kMembers and Serialize.
    const bool ok = r.Expect(kHeader, "not a record stream") && r.ExpectI32(kRootId, "bad root id") &&
                    r.ExpectI32(-1, "bad header id") && r.ExpectI32(1, "unsupported version") &&
                    r.ExpectI32(0, "unsupported version") && r.Expect(kLibrary, "library record missing") &&
                    r.I32(libraryId) && r.ExpectStr(kLibraryName, "unknown library") &&
                    r.Expect(kClassWithMembersAndTypes, "class record missing") &&
                    r.ExpectI32(kRootId, "bad object id") && r.ExpectStr(kClassName, "not a BotNetworkData") &&
                    r.ExpectI32(4, "wrong member count") && r.ExpectStr(kMembers[0], "member order") &&
                    r.ExpectStr(kMembers[1], "member order") && r.ExpectStr(kMembers[2], "member order") &&
                    r.ExpectStr(kMembers[3], "member order") &&
                    r.Expect(kBinaryTypePrimitive, "member type") && r.Expect(kBinaryTypePrimitive, "member type") &&
                    r.Expect(kBinaryTypePrimitive, "member type") && r.Expect(kBinaryTypePrimitive, "member type") &&
                    r.Expect(kPrimitiveInt32, "member type") && r.Expect(kPrimitiveInt32, "member type") &&
                    r.Expect(kPrimitiveInt32, "member type") && r.Expect(kPrimitiveInt32, "member type") &&
                    r.ExpectI32(libraryId, "library id mismatch") && r.I32(d.ViewId) && r.I32(d.NicknameId) &&
                    r.I32(d.SkinId) && r.I32(d.AvatarId) && r.Expect(kMessageEnd, "end record missing");
    // Bytes left after the end record also refuse the stream. In that case the Reader has no error
    // of its own, hence the separate text.
    if (!ok || !r.AtEnd()) {
        engine::log::Error("BotNetworkData: {} ({} bytes); dropped", r.error ? r.error : "trailing bytes",
                           bytes.size());
        return std::nullopt;
    }
    return d;
}
