#pragma once
// Where the menu connects: the room service's name server and the remote
// configuration endpoint. The game's start-up fills it (from --server, the
// stored "ServerAddress" setting, or the embedded server it started).

#include <cstdint>
#include <string>
#include <string_view>

#include "net/client/client.h"

namespace engine {
class App;
}

struct MenuConnection {
    /// The application's version: only clients of the same version meet.
    static constexpr std::string_view kAppVersion = "deepstation-1.0";
    /// Preference key of a stored server address ("host:port" of the name server).
    static constexpr std::string_view kServerPref = "ServerAddress";
    /// Port of the HTTP endpoints when a server address names only the name server.
    static constexpr std::uint16_t kDefaultHttpPort = 5080;

    net::ClientSettings settings;
    std::string configHost;  ///< remote configuration endpoint; empty: none
    std::uint16_t configPort = 0;
    bool configured = false;  ///< a start-up filled this in

    static MenuConnection& Of(engine::App& app);

    /// Points at a server named by "host:port" (the name server's UDP port); the HTTP
    /// endpoints are on the same host at `httpPort`. False (nothing changed) for a bad text.
    bool UseServer(std::string_view hostPort, std::uint16_t httpPort = kDefaultHttpPort);
};

/// "host:port" with a non-empty host and a port in 1..65535.
bool ParseHostPort(std::string_view text, std::string& host, std::uint16_t& port);
