#pragma once
// Binary codec of Value: a one-byte type tag, then the payload (little-endian
// fixed-width numbers, LEB128 lengths and counts). The format is described in
// net/protocol/README.md. Decoding never reads past the end of its input and
// refuses anything outside the limits below.

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/result.h"
#include "net/protocol/value.h"

namespace net {

/// Bounds applied while decoding. Defaults suit every message the game sends.
struct DecodeLimits {
    int maxDepth = 16;                      ///< nested arrays/tables
    uint32_t maxStringBytes = 64 * 1024;    ///< one string or byte array
    uint32_t maxCollectionCount = 4096;     ///< elements of one array
    uint32_t maxTableEntries = 256;         ///< entries of one table
    /// Refuse values of custom types registered in this process whose bytes do
    /// not deserialise. Clients decode with this off: a bad value stays opaque
    /// and fails only where it is read, instead of taking its whole frame along.
    bool checkCustomTypes = true;
};

/// What a client accepts in any frame from the server.
inline DecodeLimits ClientDecodeLimits() {
    DecodeLimits l;
    l.checkCustomTypes = false;
    return l;
}

/// Levels that the deepest server frame puts around a stored property value:
/// join response parameter (actors) -> actor table -> properties table -> value;
/// a room list (entries -> entry table -> properties) is as deep.
inline constexpr int kStoredValueEnvelope = 3;

/// Nesting height of a value as the decoder counts it: 0 for a scalar, one more
/// than its deepest element for an array or table (1 when empty).
int ValueHeight(const Value& v);

/// Whether a property value can be stored and handed back to clients inside
/// every frame that carries it (`client` = what clients decode). `why` names the problem.
bool FitsStoredLimits(const Value& v, const DecodeLimits& client, std::string& why);

/// Bytes EncodeValue(v) would produce, without building them.
size_t EncodedSize(const Value& v);

/// Appends encoded values to a byte buffer.
class Writer {
public:
    explicit Writer(Bytes& out) : m_out(out) {}
    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void VarU32(uint32_t v);
    void Str(std::string_view s);
    void Raw(std::span<const uint8_t> b) { m_out.insert(m_out.end(), b.begin(), b.end()); }
    void Val(const Value& v);
    Bytes& Buffer() { return m_out; }

private:
    Bytes& m_out;
};

/// Reads from a byte span; every read is checked. After the first failure the
/// reader stays failed and `Error()` names the first problem.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> in, const DecodeLimits& limits = {})
        : m_in(in), m_limits(limits) {}
    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool U64(uint64_t& v);
    bool VarU32(uint32_t& v);
    bool Str(std::string& s);
    bool Val(Value& v);
    bool Fail(std::string why);

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Remaining() const { return m_in.size() - m_pos; }
    size_t Position() const { return m_pos; }
    std::span<const uint8_t> Rest() const { return m_in.subspan(m_pos); }
    const DecodeLimits& Limits() const { return m_limits; }

private:
    bool Need(size_t n);
    bool ValueAt(Value& v, int depth);
    bool TableAt(Table& t, int depth);
    bool Count(uint32_t& n, uint32_t max, size_t minBytesEach, const char* what);

    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
    DecodeLimits m_limits;
    std::string m_error;
};

/// Encodes one value.
Bytes EncodeValue(const Value& v);
/// Decodes exactly one value occupying all of `in`.
engine::Result<Value> DecodeValue(std::span<const uint8_t> in, const DecodeLimits& limits = {});

/// True when `s` is well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view s);

}  // namespace net
