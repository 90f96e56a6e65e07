#pragma once
// The one object that talks to the outside services: interstitial ads and
// analytics events. Until an ad supply is attached, a show request only logs.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"

/// What an ad-mediation service offers the manager. The supply side (start-up,
/// consent, loading, retries) lives behind this interface.
class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsInterstitialReady(std::string_view unitId) = 0;
    virtual void ShowInterstitial(std::string_view unitId) = 0;
};

/// Where analytics events go. The default writes JSON lines to the user's data folder.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Event(std::string_view name) = 0;
};

/// Appends one JSON object per event ({"time": ISO-8601 UTC, "name": ...}) to a file.
/// Failures are logged once and never reach the caller.
class JsonLinesAnalytics : public AnalyticsSink {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file) : m_file(std::move(file)) {}
    void Event(std::string_view name) override;
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    bool m_failedOnce = false;
};

/// Deployment identifiers of the ad units.
struct MonetizationKeys {
    std::string InterstitialUnitId = "deepstation-interstitial";
};

class MonetizationManager : public engine::Component {
public:
    static MonetizationManager* Instance();

    explicit MonetizationManager(MonetizationKeys keys = {}, std::unique_ptr<AnalyticsSink> analytics = nullptr);

    void ShowInterstitial();
    void ReportEvent(std::string_view message);

    void SetAdService(AdService* ads) { m_ads = ads; }
    AnalyticsSink* analytics() const { return m_analytics.get(); }

    std::string InterstitialUnitId;

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AnalyticsSink> m_analytics;
    AdService* m_ads = nullptr;
};
