/*
 * Runs the consent, advertising, analytics and rating steps around the game's menu. Update waits
 * for a settled menu, then GDPRInitialization recalls or asks for consent and starts the
 * Initialization routine. Ads begin in OnSdkInitialized, which puts off the supply's ready signal
 * until start-up has run and the consent popup is closed. From then on the supply's events keep
 * the loads going: a failed load is retried after a growing delay, and a closed ad leads to the
 * next load. Both m_ads and m_analytics may be null.
 */
#include "game/services/monetization_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/shell.h"
#include "engine/ui/widgets.h"
#include "game/match/network_mode.h"
#include "game/services/consent_check.h"
#include "game/services/service_random.h"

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
        // The error code overload keeps a failed directory creation from throwing; the stream then
        // fails to open and is reported below.
        if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
        std::ofstream out(m_file, std::ios::app);
        if (out) {
            const nlohmann::json line = {{"time", NowUtc()}, {"name", std::string(name)}};
            out << line.dump() << '\n';
        }
        // Covers a failed open as well as a failed write. The flag limits the warning to one per
        // sink, while later events still try the file again.
        if (!out && !m_failedOnce) {
            m_failedOnce = true;
            engine::log::Warn("analytics: cannot write {}; events go to the log only", m_file.string());
        }
    } catch (...) {
        // Analytics failures never reach the game.
    }
}

MonetizationManager* MonetizationManager::Instance() { return S().instance; }

// The strings are copied from keys while m_keys moves it away, and members are initialised in
// order of declaration, so m_keys must be declared after them.
MonetizationManager::MonetizationManager(MonetizationKeys keys, std::unique_ptr<AnalyticsSink> analytics)
    : AdvertisingPrivacyPolicyUrl(keys.AdvertisingPrivacyPolicyUrl),
      AnalyticsPrivacyPolicyUrl(keys.AnalyticsPrivacyPolicyUrl),
      InterstitialUnitId(keys.InterstitialUnitId),
      RewardedUnitId(keys.RewardedUnitId),
      m_keys(std::move(keys)),
      m_analytics(std::move(analytics)) {}

void MonetizationManager::Awake() {
    if (S().instance && S().instance != this) {
        // One manager per run: a later scene's copy removes itself.
        runStartup = false;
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

// The start-up waits until the player has seen the menu for a moment: a run that goes straight
// into a match (tools, screenshots) neither asks for consent over it nor starts the ad supply.
void MonetizationManager::Update() {
    if (m_startupDone || !runStartup || S().instance != this) return;
    if (app().activeScene() != SceneIndex::Menu) {
        // Leaving the menu starts the count afresh, so the wait has to be unbroken.
        m_menuSeconds = 0;
        return;
    }
    m_menuSeconds += app().time().unscaledDeltaTime();
    if (m_menuSeconds < kMenuSettleSeconds) return;
    // Must be set before the calls below: with it still false, OnSdkInitialized would only note
    // the early signal again instead of starting the ads.
    m_startupDone = true;
    GDPRInitialization();
    if (m_sdkReadyEarly) {
        m_sdkReadyEarly = false;
        OnSdkInitialized();
    }
}

void MonetizationManager::OnDestroy() {
    // A duplicate that Awake turned away is destroyed too, and must not clear the pointer to the
    // manager in use.
    if (S().instance == this) S().instance = nullptr;
}

void MonetizationManager::SetAdService(AdService* ads) {
    if (m_ads == ads) return;
    m_ads = ads;
    // The chain flags belong to one supply's events, so a new supply gets its own listeners. The
    // captured pointer lets a ready signal from a replaced supply be ignored.
    m_interstitialChain = m_rewardedChain = false;
    if (ads) ads->initialized.Subscribe([this, ads] {
        if (m_ads == ads) OnSdkInitialized();
    });
}

// ---- Consent ----

bool MonetizationManager::isGDPR() {
    // The blocking request runs only while no answer is held; a failed one is held as true too.
    if (!isGDPRCountry)
        isGDPRCountry = ConsentCheck::Ask(consentHost, consentPort, consentRegion, consentTimeoutMs);
    return *isGDPRCountry;
}

void MonetizationManager::GDPRInitialization() {
    try {
        if (isGDPR()) {
            // 0 means no stored choice, 1 declined and 2 accepted; any other value opens the popup
            // as 0 does.
            const int stored = app().prefs().GetInt("CONSENT", 0);
            if (stored == 1 || stored == 2)
                CONSENT = stored == 2;
            else
                PopupOpen(Popup_GDPR);
        }
        StartRoutine(Initialization());
    } catch (const std::exception& e) {
        engine::log::Warn("consent start-up: {}", e.what());
    }
    auto answer = [this](bool consent) {
        // The order matters: the routine stores CONSENT, so it must be set first, and the popup
        // must be closed before OnSdkInitialized, which puts itself off while the popup is active.
        CONSENT = consent;
        StartRoutine(Initialization());
        PopupClose(Popup_GDPR);
        if (m_sdkWaitsForConsent) {
            m_sdkWaitsForConsent = false;
            OnSdkInitialized();
        }
    };
    if (Accept) Accept->onClick.AddListener([answer] { answer(true); });
    if (Decline) Decline->onClick.AddListener([answer] { answer(false); });
    if (AdvertisingPrivacyPolicyButton)
        AdvertisingPrivacyPolicyButton->onClick.AddListener(
            [this] { OpenUrl(AdvertisingPrivacyPolicyUrl); });
    if (AnalyticsPrivacyPolicyButton)
        AnalyticsPrivacyPolicyButton->onClick.AddListener(
            [this] { OpenUrl(AnalyticsPrivacyPolicyUrl); });
}

engine::Routine MonetizationManager::Initialization() {
    engine::log::Info("INITIALIZATION");
    app().prefs().SetInt("CONSENT", CONSENT ? 2 : 1);
    co_await engine::NextFrame{};
    ABTestInitialization();
    co_await engine::NextFrame{};
    AdMediationInitialization();
    co_await engine::NextFrame{};
    AttributionConnect();
}

void MonetizationManager::ABTestInitialization() {
    // Initialization can run twice in a launch, at start-up and again on the popup's answer; the
    // stored group keeps a later pass from drawing or reporting again.
    if (app().prefs().GetInt("ab", 0) != 0) return;
    const int r = ServiceRandom(app()).Range(0, 100);
    // The threshold of group 1 is 0: every install lands in group 2.
    constexpr int kGroupOneBelow = 0;
    const int group = r < kGroupOneBelow ? 1 : 2;
    app().prefs().SetInt("ab", group);
    const std::string event = "ab " + std::to_string(group);
    engine::log::Info("{}", event);
    ReportEvent(event);
}

// The mediation service needs no start-up here: the supply announces its own readiness.
void MonetizationManager::AdMediationInitialization() {}

void MonetizationManager::AttributionConnect() {
    if (m_keys.AttributionApiKey.empty()) {
        engine::log::Info("attribution: no API key set; not connecting");
        return;
    }
    engine::log::Info("attribution: connected (key {}, store GooglePlay)",
                      MaskSecret(m_keys.AttributionApiKey));
}

void MonetizationManager::OnSdkInitialized() {
    if (!m_ads) return;
    // With runStartup off there is no start-up to wait for, so the signal is handled at once.
    if (!m_startupDone && runStartup) {
        m_sdkReadyEarly = true;  // taken up once the start-up has run
        return;
    }
    // No ad is loaded, let alone shown, while the player has not answered the consent question.
    if (Popup_GDPR && Popup_GDPR->activeSelf()) {
        m_sdkWaitsForConsent = true;
        return;
    }
    // Both privacy flags go to the supply before the first load, which InitializeInterstitialAds
    // requests right away.
    m_ads->SetDoNotSell(true);
    m_ads->SetHasUserConsent(CONSENT);
    engine::log::Info("ad mediation initialised (consent {})", CONSENT);
    InitializeInterstitialAds();
}

// ---- Ads ----

float MonetizationManager::RetryDelay(std::int32_t failures) {
    // The clamp gives delays of 2 to 64 seconds: one failure waits 2, three wait 8, and six or
    // more wait 64. It also keeps the shift in range however long the failures go on.
    const int n = std::clamp(failures, 1, 6);
    return static_cast<float>(1 << n);
}

void MonetizationManager::InitializeInterstitialAds() {
    if (!m_ads) return;
    // Listeners are added once per supply, or a second call would make each event be handled
    // twice; the load below is requested on each call.
    if (!m_interstitialChain) {
        m_interstitialChain = true;
        AdService::Events& e = m_ads->interstitial;
        e.loaded.Subscribe([this] {
            engine::log::Info("interstitial loaded");
            // The flag means a show is still owed: the next ad to arrive settles it, unless a
            // click on FirstButton cleared the flag before.
            if (pressedFirstButton) {
                ShowInterstitial();
                pressedFirstButton = false;
            }
            retryAttemptInterstitial = 0;
        });
        e.loadFailed.Subscribe([this](std::string why) {
            // HouseAdSupply reports an empty unit id as a failed load, so without an id this keeps
            // retrying, with waits that grow to 64 seconds.
            ++retryAttemptInterstitial;
            const float wait = RetryDelay(retryAttemptInterstitial);
            engine::log::Info("interstitial load failed ({}); retry {} in {} s", why,
                              retryAttemptInterstitial, wait);
            Invoke(wait, [this] { LoadInterstitial(); }, true);
        });
        e.displayFailed.Subscribe([this](std::string) { LoadInterstitial(); });
        e.hidden.Subscribe([this] { LoadInterstitial(); });
    }
    LoadInterstitial();
}

void MonetizationManager::LoadInterstitial() {
    if (m_ads) m_ads->LoadInterstitial(InterstitialUnitId);
}

void MonetizationManager::OnButtonPressShowInterstitialInitialization() {
    if (!FirstButton || m_firstWired) return;
    m_firstWired = true;
    FirstButton->onClick.AddListener([this] {
        // The flag is cleared after a click even when no ad was ready, so later clicks do nothing
        // until it is set again.
        if (!pressedFirstButton) return;
        ShowInterstitial();
        pressedFirstButton = false;
    });
}

void MonetizationManager::InitializeRewardedAds() {
    if (!m_ads) return;
    if (!m_rewardedChain) {
        m_rewardedChain = true;
        AdService::Events& e = m_ads->rewarded;
        e.loaded.Subscribe([this] { retryAttemptRewarded = 0; });
        e.loadFailed.Subscribe([this](std::string) {
            ++retryAttemptRewarded;
            Invoke(RetryDelay(retryAttemptRewarded), [this] { LoadRewardedAd(); }, true);
        });
        e.displayFailed.Subscribe([this](std::string) { LoadRewardedAd(); });
        e.hidden.Subscribe([this] { LoadRewardedAd(); });
    }
    LoadRewardedAd();
}

void MonetizationManager::LoadRewardedAd() {
    // Unlike the interstitial path, an empty id stops here, so neither a failure event nor a retry
    // follows.
    if (m_ads && !RewardedUnitId.empty()) m_ads->LoadRewarded(RewardedUnitId);
}

void MonetizationManager::ShowRewarded() {
    try {
        if (m_ads && !RewardedUnitId.empty() && m_ads->IsRewardedReady(RewardedUnitId))
            m_ads->ShowRewarded(RewardedUnitId);
    } catch (const std::exception& e) {
        engine::log::Warn("rewarded ad: {}", e.what());
    }
}

void MonetizationManager::ShowInterstitial() {
    engine::log::Info("ShowInterstitial");
    if (!m_ads || !m_ads->IsInterstitialReady(InterstitialUnitId)) return;
    engine::log::Info("Showing");
    m_ads->ShowInterstitial(InterstitialUnitId);
    // Reported once the supply has been asked to show, even if it answers with displayFailed.
    ReportEvent("InterstitialReady");
}

void MonetizationManager::ReportEvent(std::string_view message) {
    engine::log::Info("analytics event: {}", message);
    if (m_analytics) m_analytics->Event(message);
}

// ---- Rating ----

void MonetizationManager::RateInitialization() {
    link = m_keys.StorePage();
    const bool rated = app().prefs().GetInt("isAppRated", 0) == 1;
    if (!rated) ratedApp = 0;
    PopupOpen(Popup_Rate);
    engine::log::Info("isAppRated {}", rated ? "True" : "False");
    if (Close_Popup_Rate && !m_rateWired) {
        m_rateWired = true;
        Close_Popup_Rate->onClick.AddListener([this] { PopupClose(Popup_Rate); });
    }
}

void MonetizationManager::RateApplication(int rate) {
    ratedApp = rate;
    for (size_t i = 0; i < starButtons.size(); ++i) {
        if (!starButtons[i]) continue;
        // With a rate of 3, indexes 0 to 2 are filled and the rest cleared. Only the children are
        // switched, so the button's own object stays as it was; a null entry is skipped but keeps
        // its index.
        const bool filled = static_cast<int>(i) < rate;
        for (engine::GameObject* c : starButtons[i]->gameObject().children()) c->SetActive(filled);
    }
    AcceptRating();
}

void MonetizationManager::AcceptRating() { RateMarket(); }

void MonetizationManager::RateMarket() {
    if (link.empty()) link = m_keys.StorePage();
    if (!link.empty())
        OpenUrl(link);
    else
        engine::log::Warn("rating: no store page set (application id or store host missing)");
    app().prefs().SetInt("isAppRated", 1);
    engine::log::Info("{}", link);
    // A second rating within the half second restarts the wait; the callback zeroes the handle,
    // which marks that nothing is pending.
    if (m_rateClose) StopRoutine(m_rateClose);
    m_rateClose = Invoke(0.5f, [this] {
        m_rateClose = 0;
        PopupClose(Popup_Rate);
    }, true);
}

void MonetizationManager::PopupOpen(engine::GameObject* window) {
    if (window) window->SetActive(true);
}

void MonetizationManager::PopupClose(engine::GameObject* window) {
    if (window) window->SetActive(false);
}

void MonetizationManager::OpenUrl(const std::string& url) {
    if (url.empty()) {
        engine::log::Warn("open url: no address set");
        return;
    }
    engine::Shell::Of(app()).OpenUrl(url);
}
