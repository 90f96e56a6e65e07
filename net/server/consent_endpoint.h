#pragma once
// The consent-region answer at GET /getconfig/pubvendors: whether a request
// comes from a region where advertising consent must be asked. Our servers
// know their own regions, not the player's country, so the client names the
// region it plays in; an unnamed or unknown region counts as a consent region.

#include <set>
#include <string>

#include "net/server/http_service.h"

namespace net {

struct ConsentRegions {
    /// Regions whose players are asked for consent.
    std::set<std::string> consentRegions{"eu"};
    /// Regions known to need no consent; every other region is treated as unknown.
    std::set<std::string> otherRegions;
};

/// The answer's JSON text for a request naming `region` (possibly empty).
std::string ConsentAnswer(const ConsentRegions& regions, const std::string& region);

void AddConsentEndpoint(HttpService& http, ConsentRegions regions);

}  // namespace net
