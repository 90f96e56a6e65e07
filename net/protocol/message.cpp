/*
 * Turns requests, responses and events into frame bytes and back. Each Encode overload writes the
 * kind and code bytes first and leaves the parameters to WriteParams; DecodeFrame reads in the
 * same order through one Reader. Parameters sit in a flat vector whose insertion order is also
 * their order on the wire.
 */
#include "net/protocol/message.h"

#include <fmt/format.h>

namespace net {

// Overwrites in place when the key exists, so a key occurs at most once. Encoded frames depend on
// this, because ReadParams refuses duplicates.
void Params::Set(Param key, Value v) {
    auto k = static_cast<uint8_t>(key);
    for (auto& e : m_entries) {
        if (e.first == k) {
            e.second = std::move(v);
            return;
        }
    }
    m_entries.emplace_back(k, std::move(v));
}

// Linear scan. The pointer refers into the vector, so a later Set that adds an entry can
// invalidate it.
const Value* Params::Find(Param key) const {
    auto k = static_cast<uint8_t>(key);
    for (const auto& e : m_entries)
        if (e.first == k) return &e.second;
    return nullptr;
}

std::optional<int64_t> Params::Integer(Param key) const {
    const Value* v = Find(key);
    return v ? v->AsInteger() : std::nullopt;
}

bool Params::Bool(Param key, bool fallback) const {
    const bool* b = Get<bool>(key);
    return b ? *b : fallback;
}

std::string Params::String(Param key) const {
    const std::string* s = Get<std::string>(key);
    return s ? *s : std::string();
}

namespace {

// Callers must stay within kMaxParams entries: a frame with 33 is encoded here but refused by
// ReadParams.
void WriteParams(Writer& w, const Params& p) {
    w.VarU32(static_cast<uint32_t>(p.Entries().size()));
    for (const auto& [k, v] : p.Entries()) {
        w.U8(k);
        w.Val(v);
    }
}

bool ReadParams(Reader& r, Params& p) {
    uint32_t n;
    if (!r.VarU32(n)) return false;
    // Checked before the loop, which also keeps the repeated Find scans short.
    if (n > kMaxParams) return r.Fail(fmt::format("{} parameters exceed limit {}", n, kMaxParams));
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t key;
        if (!r.U8(key)) return false;
        // Set would silently replace the earlier value, so a repeated key has to be caught here.
        if (p.Find(static_cast<Param>(key))) return r.Fail(fmt::format("duplicate parameter {}", key));
        Value v;
        if (!r.Val(v)) return false;
        p.Set(static_cast<Param>(key), std::move(v));
    }
    return true;
}

}  // namespace

Bytes Encode(const Request& r) {
    Bytes out;
    Writer w(out);
    w.U8(static_cast<uint8_t>(FrameKind::Request));
    w.U8(static_cast<uint8_t>(r.op));
    WriteParams(w, r.params);
    return out;
}

Bytes Encode(const Response& r) {
    Bytes out;
    Writer w(out);
    w.U8(static_cast<uint8_t>(FrameKind::Response));
    w.U8(static_cast<uint8_t>(r.op));
    // Negative codes survive the unsigned trip: -2 is written as 65534, and the int16_t cast in
    // DecodeFrame turns it back into -2.
    w.U16(static_cast<uint16_t>(r.code));
    w.Str(r.message);
    WriteParams(w, r.params);
    return out;
}

Bytes Encode(const EventMessage& e) {
    Bytes out;
    Writer w(out);
    w.U8(static_cast<uint8_t>(FrameKind::Event));
    w.U8(static_cast<uint8_t>(e.code));
    WriteParams(w, e.params);
    return out;
}

engine::Result<Frame> DecodeFrame(std::span<const uint8_t> in, const DecodeLimits& limits) {
    Reader r(in, limits);
    Frame f;
    uint8_t kind = 0, code = 0;
    if (!r.U8(kind) || !r.U8(code)) return engine::Error{r.Error()};
    switch (static_cast<FrameKind>(kind)) {
        case FrameKind::Request:
            f.kind = FrameKind::Request;
            f.request.op = static_cast<OpCode>(code);
            // The result can be ignored because the reader stays failed, and the check after the
            // switch picks that up.
            ReadParams(r, f.request.params);
            break;
        case FrameKind::Response: {
            f.kind = FrameKind::Response;
            f.response.op = static_cast<OpCode>(code);
            uint16_t rc = 0;
            if (r.U16(rc) && r.Str(f.response.message)) ReadParams(r, f.response.params);
            f.response.code = static_cast<ErrorCode>(static_cast<int16_t>(rc));
            break;
        }
        case FrameKind::Event:
            f.kind = FrameKind::Event;
            f.event.code = static_cast<EventCode>(code);
            ReadParams(r, f.event.params);
            break;
        default: return engine::Error{fmt::format("unknown frame kind {}", kind)};
    }
    if (r.Failed()) return engine::Error{r.Error()};
    if (r.Remaining() != 0) return engine::Error{fmt::format("{} trailing bytes", r.Remaining())};
    return f;
}

}  // namespace net
