// The remote-configuration request over HTTP (cpp-httplib; the browser build
// has its own in config_fetch_web.cpp).
#include <httplib.h>

#include <chrono>
#include <future>

#include "game/services/ccu_manage.h"

engine::Result<std::string> FetchConfigDocument(const std::string& host, std::uint16_t port,
                                                const std::string& environment,
                                                const std::string& user, int timeoutMs) {
    httplib::Client cli(host, port);
    const auto t = std::chrono::milliseconds(timeoutMs);
    // The limit holds for connecting, reading and writing separately, so with 1500 ms the whole
    // request can last longer than 1.5 s.
    cli.set_connection_timeout(t);
    cli.set_read_timeout(t);
    cli.set_write_timeout(t);
    const httplib::Params params{{"env", environment}, {"user", user}};
    auto res = cli.Get(CCUManage::kPath, params, httplib::Headers{});
    // No result means the exchange itself failed; an HTTP error status still arrives as a result
    // and is turned away below.
    if (!res)
        return engine::Error{"no answer from " + host + ":" + std::to_string(port) + " (" +
                             httplib::to_string(res.error()) + ")"};
    if (res->status != 200)
        return engine::Error{"HTTP " + std::to_string(res->status) + " from " + host};
    return res->body;
}

std::future<engine::Result<std::string>> StartConfigFetch(const std::string& host,
                                                          std::uint16_t port,
                                                          const std::string& environment,
                                                          const std::string& user, int timeoutMs) {
    // The explicit policy matters: a deferred task would never report ready to the zero-length
    // wait in CCUManage::Update. std::async copies the arguments, so the caller's strings need not
    // outlive this call.
    return std::async(std::launch::async, FetchConfigDocument, host, port, environment, user,
                      timeoutMs);
}
