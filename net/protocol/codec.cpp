/*
 * Encodes Values to a compact binary form and decodes them again under limits. A value is a type
 * byte followed by its payload, with little-endian numbers and variable-length counts; containers
 * nest by recursion. Writer appends to a buffer, while Reader checks the remaining input before
 * consuming it and keeps its first error, after which further reads fail. EncodedSize and
 * FitsStoredLimits walk a value without encoding it, to give its size or test it against a
 * client's limits. A change to the format must therefore reach Writer::Val, Reader::ValueAt and
 * EncodedSize together, and FitsCounts where a length or count is involved.
 */
#include "net/protocol/codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "net/protocol/custom_types.h"

namespace net {

// The low byte goes first whatever the host's byte order: 0x1234 is written as 34 12.
void Writer::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}
void Writer::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}
void Writer::U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}
// Seven bits go into each byte, lowest first, and a set high bit says that more follow. 300
// becomes AC 02: its low seven bits are 0x2C, plus the 0x80 flag, then 300 >> 7 = 2.
void Writer::VarU32(uint32_t v) {
    while (v >= 0x80) {
        U8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
}
// The length counts bytes, not characters, and no terminator is written. Reader::Str refuses
// invalid UTF-8, so the text must already be valid here.
void Writer::Str(std::string_view s) {
    VarU32(static_cast<uint32_t>(s.size()));
    m_out.insert(m_out.end(), s.begin(), s.end());
}

namespace {
// A marker byte tells the key kinds apart, 0 for an integer and 1 for a string; Reader::TableAt
// expects the same two.
void WriteKey(Writer& w, const TableKey& k) {
    if (const auto* i = std::get_if<int32_t>(&k)) {
        w.U8(0);
        w.U32(static_cast<uint32_t>(*i));
    } else {
        w.U8(1);
        w.Str(std::get<std::string>(k));
    }
}
}  // namespace

void Writer::Val(const Value& v) {
    // The enumerator's number itself is the tag, so renumbering ValueType would break the exchange
    // with peers that use the old numbers.
    U8(static_cast<uint8_t>(v.Type()));
    switch (v.Type()) {
        case ValueType::Null: break;
        case ValueType::Bool: U8(*v.Get<bool>() ? 1 : 0); break;
        case ValueType::Byte: U8(*v.Get<uint8_t>()); break;
        case ValueType::Short: U16(static_cast<uint16_t>(*v.Get<int16_t>())); break;
        case ValueType::Int: U32(static_cast<uint32_t>(*v.Get<int32_t>())); break;
        case ValueType::Long: U64(static_cast<uint64_t>(*v.Get<int64_t>())); break;
        case ValueType::Float: {
            uint32_t bits;
            // Copying the bits keeps the exact value, negative zero included, and sends it in the
            // same byte order as the integers.
            std::memcpy(&bits, v.Get<float>(), 4);
            U32(bits);
            break;
        }
        case ValueType::Double: {
            uint64_t bits;
            std::memcpy(&bits, v.Get<double>(), 8);
            U64(bits);
            break;
        }
        case ValueType::String: Str(*v.Get<std::string>()); break;
        case ValueType::ByteArray: {
            const auto& b = *v.Get<Bytes>();
            VarU32(static_cast<uint32_t>(b.size()));
            Raw(b);
            break;
        }
        case ValueType::IntArray: {
            const auto& a = *v.Get<std::vector<int32_t>>();
            VarU32(static_cast<uint32_t>(a.size()));
            // The elements share one type, so they carry no tags of their own and take four bytes
            // each.
            for (int32_t x : a) U32(static_cast<uint32_t>(x));
            break;
        }
        case ValueType::StringArray: {
            const auto& a = *v.Get<std::vector<std::string>>();
            VarU32(static_cast<uint32_t>(a.size()));
            for (const auto& s : a) Str(s);
            break;
        }
        case ValueType::ObjectArray: {
            const auto& a = *v.Get<std::vector<Value>>();
            VarU32(static_cast<uint32_t>(a.size()));
            // Elements may differ in type, so each is written as a complete value with its own
            // tag.
            for (const auto& x : a) Val(x);
            break;
        }
        case ValueType::Table: {
            const auto& t = *v.Get<Table>();
            VarU32(static_cast<uint32_t>(t.Size()));
            for (const auto& [k, x] : t) {
                WriteKey(*this, k);
                Val(x);
            }
            break;
        }
        case ValueType::Custom: {
            const auto& c = *v.Get<CustomValue>();
            // The length after the code lets a receiver that does not know the type still carry
            // its bytes along.
            U8(c.code);
            VarU32(static_cast<uint32_t>(c.bytes.size()));
            Raw(c.bytes);
            break;
        }
    }
}

// Only the first error is kept, as it names the real cause and position. The result is always
// false, so a caller can fail with a single return statement.
bool Reader::Fail(std::string why) {
    if (m_error.empty()) m_error = fmt::format("{} at byte {}", why, m_pos);
    return false;
}

// The fixed-size reads pass through here before touching the input. It also refuses once an error
// is recorded, so nothing more is consumed after a failure.
bool Reader::Need(size_t n) {
    if (Failed()) return false;
    if (Remaining() < n) return Fail(fmt::format("truncated: need {} bytes, have {}", n, Remaining()));
    return true;
}

bool Reader::U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = m_in[m_pos++];
    return true;
}
bool Reader::U16(uint16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<uint16_t>(m_in[m_pos] | (m_in[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}
bool Reader::U32(uint32_t& v) {
    if (!Need(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_in[m_pos + i]) << (8 * i);
    m_pos += 4;
    return true;
}
bool Reader::U64(uint64_t& v) {
    if (!Need(8)) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m_in[m_pos + i]) << (8 * i);
    m_pos += 8;
    return true;
}
bool Reader::VarU32(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        // Four bytes supply 28 bits, leaving room for 4 more in the fifth. Anything above 0x0F
        // would exceed 32 bits or ask for a sixth byte.
        if (i == 4 && b > 0x0F) return Fail("varint overflows 32 bits");
        v |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return Fail("varint too long");
}

// Reads a count and holds it against both the configured limit and the input left. An int array
// claiming 1000 elements with 100 bytes remaining fails, since 4000 bytes would be needed. The
// product is taken in 64 bits, so a huge count cannot wrap around to a small one.
bool Reader::Count(uint32_t& n, uint32_t max, size_t minBytesEach, const char* what) {
    if (!VarU32(n)) return false;
    if (n > max) return Fail(fmt::format("{} count {} exceeds limit {}", what, n, max));
    // Every element needs at least minBytesEach more bytes: refuse counts the
    // input cannot hold before allocating anything for them.
    if (minBytesEach > 0 && static_cast<uint64_t>(n) * minBytesEach > Remaining())
        return Fail(fmt::format("{} count {} larger than the message", what, n));
    return true;
}

bool Reader::Str(std::string& s) {
    uint32_t n;
    if (!Count(n, m_limits.maxStringBytes, 1, "string length")) return false;
    // Count was called with one byte per element, so n bytes are known to be present here.
    s.assign(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
    if (!IsValidUtf8(s)) return Fail("string is not valid UTF-8");
    return true;
}

bool Reader::Val(Value& v) { return ValueAt(v, 0); }

namespace {
struct KeyHash {
    // Equal keys always hash equal, which is what the set relies on. The XOR merely shifts where
    // string keys land; an integer and a string that collide are still told apart by comparison.
    size_t operator()(const TableKey& k) const {
        if (const auto* i = std::get_if<int32_t>(&k)) return std::hash<int32_t>{}(*i);
        return std::hash<std::string>{}(std::get<std::string>(k)) ^ 0x9e3779b97f4a7c15ull;
    }
};
// Up to this many entries a scan is cheaper than hashing.
constexpr uint32_t kScanKeysUpTo = 16;
}  // namespace

// Reads the entries of a table that itself sits at the given depth, so their values are one level
// deeper. Two bytes per entry is a low floor for the count check: the smallest entry, an empty
// string key with a Null value, takes three.
bool Reader::TableAt(Table& t, int depth) {
    uint32_t n;
    if (!Count(n, m_limits.maxTableEntries, 2, "table entry")) return false;
    // Duplicate keys are found in linear time: a wide table is checked against
    // a hash set instead of every key before it.
    std::unordered_set<TableKey, KeyHash> seen;
    // The choice depends on the declared count and holds for the whole table: 16 entries are
    // checked by scanning t, 17 through the set.
    if (n > kScanKeysUpTo) seen.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t kt;
        if (!U8(kt)) return false;
        TableKey key;
        if (kt == 0) {
            uint32_t k;
            if (!U32(k)) return false;
            key = static_cast<int32_t>(k);
        } else if (kt == 1) {
            std::string k;
            if (!Str(k)) return false;
            key = std::move(k);
        } else {
            return Fail(fmt::format("unknown table key type {}", kt));
        }
        // The set takes a copy of the key, because the original is moved into the table further
        // down.
        bool duplicate = n > kScanKeysUpTo ? !seen.insert(key).second : t.Contains(key);
        if (duplicate) return Fail("duplicate table key");
        Value v;
        if (!ValueAt(v, depth + 1)) return false;
        t.Append(std::move(key), std::move(v));
    }
    return true;
}

// The outermost value has depth 0, and maxDepth itself is still allowed. A local holds the payload
// until it is complete, so v keeps its former content when decoding fails.
bool Reader::ValueAt(Value& v, int depth) {
    if (depth > m_limits.maxDepth) return Fail("nesting too deep");
    uint8_t tag;
    if (!U8(tag)) return false;
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Null: v = Value(); return true;
        case ValueType::Bool: {
            uint8_t b;
            if (!U8(b)) return false;
            // Other nonzero bytes are refused rather than read as true, which leaves exactly one
            // encoding for each bool.
            if (b > 1) return Fail("bool is neither 0 nor 1");
            v = Value(b == 1);
            return true;
        }
        case ValueType::Byte: {
            uint8_t b;
            if (!U8(b)) return false;
            v = Value(b);
            return true;
        }
        case ValueType::Short: {
            uint16_t x;
            if (!U16(x)) return false;
            // The cast restores the sign: the bytes FF FF come back as -1.
            v = Value(static_cast<int16_t>(x));
            return true;
        }
        case ValueType::Int: {
            uint32_t x;
            if (!U32(x)) return false;
            v = Value(static_cast<int32_t>(x));
            return true;
        }
        case ValueType::Long: {
            uint64_t x;
            if (!U64(x)) return false;
            v = Value(static_cast<int64_t>(x));
            return true;
        }
        case ValueType::Float: {
            uint32_t x;
            if (!U32(x)) return false;
            float f;
            std::memcpy(&f, &x, 4);
            v = Value(f);
            return true;
        }
        case ValueType::Double: {
            uint64_t x;
            if (!U64(x)) return false;
            double d;
            std::memcpy(&d, &x, 8);
            v = Value(d);
            return true;
        }
        case ValueType::String: {
            std::string s;
            if (!Str(s)) return false;
            v = Value(std::move(s));
            return true;
        }
        case ValueType::ByteArray: {
            uint32_t n;
            if (!Count(n, m_limits.maxStringBytes, 1, "byte array length")) return false;
            // Count has confirmed that n bytes remain, so both iterators stay inside the input.
            Bytes b(m_in.begin() + static_cast<std::ptrdiff_t>(m_pos),
                    m_in.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
            m_pos += n;
            v = Value(std::move(b));
            return true;
        }
        case ValueType::IntArray: {
            uint32_t n;
            if (!Count(n, m_limits.maxCollectionCount, 4, "int array")) return false;
            // Allocating up front is bounded, because Count has matched n against four input bytes
            // per element.
            std::vector<int32_t> a(n);
            for (auto& x : a) {
                uint32_t u;
                if (!U32(u)) return false;
                x = static_cast<int32_t>(u);
            }
            v = Value(std::move(a));
            return true;
        }
        case ValueType::StringArray: {
            uint32_t n;
            // Even an empty string occupies its length byte, hence the minimum of one.
            if (!Count(n, m_limits.maxCollectionCount, 1, "string array")) return false;
            std::vector<std::string> a(n);
            for (auto& s : a)
                if (!Str(s)) return false;
            v = Value(std::move(a));
            return true;
        }
        case ValueType::ObjectArray: {
            // Checked here and not just in the elements, so that an empty array at the deepest
            // level is refused as well. With a maxDepth of 8, an array may sit at depth 7 but not
            // at 8. ValueHeight agrees by counting an empty container as one level.
            if (depth + 1 > m_limits.maxDepth) return Fail("nesting too deep");
            uint32_t n;
            if (!Count(n, m_limits.maxCollectionCount, 1, "object array")) return false;
            std::vector<Value> a(n);
            for (auto& x : a)
                if (!ValueAt(x, depth + 1)) return false;
            v = Value(std::move(a));
            return true;
        }
        case ValueType::Table: {
            if (depth + 1 > m_limits.maxDepth) return Fail("nesting too deep");
            Table t;
            // The depth is passed on unchanged, since TableAt adds the level for its values
            // itself.
            if (!TableAt(t, depth)) return false;
            v = Value(std::move(t));
            return true;
        }
        case ValueType::Custom: {
            CustomValue c;
            if (!U8(c.code)) return false;
            uint32_t n;
            if (!Count(n, m_limits.maxStringBytes, 1, "custom value length")) return false;
            c.bytes.assign(m_in.begin() + static_cast<std::ptrdiff_t>(m_pos),
                           m_in.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
            m_pos += n;
            // A type registered in this process must decode; unknown codes stay
            // opaque so the server can relay types only the clients know.
            if (std::string why; m_limits.checkCustomTypes && !CustomTypes::Validate(c, why))
                return Fail(fmt::format("custom type {}: {}", c.code, why));
            v = Value(std::move(c));
            return true;
        }
    }
    // Reached when the tag matches no enumerator. The cases return by themselves, and a new one
    // must do so too or it would end in this error.
    return Fail(fmt::format("unknown value type {}", tag));
}

// Counts the container levels: 0 for a plain value, otherwise one more than the tallest child. An
// object array holding a table of integers gives 2. Int and string arrays count as 0, because the
// reader does not descend a level for them either.
int ValueHeight(const Value& v) {
    int h = 0;
    if (const auto* a = v.Get<std::vector<Value>>()) {
        for (const auto& x : *a) h = std::max(h, ValueHeight(x));
        return h + 1;
    }
    if (const auto* t = v.Get<Table>()) {
        for (const auto& [k, x] : *t) h = std::max(h, ValueHeight(x));
        return h + 1;
    }
    return 0;
}

namespace {
// Applies the reader's length and count limits to a value in memory, depth first, stopping at the
// first breach and describing it in why. It has no depth limit of its own; FitsStoredLimits checks
// the height beforehand.
bool FitsCounts(const Value& v, const DecodeLimits& l, std::string& why) {
    auto tooMany = [&](const char* what, size_t n, size_t max) {
        why = fmt::format("{} of {} exceeds what clients accept ({})", what, n, max);
        return false;
    };
    switch (v.Type()) {
        case ValueType::String:
            if (v.Get<std::string>()->size() > l.maxStringBytes)
                return tooMany("a string", v.Get<std::string>()->size(), l.maxStringBytes);
            return true;
        case ValueType::ByteArray:
            if (v.Get<Bytes>()->size() > l.maxStringBytes)
                return tooMany("a byte array", v.Get<Bytes>()->size(), l.maxStringBytes);
            return true;
        case ValueType::Custom:
            if (v.Get<CustomValue>()->bytes.size() > l.maxStringBytes)
                return tooMany("a custom value", v.Get<CustomValue>()->bytes.size(), l.maxStringBytes);
            return true;
        case ValueType::IntArray:
            if (v.Get<std::vector<int32_t>>()->size() > l.maxCollectionCount)
                return tooMany("an int array", v.Get<std::vector<int32_t>>()->size(), l.maxCollectionCount);
            return true;
        case ValueType::StringArray: {
            const auto& a = *v.Get<std::vector<std::string>>();
            if (a.size() > l.maxCollectionCount)
                return tooMany("a string array", a.size(), l.maxCollectionCount);
            // The strings need their own check, since an array within its count can still hold one
            // that is too long.
            for (const auto& s : a)
                if (s.size() > l.maxStringBytes) return tooMany("a string", s.size(), l.maxStringBytes);
            return true;
        }
        case ValueType::ObjectArray: {
            const auto& a = *v.Get<std::vector<Value>>();
            if (a.size() > l.maxCollectionCount)
                return tooMany("an object array", a.size(), l.maxCollectionCount);
            for (const auto& x : a)
                if (!FitsCounts(x, l, why)) return false;
            return true;
        }
        case ValueType::Table: {
            const auto& t = *v.Get<Table>();
            if (t.Size() > l.maxTableEntries) return tooMany("a table", t.Size(), l.maxTableEntries);
            for (const auto& [k, x] : t) {
                // String keys are read through Reader::Str, so they are bound by the same length
                // limit as string values.
                if (const auto* s = std::get_if<std::string>(&k); s && s->size() > l.maxStringBytes)
                    return tooMany("a key", s->size(), l.maxStringBytes);
                if (!FitsCounts(x, l, why)) return false;
            }
            return true;
        }
        default: return true;
    }
}
}  // namespace

bool FitsStoredLimits(const Value& v, const DecodeLimits& client, std::string& why) {
    int height = ValueHeight(v);
    // Some of the client's nesting levels are held back for what surrounds the value when it is
    // passed on. With a maxDepth of 8 and an envelope of 3, values up to 5 levels high would pass.
    int maxHeight = client.maxDepth - kStoredValueEnvelope;
    if (height > maxHeight) {
        why = fmt::format("a value nested {} deep (at most {} can be handed to joiners)", height,
                          maxHeight);
        return false;
    }
    return FitsCounts(v, client, why);
}

namespace {
// Matches the length of Writer::VarU32 by counting groups of seven bits: 127 takes one byte, 128
// takes two and 16384 takes three.
size_t VarSize(size_t n) {
    size_t b = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++b;
    }
    return b;
}
size_t StrSize(const std::string& s) { return VarSize(s.size()) + s.size(); }
}  // namespace

// Gives the number of bytes Writer::Val would produce, tag included, without building them. The
// string "abc" takes 5: one for the tag, one for the length and three for the text.
size_t EncodedSize(const Value& v) {
    switch (v.Type()) {
        case ValueType::Null: return 1;
        case ValueType::Bool:
        case ValueType::Byte: return 2;
        case ValueType::Short: return 3;
        case ValueType::Int:
        case ValueType::Float: return 5;
        case ValueType::Long:
        case ValueType::Double: return 9;
        case ValueType::String: return 1 + StrSize(*v.Get<std::string>());
        case ValueType::ByteArray: return 1 + VarSize(v.Get<Bytes>()->size()) + v.Get<Bytes>()->size();
        case ValueType::IntArray: {
            size_t n = v.Get<std::vector<int32_t>>()->size();
            // Three integers come to 1 + 1 + 12 = 14 bytes.
            return 1 + VarSize(n) + 4 * n;
        }
        case ValueType::StringArray: {
            const auto& a = *v.Get<std::vector<std::string>>();
            size_t n = 1 + VarSize(a.size());
            for (const auto& s : a) n += StrSize(s);
            return n;
        }
        case ValueType::ObjectArray: {
            const auto& a = *v.Get<std::vector<Value>>();
            size_t n = 1 + VarSize(a.size());
            for (const auto& x : a) n += EncodedSize(x);
            return n;
        }
        case ValueType::Table: {
            const auto& t = *v.Get<Table>();
            size_t n = 1 + VarSize(t.Size());
            for (const auto& [k, x] : t) {
                // The leading 1 is the key's marker byte. A table mapping the integer 7 to true
                // takes 9 bytes: 2 for tag and count, 5 for the key and 2 for the bool.
                n += 1 + (std::holds_alternative<int32_t>(k) ? 4 : StrSize(std::get<std::string>(k)));
                n += EncodedSize(x);
            }
            return n;
        }
        case ValueType::Custom: {
            size_t b = v.Get<CustomValue>()->bytes.size();
            // The 2 covers the tag and the type code.
            return 2 + VarSize(b) + b;
        }
    }
    return 1;
}

Bytes EncodeValue(const Value& v) {
    Bytes out;
    Writer(out).Val(v);
    return out;
}

engine::Result<Value> DecodeValue(std::span<const uint8_t> in, const DecodeLimits& limits) {
    Reader r(in, limits);
    Value v;
    if (!r.Val(v)) return engine::Error{r.Error()};
    // The input must hold exactly one value, so leftover bytes are an error even though the value
    // itself decoded.
    if (r.Remaining() != 0) return engine::Error{fmt::format("{} trailing bytes", r.Remaining())};
    return v;
}

// Decodes each sequence to its code point and then checks that the form was permitted. The lead
// byte gives the length and the top bits, and each following byte adds six more: C3 A9 yields (3
// << 6) | 0x29 = 0xE9. An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const size_t n = s.size();
    while (i < n) {
        uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte without a lead byte ends up here, as do bytes from F8 upwards.
            return false;
        }
        // This comes before the loop below, which would otherwise read past the end on a sequence
        // that is cut off.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses code points written in more bytes than needed, such as C0 80 for 0, along with
        // the surrogate range and values past the end of Unicode. Each character thus has a single
        // accepted encoding.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace net
