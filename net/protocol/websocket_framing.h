#pragma once
// How protocol messages ride a WebSocket (browser clients): one binary
// WebSocket message per protocol message. The client's first message is the
// 4-byte little-endian connect word (what ENet carries in its connect); then
// each message is [channel u8][payload]; the server's last message before it
// closes is [0xFF][4-byte little-endian disconnect reason].

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/protocol/value.h"

namespace net::ws {

inline constexpr char kSubprotocol[] = "deepstation";
inline constexpr uint8_t kGoodbyeChannel = 0xFF;
inline constexpr unsigned short kCloseNormal = 1000;

/// "ws://host:port/" (wss when the page itself came over TLS).
std::string Url(const std::string& host, uint16_t port, bool secure);

Bytes Hello(uint32_t connectData);
/// False when `bytes` is not a 4-byte connect word.
bool ParseHello(const uint8_t* bytes, size_t size, uint32_t& connectData);

Bytes Frame(uint8_t channel, const Bytes& payload);
Bytes Goodbye(uint32_t reason);

struct Parsed {
    bool goodbye = false;
    uint8_t channel = 0;
    uint32_t reason = 0;
    Bytes payload;
};
/// False when the message is empty or a malformed goodbye.
bool Parse(const uint8_t* bytes, size_t size, Parsed& out);

}  // namespace net::ws
