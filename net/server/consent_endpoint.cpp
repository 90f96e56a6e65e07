/*
 * Registers an HTTP route that passes the query's region, or an empty string when there is none,
 * to ConsentAnswer and returns its one-flag JSON.
 */
#include "net/server/consent_endpoint.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace net {

std::string ConsentAnswer(const ConsentRegions& regions, const std::string& region) {
    // The consent set wins: a region in both sets is not known, so the flag stays true.
    const bool known = regions.otherRegions.count(region) != 0 && regions.consentRegions.count(region) == 0;
    const nlohmann::json doc = {{"is_request_in_eea_or_unknown", !known}};
    return doc.dump();
}

void AddConsentEndpoint(HttpService& http, ConsentRegions regions) {
    http.Get("/getconfig/pubvendors", [regions](const HttpRequest& r) {
        auto it = r.query.find("region");
        const std::string region = it == r.query.end() ? std::string() : it->second;
        engine::log::Debug("http /getconfig/pubvendors for {} (region {})", r.remoteAddress,
                           region.empty() ? std::string("-") : region);
        return HttpReply{200, "application/json", ConsentAnswer(regions, region)};
    });
}

}  // namespace net
