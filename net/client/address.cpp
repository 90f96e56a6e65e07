/*
 * Splits "host:port" at the last colon and accepts only a fully numeric port from 1 to 65535.
 */
#include <charconv>

#include "net/client/transport.h"

namespace net {

bool SplitHostPort(const std::string& address, std::string& host, uint16_t& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    // The host is already written when a bad port returns false, so use the outputs only on
    // success.
    host = address.substr(0, colon);
    unsigned value = 0;
    const char* b = address.data() + colon + 1;
    const char* e = address.data() + address.size();
    auto [p, ec] = std::from_chars(b, e, value);
    if (ec != std::errc() || p != e || value == 0 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}

}  // namespace net
