#pragma once
// The room server's one HTTP layer: a small set of GET endpoints (remote
// configuration today; metrics, health and admin pages plug in the same way)
// served on their own thread. Handlers run on that thread and must only read
// state that is safe to read from there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/result.h"

namespace net {

struct HttpRequest {
    std::string path;
    std::map<std::string, std::string> query;  ///< first value of each parameter
    std::string remoteAddress;
    std::map<std::string, std::string> headers;  ///< names in lower case
    std::string body;                            ///< POST only
};

struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

class HttpService {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    HttpService();
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    /// Adds a GET endpoint at an exact path (before Start).
    void Get(std::string path, Handler handler);
    /// Adds a POST endpoint at an exact path (before Start); bodies are capped at 16 KB.
    void Post(std::string path, Handler handler);
    /// Binds on the calling thread (port 0 picks a free one), then serves on its own thread.
    engine::Result<bool> Start(const std::string& bindAddress, std::uint16_t port);
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    std::uint16_t Port() const { return m_port; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::thread m_thread;
    std::uint16_t m_port = 0;
};

}  // namespace net
