/*
 * Wraps an httplib server behind plain request and reply structs. Get and Post register handlers,
 * Start binds and launches the listening thread, and Stop ends it. Each request goes through
 * Serve, which copies it into an HttpRequest, runs the handler and copies the reply back.
 */
#include "net/server/http_service.h"

#include <httplib.h>

#include <cctype>
#include <chrono>

#include "engine/core/log.h"

namespace net {

// Defined here so that httplib.h stays out of the header.
struct HttpService::Impl {
    httplib::Server server;
};

HttpService::HttpService() : m_impl(std::make_unique<Impl>()) {
    // Small, bounded requests: nobody may hold a worker for long.
    m_impl->server.set_read_timeout(2, 0);
    m_impl->server.set_write_timeout(2, 0);
    m_impl->server.set_payload_max_length(16 * 1024);
    m_impl->server.set_keep_alive_max_count(4);
}

// The thread uses m_impl, so it must be joined before the members are destroyed.
HttpService::~HttpService() { Stop(); }

namespace {

void Serve(const std::string& path, const HttpService::Handler& handler, const httplib::Request& req,
           httplib::Response& res) {
    HttpRequest r;
    r.path = req.path;
    r.remoteAddress = req.remote_addr;
    // emplace leaves an existing key alone, so the first of repeated parameters wins; the same
    // goes for headers below.
    for (const auto& [k, v] : req.params) r.query.emplace(k, v);
    for (const auto& [k, v] : req.headers) {
        std::string name = k;
        // Header names are case-insensitive, so they are stored in one case for lookup. The cast
        // keeps tolower defined for negative chars.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        r.headers.emplace(std::move(name), v);
    }
    r.body = req.body;
    HttpReply reply;
    try {
        reply = handler(r);
    } catch (const std::exception& e) {
        // The client gets only a fixed text; the cause goes to the log.
        engine::log::Error("http {}: handler failed: {}", path, e.what());
        reply = {500, "text/plain", "internal error\n"};
    }
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

void HttpService::Get(std::string path, Handler handler) {
    m_impl->server.Get(path, [path, handler = std::move(handler)](const httplib::Request& req,
                                                                  httplib::Response& res) {
        Serve(path, handler, req, res);
    });
}

void HttpService::Post(std::string path, Handler handler) {
    m_impl->server.Post(path, [path, handler = std::move(handler)](const httplib::Request& req,
                                                                   httplib::Response& res) {
        Serve(path, handler, req, res);
    });
}

engine::Result<bool> HttpService::Start(const std::string& bindAddress, std::uint16_t port) {
    if (Running()) return engine::Error{"http: already running"};
    int bound = 0;
    // Both branches leave a positive port on success and -1 on failure.
    if (port == 0) {
        bound = m_impl->server.bind_to_any_port(bindAddress);
    } else {
        bound = m_impl->server.bind_to_port(bindAddress, port) ? port : -1;
    }
    if (bound <= 0)
        return engine::Error{"http: cannot listen on " + bindAddress + ":" + std::to_string(port)};
    m_port = static_cast<std::uint16_t>(bound);
    m_thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    // Stop() only reaches a server that is running: wait (bounded) until it is.
    for (int i = 0; i < 2000 && !m_impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::log::Info("http endpoints on {}:{}", bindAddress, m_port);
    return true;
}

// A second call finds the thread already joined and returns.
void HttpService::Stop() {
    if (!m_thread.joinable()) return;
    m_impl->server.stop();
    m_thread.join();
}

}  // namespace net
