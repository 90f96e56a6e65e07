#include "game/services/monetization_manager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {
struct MonetizationStatics {
    MonetizationManager* instance = nullptr;
};
MonetizationStatics& S() { return engine::App::Current().Statics<MonetizationStatics>(); }

std::string NowUtc() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
}  // namespace

void JsonLinesAnalytics::Event(std::string_view name) {
    try {
        std::error_code ec;
        if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
        std::ofstream out(m_file, std::ios::app);
        if (out) {
            const nlohmann::json line = {{"time", NowUtc()}, {"name", std::string(name)}};
            out << line.dump() << '\n';
        }
        if (!out && !m_failedOnce) {
            m_failedOnce = true;
            engine::log::Warn("analytics: cannot write {}; events go to the log only", m_file.string());
        }
    } catch (...) {
        // Analytics failures never reach the game.
    }
}

MonetizationManager* MonetizationManager::Instance() { return S().instance; }

MonetizationManager::MonetizationManager(MonetizationKeys keys, std::unique_ptr<AnalyticsSink> analytics)
    : InterstitialUnitId(std::move(keys.InterstitialUnitId)), m_analytics(std::move(analytics)) {}

void MonetizationManager::Awake() {
    if (S().instance && S().instance != this) {
        // One manager per run: a later scene's copy removes itself.
        app().Destroy(gameObject());
        return;
    }
    S().instance = this;
    app().DontDestroyOnLoad(gameObject());
    // Events are kept next to the preferences; an App without a preferences file logs only.
    const auto& prefsFile = app().prefs().file();
    if (!m_analytics && !prefsFile.empty())
        m_analytics = std::make_unique<JsonLinesAnalytics>(prefsFile.parent_path() / "events.jsonl");
}

void MonetizationManager::OnDestroy() {
    if (S().instance == this) S().instance = nullptr;
}

void MonetizationManager::ShowInterstitial() {
    engine::log::Info("ShowInterstitial");
    if (!m_ads || !m_ads->IsInterstitialReady(InterstitialUnitId)) return;
    engine::log::Info("Showing");
    m_ads->ShowInterstitial(InterstitialUnitId);
    ReportEvent("InterstitialReady");
}

void MonetizationManager::ReportEvent(std::string_view message) {
    engine::log::Info("analytics event: {}", message);
    if (m_analytics) m_analytics->Event(message);
}
