#pragma once
// Serves the browser build (page, script, wasm, data file) over HTTP from the
// room server's own endpoint, so a link to the server opens the game:
// "/" is the page, "/?match=123456" the page joining that room.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace room_server {

class WebFiles {
public:
    WebFiles();
    ~WebFiles();
    WebFiles(const WebFiles&) = delete;
    WebFiles& operator=(const WebFiles&) = delete;

    /// Listens on `bind`:`port` (0: an ephemeral port) in a thread of its own. False with
    /// `error` filled when the folder holds no page or the port cannot be bound.
    bool Start(const std::filesystem::path& root, const std::string& bind, uint16_t port,
               std::string* error);
    void Stop();
    uint16_t port() const { return m_port; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    uint16_t m_port = 0;
};

}  // namespace room_server
