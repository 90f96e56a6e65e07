#pragma once
// The one object that talks to the outside services: ads and their supply
// chain, advertising consent with the region check, the A/B group, the
// rating dialog, analytics events and the attribution connect. Until an ad
// supply is attached, a show request only logs.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/services/keys.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

/// What an ad-mediation service offers the manager. The supply side (start-up,
/// consent, loading, retries) lives behind this interface.
class AdService {
public:
    /// What the service reports about one kind of ad, on the main thread.
    struct Events {
        engine::Event<> loaded;
        engine::Event<std::string> loadFailed;
        engine::Event<> displayed;
        engine::Event<std::string> displayFailed;
        engine::Event<> clicked;
        engine::Event<> hidden;
        engine::Event<> revenuePaid;
        engine::Event<> rewardReceived;
    };

    virtual ~AdService() = default;
    virtual bool IsInterstitialReady(std::string_view unitId) = 0;
    virtual void ShowInterstitial(std::string_view unitId) = 0;
    virtual void LoadInterstitial(std::string_view) {}
    virtual bool IsRewardedReady(std::string_view) { return false; }
    virtual void ShowRewarded(std::string_view) {}
    virtual void LoadRewarded(std::string_view) {}
    virtual void SetDoNotSell(bool) {}
    virtual void SetHasUserConsent(bool) {}

    Events interstitial;
    Events rewarded;
    /// Raised once the service is ready to load ads.
    engine::Event<> initialized;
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

class MonetizationManager : public engine::Component {
public:
    static MonetizationManager* Instance();

    explicit MonetizationManager(MonetizationKeys keys = {}, std::unique_ptr<AnalyticsSink> analytics = nullptr);

    void ShowInterstitial();
    void ReportEvent(std::string_view message);

    /// Attaches the ad supply and listens for its readiness. The supply must live at least as
    /// long as the manager (the game keeps both on one object).
    void SetAdService(AdService* ads);
    AdService* adService() const { return m_ads; }
    AnalyticsSink* analytics() const { return m_analytics.get(); }
    const MonetizationKeys& keys() const { return m_keys; }

    // Consent.
    bool CONSENT = false;  ///< designer default, then the stored answer
    engine::GameObject* Popup_GDPR = nullptr;
    engine::ui::Button* Accept = nullptr;
    engine::ui::Button* Decline = nullptr;
    engine::ui::Button* AdvertisingPrivacyPolicyButton = nullptr;
    engine::ui::Button* AnalyticsPrivacyPolicyButton = nullptr;
    std::string AdvertisingPrivacyPolicyUrl;
    std::string AnalyticsPrivacyPolicyUrl;
    /// Where the region check asks (our room server's HTTP endpoints); empty: no server.
    std::string consentHost;
    std::uint16_t consentPort = 0;
    /// The region the player plays in, passed to the region check.
    std::string consentRegion;
    int consentTimeoutMs = 1500;
    /// Whether consent must be asked; asked once per run and cached.
    bool isGDPR();
    std::optional<bool> isGDPRCountry;

    // Ads.
    std::string InterstitialUnitId;
    std::int32_t retryAttemptInterstitial = 0;
    engine::ui::Button* FirstButton = nullptr;
    bool pressedFirstButton = true;
    std::string RewardedUnitId;
    std::int32_t retryAttemptRewarded = 0;
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void ShowRewarded();
    void OnButtonPressShowInterstitialInitialization();
    /// Seconds before the next load after `failures` consecutive failures: 2^min(6, n).
    static float RetryDelay(std::int32_t failures);

    // Rating.
    std::string link;
    engine::GameObject* Popup_Rate = nullptr;
    engine::ui::Button* Close_Popup_Rate = nullptr;
    std::vector<engine::ui::Button*> starButtons;
    std::int32_t ratedApp = 0;
    void RateInitialization();
    void RateApplication(int rate);
    void AcceptRating();

    void PopupOpen(engine::GameObject* window);
    void PopupClose(engine::GameObject* window);
    void OpenUrl(const std::string& url);

    /// Runs the start-up consent step once the menu has been shown for a moment.
    bool runStartup = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// Seconds of menu before the consent step runs.
    static constexpr float kMenuSettleSeconds = 0.5f;

private:
    void GDPRInitialization();
    engine::Routine Initialization();
    void ABTestInitialization();
    void AdMediationInitialization();
    void AttributionConnect();
    void OnSdkInitialized();
    void LoadInterstitial();
    void LoadRewardedAd();
    void RateMarket();

    MonetizationKeys m_keys;
    std::unique_ptr<AnalyticsSink> m_analytics;
    AdService* m_ads = nullptr;
    bool m_sdkWaitsForConsent = false;
    bool m_startupDone = false;
    bool m_sdkReadyEarly = false;
    float m_menuSeconds = 0;
    bool m_interstitialChain = false;
    bool m_rewardedChain = false;
    bool m_firstWired = false;
    bool m_rateWired = false;
    engine::RoutineId m_rateClose = 0;
};
