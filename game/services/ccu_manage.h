#pragma once
// The remote configuration and the per-region player cap. At creation it
// fetches the configuration document over HTTP from the room server (on a
// worker, with a short time-out, so a missing server never stalls the menu);
// the answer is handled on the main thread. A fetched document is cached on
// disk; a later run that cannot reach the server reports the cache as its
// origin and, like a run with nothing, keeps the designer defaults.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/result.h"

class GameData;

/// Where the values of a completed fetch came from.
enum class ConfigOrigin { Default, Cached, Remote };

/// The configuration document: integer values by key. Other value types are skipped.
using ConfigValues = std::map<std::string, std::int64_t>;

/// Parses a configuration document (a JSON object); the error names what is wrong.
engine::Result<ConfigValues> ParseConfigDocument(const std::string& text);

/// One blocking HTTP GET of the document (runs on the fetch worker).
engine::Result<std::string> FetchConfigDocument(const std::string& host, std::uint16_t port,
                                                const std::string& environment,
                                                const std::string& user, int timeoutMs);
/// Starts the fetch: on a worker on the desktop; at once in a browser, which runs no
/// threads here (the answer is then ready on the first check).
std::future<engine::Result<std::string>> StartConfigFetch(const std::string& host,
                                                          std::uint16_t port,
                                                          const std::string& environment,
                                                          const std::string& user, int timeoutMs);

class CCUManage : public engine::Component {
public:
    static CCUManage*& main();
    static constexpr const char* kPath = "/config";

    std::string CustomUserID = "some-user-id";
    std::string EnvironmentID = "an-env-id";
    std::vector<std::int32_t> CCU_max_list;

    // Deployment: where the document is served and cached.
    GameData* data = nullptr;
    std::string configHost;  ///< empty: no server, the fetch completes with the defaults
    std::uint16_t configPort = 0;
    int timeoutMs = 1500;
    std::filesystem::path cacheFile;  ///< empty: no cache

    /// The cap of region `_reg` (an index of RegionsList); -1 (a region the designer data does
    /// not list) has no cap.
    std::int32_t GetCcuCount(int _reg) const;
    /// Rebuilds CCU_max_list from the fetched values.
    void GetConfig();

    bool fetchDone() const { return m_done; }
    ConfigOrigin origin() const { return m_origin; }
    const ConfigValues& values() const { return m_values; }
    /// Values as a completed fetch stores them (a configuration tool or a test may set them).
    void SetValues(ConfigValues v) { m_values = std::move(v); }
    engine::Event<ConfigOrigin> fetchCompleted;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Complete(engine::Result<std::string> answer);

    std::future<engine::Result<std::string>> m_fetch;
    bool m_started = false;
    bool m_done = false;
    ConfigOrigin m_origin = ConfigOrigin::Default;
    ConfigValues m_values;
};
