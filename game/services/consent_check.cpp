#include "game/services/consent_check.h"

#include <cctype>

#include "engine/core/log.h"
#include "game/services/http_get.h"

namespace ConsentCheck {

bool ParseAnswer(std::string_view body) {
    static_assert(kMarker.size() == 30);
    const size_t at = body.find(kMarker);
    if (at == std::string_view::npos) return true;
    std::string_view rest = body.substr(at + kMarker.size());
    if (rest.empty()) return true;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    return rest.rfind("false", 0) != 0;
}

bool Ask(const std::string& host, std::uint16_t port, const std::string& region, int timeoutMs) {
    if (host.empty() || port == 0) {
        engine::log::Warn("consent region check: no server set; consent is required");
        return true;
    }
    std::vector<std::pair<std::string, std::string>> query;
    if (!region.empty()) query.emplace_back("region", region);
    auto res = HttpGet(host, port, std::string(kPath), query, timeoutMs);
    if (!res) {
        engine::log::Warn("consent region check: {}; consent is required", res.error());
        return true;
    }
    if (res->status != 200) {
        engine::log::Warn("consent region check: HTTP {}; consent is required", res->status);
        return true;
    }
    return ParseAnswer(res->body);
}

}  // namespace ConsentCheck
