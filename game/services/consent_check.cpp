/*
 * Decides whether advertising consent must be asked by fetching one short HTTP answer and
 * searching its text for a marker. Ask makes the request and passes the body of a 200 answer to
 * ParseAnswer; its other return paths give true, so only an explicit false from the server skips
 * the question.
 */
#include "game/services/consent_check.h"

#include <httplib.h>

#include <cctype>
#include <chrono>

#include "engine/core/log.h"

namespace ConsentCheck {

bool ParseAnswer(std::string_view body) {
    static_assert(kMarker.size() == 30);
    const size_t at = body.find(kMarker);
    if (at == std::string_view::npos) return true;
    std::string_view rest = body.substr(at + kMarker.size());
    if (rest.empty()) return true;
    // The cast keeps bytes above 127 from reaching isspace as negative values, which is undefined.
    // If " false}" follows the marker, the space is dropped, the prefix test finds "false" and the
    // result is false.
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    return rest.rfind("false", 0) != 0;
}

bool Ask(const std::string& host, std::uint16_t port, const std::string& region, int timeoutMs) {
    if (host.empty() || port == 0) {
        engine::log::Warn("consent region check: no server set; consent is required");
        return true;
    }
    try {
        httplib::Client cli(host, port);
        // The limit covers connecting, reading and writing separately, so one call may take longer
        // than timeoutMs in all.
        const auto t = std::chrono::milliseconds(timeoutMs);
        cli.set_connection_timeout(t);
        cli.set_read_timeout(t);
        cli.set_write_timeout(t);
        httplib::Params params;
        if (!region.empty()) params.emplace("region", region);
        auto res = cli.Get(std::string(kPath), params, httplib::Headers{});
        if (!res) {
            engine::log::Warn("consent region check: no answer from {}:{} ({}); consent is required",
                              host, port, httplib::to_string(res.error()));
            return true;
        }
        if (res->status != 200) {
            engine::log::Warn("consent region check: HTTP {}; consent is required", res->status);
            return true;
        }
        return ParseAnswer(res->body);
    } catch (const std::exception& e) {
        engine::log::Warn("consent region check failed: {}; consent is required", e.what());
        return true;
    }
}

}  // namespace ConsentCheck
