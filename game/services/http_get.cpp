/*
 * Sends one blocking GET through cpp-httplib and turns the outcome into a Result: an answer of any
 * status becomes an HttpAnswer, while a missing answer or a thrown std::exception becomes an Error
 * with its reason.
 */
#include "game/services/http_get.h"

#include <httplib.h>

#include <chrono>

engine::Result<HttpAnswer> HttpGet(const std::string& host, std::uint16_t port,
                                   const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& query,
                                   int timeoutMs) {
    try {
        httplib::Client cli(host, port);
        const auto t = std::chrono::milliseconds(timeoutMs);
        cli.set_connection_timeout(t);
        cli.set_read_timeout(t);
        cli.set_write_timeout(t);
        httplib::Params params;
        for (const auto& [k, v] : query) params.emplace(k, v);
        auto res = cli.Get(path, params, httplib::Headers{});
        if (!res)
            return engine::Error{"no answer from " + host + ":" + std::to_string(port) + " (" +
                                 httplib::to_string(res.error()) + ")"};
        // A 404 or 500 is a value here, not an Error, so the caller must check status itself.
        return HttpAnswer{res->status, res->body};
    } catch (const std::exception& e) {
        return engine::Error{std::string("request failed: ") + e.what()};
    }
}
