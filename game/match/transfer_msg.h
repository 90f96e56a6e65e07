#pragma once
// Payload records of match messages, and their target sets.

#include <cstdint>
#include <string>

/// Who receives a message online. Offline a message always reaches the local object only.
enum class MessageTarget {
    All,          ///< every client; the sender runs it at once
    AllBuffered,  ///< as All, and kept for clients that join or rejoin later
};

struct TransferMsg {
    std::string v1;
    bool v2 = false;
    std::int32_t v3 = 0;
    TransferMsg() = default;
    TransferMsg(std::string a, bool b, std::int32_t c) : v1(std::move(a)), v2(b), v3(c) {}
    bool operator==(const TransferMsg&) const = default;
};

struct TransferMsg2 {
    std::string v1;
    std::string v2;
    TransferMsg2() = default;
    TransferMsg2(std::string a, std::string b) : v1(std::move(a)), v2(std::move(b)) {}
    bool operator==(const TransferMsg2&) const = default;
};
