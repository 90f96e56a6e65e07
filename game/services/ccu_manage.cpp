/*
 * Fetches a configuration document, turns its integers into a player cap per region, and answers
 * cap queries. Start launches the request, Update polls it without blocking, and Complete takes
 * the answer on the main thread. Only a document that parses replaces the values and rebuilds the
 * list through GetConfig; otherwise GetCcuCount goes on reading the designer's numbers. Every
 * outcome raises fetchCompleted, so listeners learn of a failure as well.
 */
#include "game/services/ccu_manage.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"

namespace {
struct CcuStatics {
    CCUManage* main = nullptr;
};

engine::Result<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error{"cannot open " + file.string()};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written beside and renamed over, so a crash mid-write keeps the previous cache.
void WriteCache(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    // A failure here is not reported on its own; it shows when the file below cannot be opened.
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto tmp = file.string() + ".tmp";
    {
        // The inner scope closes the file before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            engine::log::Warn("remote configuration: cache not written to {}", file.string());
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec)
        engine::log::Warn("remote configuration: cache not written to {}: {}", file.string(),
                          ec.message());
}
}  // namespace

engine::Result<ConfigValues> ParseConfigDocument(const std::string& text) {
    // With exceptions switched off, bad text comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Error{"not JSON"};
    if (!doc.is_object()) return engine::Error{"not a JSON object"};
    ConfigValues out;
    // The number's written form decides: 100 is kept, while 100.0 is a float to the parser and is
    // skipped.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it->is_number_integer()) out[it.key()] = it->get<std::int64_t>();
    return out;
}


CCUManage*& CCUManage::main() { return engine::App::Current().Statics<CcuStatics>().main; }

void CCUManage::Awake() { main() = this; }

void CCUManage::Start() {
    if (m_started) return;
    m_started = true;
    if (!data) data = GameData::data();
    if (configHost.empty() || configPort == 0) {
        // This completes inside Start, so a listener that subscribes later misses the event and
        // has to ask fetchDone().
        Complete(engine::Error{"no configuration server set"});
        return;
    }
    m_fetch = StartConfigFetch(configHost, configPort, EnvironmentID, CustomUserID, timeoutMs);
}

void CCUManage::Update() {
    if (!m_fetch.valid()) return;
    if (m_fetch.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // Taking the answer leaves the future invalid, so the next Update returns early and one fetch
    // completes once.
    Complete(m_fetch.get());
}

void CCUManage::Complete(engine::Result<std::string> answer) {
    m_done = true;
    if (answer.ok()) {
        auto parsed = ParseConfigDocument(answer.value());
        if (parsed.ok()) {
            m_values = std::move(parsed.value());
            m_origin = ConfigOrigin::Remote;
            if (!cacheFile.empty()) WriteCache(cacheFile, answer.value());
            engine::log::Info("New settings loaded this session; update values accordingly.");
            // The caps are rebuilt before the event, so listeners already read the new ones.
            GetConfig();
            fetchCompleted.Invoke(m_origin);
            return;
        }
        engine::log::Warn("remote configuration from {}:{} ignored: {}", configHost, configPort,
                          parsed.error());
    } else {
        engine::log::Info("remote configuration not fetched: {}", answer.error());
    }
    // A readable cache from an earlier run is reported, not applied.
    bool cached = false;
    if (!cacheFile.empty() && std::filesystem::exists(cacheFile)) {
        auto text = ReadFile(cacheFile);
        cached = text.ok() && ParseConfigDocument(text.value()).ok();
        if (!cached)
            engine::log::Warn("remote configuration cache {} unreadable; ignored",
                              cacheFile.string());
    }
    m_origin = cached ? ConfigOrigin::Cached : ConfigOrigin::Default;
    if (cached)
        engine::log::Info(
            "No settings loaded this session; using cached values from a previous session.");
    else
        engine::log::Info("No settings loaded this session; using default values.");
    fetchCompleted.Invoke(m_origin);
}

void CCUManage::GetConfig() {
    CCU_max_list.clear();
    if (!data) return;
    for (size_t i = 0; i < data->RegionsList.size(); ++i) {
        // A region with neither a fetched value nor a designer cap gets the largest 32-bit number,
        // in effect no cap.
        const std::int32_t fallback =
            i < data->Max_CCU.size() ? data->Max_CCU[i] : std::numeric_limits<std::int32_t>::max();
        auto it = m_values.find("max_ccu_" + data->RegionsList[i]);
        std::int64_t v = it == m_values.end() ? fallback : it->second;
        // Clamped in 64 bits before narrowing: -5 becomes 0, and 5000000000 becomes 2147483647
        // instead of wrapping.
        CCU_max_list.push_back(static_cast<std::int32_t>(
            std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max())));
    }
}

std::int32_t CCUManage::GetCcuCount(int _reg) const {
    constexpr std::int32_t kNoCap = std::numeric_limits<std::int32_t>::max();
    if (_reg < 0) return kNoCap;
    const size_t i = static_cast<size_t>(_reg);
    // An empty list means no rebuild has filled it, so the designer data below decides.
    if (!CCU_max_list.empty()) return i < CCU_max_list.size() ? CCU_max_list[i] : kNoCap;
    const GameData* d = data ? data : GameData::data();
    if (!d || i >= d->Max_CCU.size()) {
        engine::log::Error("no player cap for region index {}; none applied", _reg);
        return kNoCap;
    }
    return d->Max_CCU[i];
}

void CCUManage::OnDestroy() {
    // The fetch is bounded by its time-out; wait for it so it never outlives the App.
    if (m_fetch.valid()) m_fetch.wait();
    fetchCompleted.Clear();
    // A newer instance that has taken the slot keeps it.
    if (main() == this) main() = nullptr;
}
