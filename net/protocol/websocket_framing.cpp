/*
 * Builds and parses the messages a WebSocket connection carries, and the URL to open it with.
 * Hello pairs with ParseHello; Frame and Goodbye both go to Parse, which tells them apart by the
 * first byte alone.
 */
#include "net/protocol/websocket_framing.h"

namespace net::ws {
namespace {
void PutU32(Bytes& b, uint32_t v) {
    // Shifting writes the low byte first on any host: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

std::string Url(const std::string& host, uint16_t port, bool secure) {
    // A bare IPv6 literal needs brackets inside a URL.
    const bool v6 = host.find(':') != std::string::npos && host.front() != '[';
    return std::string(secure ? "wss://" : "ws://") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port) + "/";
}

Bytes Hello(uint32_t connectData) {
    Bytes b;
    PutU32(b, connectData);
    return b;
}

bool ParseHello(const uint8_t* bytes, size_t size, uint32_t& connectData) {
    if (size != 4) return false;
    connectData = GetU32(bytes);
    return true;
}

// `channel` must not be kGoodbyeChannel, or Parse would take the frame for a goodbye.
Bytes Frame(uint8_t channel, const Bytes& payload) {
    Bytes b;
    b.reserve(payload.size() + 1);
    b.push_back(channel);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Goodbye(uint32_t reason) {
    Bytes b{kGoodbyeChannel};
    PutU32(b, reason);
    return b;
}

bool Parse(const uint8_t* bytes, size_t size, Parsed& out) {
    if (size == 0) return false;
    // Clears what an earlier message left in a reused `out`.
    out = Parsed{};
    if (bytes[0] == kGoodbyeChannel) {
        if (size != 5) return false;
        out.goodbye = true;
        out.reason = GetU32(bytes + 1);
        return true;
    }
    out.channel = bytes[0];
    // A lone channel byte is valid and gives an empty payload.
    out.payload.assign(bytes + 1, bytes + size);
    return true;
}

}  // namespace net::ws
