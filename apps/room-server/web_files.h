#pragma once
// Serves the browser build (page, script, wasm, data file) over HTTP, or HTTPS
// when given a certificate, from the room server's own endpoint, so a link to
// the server opens the game: "/" is the page, "/?match=123456" the page joining
// that room.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "net/websocket/tls.h"

namespace room_server {

class WebFiles {
public:
    WebFiles();
    ~WebFiles();
    WebFiles(const WebFiles&) = delete;
    WebFiles& operator=(const WebFiles&) = delete;

    /// Listens on `bind`:`port` (0: an ephemeral port) in a thread of its own, over TLS
    /// when `tls` is enabled (its files checked first). False with `error` filled when the
    /// folder holds no page, the certificate does not load or the port cannot be bound.
    bool Start(const std::filesystem::path& root, const std::string& bind, uint16_t port,
               const net::TlsFiles& tls, std::string* error);
    void Stop();
    uint16_t port() const { return m_port; }
    /// "https" or "http".
    const char* scheme() const { return m_tls ? "https" : "http"; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    uint16_t m_port = 0;
    bool m_tls = false;
};

}  // namespace room_server
