#pragma once
// Frames of the room-service protocol: operation requests from a client,
// responses to them and events from the server. A frame is one ENet packet:
//   kind:u8, code:u8, [return code:i16, message:string  (responses only)], params
// where params are a count and (key:u8, value) pairs. See README.md.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "net/protocol/codec.h"
#include "net/protocol/codes.h"

namespace net {

/// Operation parameters keyed by a one-byte code.
class Params {
public:
    void Set(Param key, Value v);
    const Value* Find(Param key) const;
    bool Has(Param key) const { return Find(key) != nullptr; }
    const std::vector<std::pair<uint8_t, Value>>& Entries() const { return m_entries; }

    /// Typed reads: nullptr (or nullopt) when absent or of another type.
    template <class T>
    const T* Get(Param key) const {
        const Value* v = Find(key);
        return v ? v->Get<T>() : nullptr;
    }
    std::optional<int64_t> Integer(Param key) const;
    bool Bool(Param key, bool fallback = false) const;
    std::string String(Param key) const;

private:
    std::vector<std::pair<uint8_t, Value>> m_entries;
};

struct Request {
    OpCode op{};
    Params params;
};

struct Response {
    OpCode op{};
    ErrorCode code = ErrorCode::Ok;
    std::string message;
    Params params;
    bool Ok() const { return code == ErrorCode::Ok; }
};

struct EventMessage {
    EventCode code{};
    Params params;
};

/// Largest number of parameters in one frame.
inline constexpr uint32_t kMaxParams = 32;

Bytes Encode(const Request& r);
Bytes Encode(const Response& r);
Bytes Encode(const EventMessage& e);

/// Any decoded frame.
struct Frame {
    FrameKind kind{};
    Request request;
    Response response;
    EventMessage event;
};

/// Decodes one frame occupying all of `in`; malformed input answers an error.
engine::Result<Frame> DecodeFrame(std::span<const uint8_t> in, const DecodeLimits& limits = {});

}  // namespace net
