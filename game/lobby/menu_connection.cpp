/*
 * Turns a "host:port" text into the connection settings the menu reads later. The text is parsed
 * into locals first, so a bad one leaves the stored settings as they were.
 */
#include "game/lobby/menu_connection.h"

#include <charconv>

#include "engine/core/app.h"

MenuConnection& MenuConnection::Of(engine::App& app) { return app.Statics<MenuConnection>(); }

bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port) {
    // The last colon splits, so "::1:5055" gives host "::1" and port 5055.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string_view p = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    // The number must use up the whole rest of the text: "5055x" stops early and fails, as do 0
    // and 65536.
    if (ec != std::errc{} || end != p.data() + p.size() || value == 0 || value > 65535)
        return false;
    host = std::string(text.substr(0, colon));
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool MenuConnection::UseServer(std::string_view hostPort, std::uint16_t httpPort) {
    std::string host;
    std::uint16_t port = 0;
    if (!ParseHostPort(hostPort, host, port)) return false;
    settings.nameServerHost = host;
    settings.nameServerPort = port;
    settings.appVersion = std::string(kAppVersion);
    configHost = host;
    configPort = httpPort;
    configured = true;
    return true;
}
