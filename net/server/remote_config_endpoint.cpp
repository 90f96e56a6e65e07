/*
 * Checks that a text is a JSON object and serves it at one route; the file loader goes through the
 * same check, so both sources obey one rule.
 */
#include "net/server/remote_config_endpoint.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace net {

engine::Result<RemoteConfigDocument> ParseRemoteConfig(const std::string& text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next line can test.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Error{"remote configuration is not JSON"};
    if (!doc.is_object()) return engine::Error{"remote configuration must be a JSON object"};
    return RemoteConfigDocument{doc.dump()};
}

engine::Result<RemoteConfigDocument> LoadRemoteConfig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error{"cannot read " + file.string()};
    std::ostringstream s;
    s << in.rdbuf();
    auto doc = ParseRemoteConfig(s.str());
    if (!doc) return engine::Error{file.string() + ": " + doc.error()};
    return doc;
}

void AddRemoteConfigEndpoint(HttpService& http, RemoteConfigDocument doc) {
    const std::string body = doc.json.empty() ? "{}" : doc.json;
    // The handler captures its own copy of the text, so it does not depend on this function's
    // locals when a request arrives later.
    http.Get("/config", [body](const HttpRequest& r) {
        auto env = r.query.find("env");
        engine::log::Debug("http /config for {} (env {})", r.remoteAddress,
                           env == r.query.end() ? std::string("-") : env->second);
        return HttpReply{200, "application/json", body};
    });
}

}  // namespace net
