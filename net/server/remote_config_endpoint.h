#pragma once
// The remote configuration document the game fetches at start-up (the
// regional player caps "max_ccu_<region>" among its integers), served as a
// JSON object at GET /config.

#include <filesystem>
#include <string>

#include "engine/core/result.h"
#include "net/server/http_service.h"

namespace net {

struct RemoteConfigDocument {
    /// A JSON object; an empty text serves "{}".
    std::string json;
};

/// Reads and checks a document file (it must hold one JSON object).
engine::Result<RemoteConfigDocument> LoadRemoteConfig(const std::filesystem::path& file);
/// Checks a document text.
engine::Result<RemoteConfigDocument> ParseRemoteConfig(const std::string& text);

/// Serves `doc` at GET /config. The query's env and user are only logged.
void AddRemoteConfigEndpoint(HttpService& http, RemoteConfigDocument doc);

}  // namespace net
