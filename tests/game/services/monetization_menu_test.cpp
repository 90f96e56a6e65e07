// Ads, consent and rating in the menu scene as the game builds it, headless,
// with the consent-region answer served by our own HTTP layer on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/shell.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/match/match_scene.h"
#include "game/services/consent_check.h"
#include "game/services/house_ads.h"
#include "game/services/keys.h"
#include "game/services/monetization_manager.h"
#include "net/server/consent_endpoint.h"
#include "net/server/embedded_server.h"
#include "net/server/http_service.h"
#include "net/server/remote_config_endpoint.h"

namespace {

namespace fs = std::filesystem;

// Only the marker followed by a complete "false" means that no consent is needed. Whatever is
// missing, cut short or different counts as consent required.
TEST(ConsentCheck, AnswerFollowsTheMarkerRule) {
    // The bodies are built from the constant, so the cases follow the marker if its text changes.
    const std::string m = std::string(ConsentCheck::kMarker);
    struct Case {
        std::string body;
        bool gdpr;
    } cases[] = {
        {"{}", true},                                  // no marker
        {"{\"x\":false}", true},                       // "false" elsewhere
        {"{\"" + m + "false}", false},
        {"{\"" + m + "  \t\nfalse}", false},           // white space skipped
        {"{\"" + m + "true}", true},
        {"{\"" + m, true},                              // nothing after the marker
        {"{\"" + m + "   ", true},
        {"{\"" + m + "fals}", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ConsentCheck::ParseAnswer(c.body), c.gdpr) << c.body;
    // Our endpoint's own answers parse as meant.
    net::ConsentRegions r;
    // Regions listed here need no consent. An unlisted region and an empty one both get the answer
    // that requires it.
    r.otherRegions = {"us"};
    EXPECT_FALSE(ConsentCheck::ParseAnswer(net::ConsentAnswer(r, "us")));
    EXPECT_TRUE(ConsentCheck::ParseAnswer(net::ConsentAnswer(r, "eu")));
    EXPECT_TRUE(ConsentCheck::ParseAnswer(net::ConsentAnswer(r, "")));
}

TEST(MonetizationKeys, ValuesOfTheWrongFormStayUnsetAndTheEnvironmentWins) {
    // Opened before parsing, because the warning about a rejected value is logged during the
    // parse.
    engine::log::LogCapture cap;
    const std::string text = R"({"interstitial_unit_id": "0123456789abcdef",
        "attribution_api_key": "not-the-right-form", "application_id": "com.x.y",
        "store_host": "https://store.example/"})";
    // Stands in for the environment lookup. A null result means the variable is not set, and the
    // value from the text is kept.
    MonetizationKeys k = ParseMonetizationKeys(text, [](const char* name) -> const char* {
        return std::string(name) == "DEEPSTATION_APPLICATION_ID" ? "com.env.app" : nullptr;
    });
    EXPECT_EQ(k.InterstitialUnitId, "0123456789abcdef");
    EXPECT_TRUE(k.AttributionApiKey.empty());
    EXPECT_TRUE(cap.Contains("attribution_api_key"));
    EXPECT_FALSE(cap.Contains("not-the-right-form"));  // rejected values are never logged
    // The host comes from the text and the id from the environment. The slash that ends the host
    // is not doubled in the page address.
    EXPECT_EQ(k.StorePage(), "https://store.example/store/apps/details?id=com.env.app");
    // Text that cannot be parsed yields unset keys instead of an exception.
    EXPECT_TRUE(ParseMonetizationKeys("not json").InterstitialUnitId.empty());
}

// Runs the game against a local game server and HTTP service that live for one test. Launch may be
// called repeatedly within a test: each call is a new app on the same folder, which is how
// restarts with stored preferences are played through.
class MonetizationMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests do not see each other's preferences or
        // events.
        dir = fs::path(::testing::TempDir()) /
              ("ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
        // The order matters, because Launch stores a region as its index: 0 is "eu", 1 is "us" and
        // 2 is "asia".
        cfg.regions = {{"eu", 0}, {"us", 0}, {"asia", 0}};
        ASSERT_TRUE(server.Start(cfg));
        net::AddRemoteConfigEndpoint(http, {});
        net::ConsentRegions consent;
        consent.otherRegions = {"us", "asia"};
        net::AddConsentEndpoint(http, consent);
        // Port 0 lets the system pick a free port, which Launch then reads from http.Port().
        ASSERT_TRUE(http.Start("127.0.0.1", 0));
    }
    void TearDown() override {
        // The app goes first, while the servers it is connected to are still running.
        Close();
        http.Stop();
        server.Stop();
        fs::remove_all(dir);
    }
    void Close() {
        // The scope refers to the app and so has to end before it.
        scope.reset();
        app.reset();
    }

    /// A run of the game on the stored preferences of `dir`, with the region stored as `region`
    /// (-1: none) and the HTTP endpoints at `httpPort`.
    void Launch(int region, std::optional<std::uint16_t> httpPort = std::nullopt) {
        // The previous run must be gone before a new app opens the same preferences file.
        Close();
        engine::AppConfig cfg;
        cfg.name = "ads";
        cfg.prefsFile = dir / "prefs.json";
        app = std::make_unique<engine::App>(cfg);
        scope.emplace(*app);
        engine::ui::AddInputAndUi(*app);
        // Server address and region are in place before scene 0 is loaded, since the menu starts
        // its requests from there.
        ASSERT_TRUE(MenuConnection::Of(*app).UseServer(
            "127.0.0.1:" + std::to_string(server.NameServerPort()), httpPort.value_or(http.Port())));
        if (region >= 0) app->prefs().SetInt("RegionPrefs", region);
        MenuScene::Register(*app);
        MatchScene::Register(*app);
        app->LoadSceneNow(0);
    }
    // Dereferences the current instance, so it may be used only between Launch and Close.
    MonetizationManager& MM() { return *MonetizationManager::Instance(); }
    HouseAdSupply& Ads() { return *app->FindObjectOfType<HouseAdSupply>(true); }
    void Run(float seconds, float frame = 0.02f) { app->RunFor(seconds, frame); }
    bool Press(const char* name) { return engine::ui::UiSystem::Of(*app)->PressButton(name); }
    // Lists the event names in the order written, over all runs of the test, as these share one
    // log file.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        // The searched key with its quotes and colon is 8 characters long, so the name starts at p
        // + 8 and runs to the next quote. Lines without a name are skipped.
        for (std::string line; std::getline(in, line);)
            if (auto p = line.find("\"name\":\""); p != std::string::npos)
                out.push_back(line.substr(p + 8, line.find('"', p + 8) - p - 8));
        return out;
    }

    fs::path dir;
    net::EmbeddedServer server;
    net::HttpService http;
    std::unique_ptr<engine::App> app;
    std::optional<engine::App::Scope> scope;
};

TEST_F(MonetizationMenuTest, ConsentRegionAsksOnceAndTheAnswerIsKept) {
    Launch(0);  // "eu"
    Run(0.4f);
    EXPECT_FALSE(MM().Popup_GDPR->activeSelf());  // the menu shows first
    Run(2.6f);
    ASSERT_TRUE(MM().Popup_GDPR->activeSelf());
    EXPECT_EQ(app->prefs().GetInt("CONSENT"), 1);  // the default, stored right away
    EXPECT_FALSE(Ads().showing());  // no ad before the answer
    ASSERT_TRUE(Press("Accept"));
    Run(0.2f);
    EXPECT_FALSE(MM().Popup_GDPR->activeSelf());
    // Accepting raises the stored value from the default 1 to 2.
    EXPECT_EQ(app->prefs().GetInt("CONSENT"), 2);
    Run(2);
    EXPECT_TRUE(Ads().showing());  // then the run's first ad, as soon as it has loaded
    // The next Launch builds a new app from the file, so the answer has to be written out first.
    ASSERT_TRUE(app->prefs().Save());

    Launch(0);
    // The region test below sees the dialog within the same 0.8 s, so its absence here is not just
    // a matter of waiting too briefly.
    Run(0.8f);
    EXPECT_FALSE(MM().Popup_GDPR->activeSelf());
    EXPECT_TRUE(MM().CONSENT);
    EXPECT_EQ(app->prefs().GetInt("CONSENT"), 2);
}

TEST_F(MonetizationMenuTest, RegionAnswerDecidesTheDialog) {
    struct Case {
        int region;
        bool failingServer;
        bool dialog;
    } cases[] = {
        {1, false, false},  // "us": no consent needed, the default is stored
        {-1, false, true},  // unknown region
        {1, true, true},    // nobody answers: consent is required
    };
    for (const Case& c : cases) {
        fs::remove(dir / "prefs.json");
        if (c.failingServer) {
            net::HttpService other;  // bound, then closed: its port answers nothing
            ASSERT_TRUE(other.Start("127.0.0.1", 0));
            // The port number has to be read while the service is still bound.
            const std::uint16_t port = other.Port();
            other.Stop();
            Launch(c.region, port);
        } else {
            Launch(c.region);
        }
        Run(0.8f);
        EXPECT_EQ(MM().Popup_GDPR->activeSelf(), c.dialog) << c.region << c.failingServer;
        // The default 1 is stored with or without a dialog, so this value alone does not tell
        // whether the player was asked.
        EXPECT_EQ(app->prefs().GetInt("CONSENT"), 1);
    }
}

TEST_F(MonetizationMenuTest, LoadFailuresBackOffAndASuccessResetsTheWait) {
    Launch(1);
    HouseAdSupply& ads = Ads();
    // Each attempt takes half a second, so the time between two failures is the wait plus 0.5 s.
    ads.catalogue.loadSeconds = 0.5f;
    ads.failLoads = 5;
    std::vector<float> failedAt;
    // Subscribed before the first frame is run, so the first failure is not missed.
    ads.interstitial.loadFailed.Subscribe(
        [&](std::string) { failedAt.push_back(static_cast<float>(app->time().unscaledTime())); });
    float loadedAt = -1;
    ads.interstitial.loaded.Subscribe(
        [&] { loadedAt = static_cast<float>(app->time().unscaledTime()); });
    // The waits add up to 2 + 4 + 8 + 16 + 32 = 62 s and the six loads to 3 s, which fits into 70
    // s.
    Run(70, 0.05f);
    ASSERT_EQ(failedAt.size(), 5u);
    const float waits[] = {2, 4, 8, 16};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(failedAt[i + 1] - failedAt[i], waits[i] + 0.5f, 0.11f) << i;
    ASSERT_GT(loadedAt, 0);
    EXPECT_NEAR(loadedAt - failedAt[4], 32 + 0.5f, 0.11f);
    EXPECT_EQ(MM().retryAttemptInterstitial, 0);
    // The first interstitial of the run is shown as soon as it loads.
    EXPECT_TRUE(ads.showing());
    // The ad appeared without any menu button having been pressed.
    EXPECT_FALSE(MM().pressedFirstButton);

    // Closing it loads the next; one more failure waits 2 s again.
    ads.failLoads = 1;
    // Only the failure list is cleared. loadedAt is simply overwritten by the next success.
    failedAt.clear();
    ASSERT_TRUE(Press("HouseAd Close"));
    EXPECT_FALSE(ads.showing());
    // Half a second to fail, 2 s of waiting and half a second to load make 3 s.
    Run(3.2f, 0.05f);
    ASSERT_EQ(failedAt.size(), 1u);
    EXPECT_NEAR(loadedAt - failedAt[0], 2 + 0.5f, 0.11f);
    EXPECT_TRUE(ads.IsInterstitialReady(MM().InterstitialUnitId));
    EXPECT_FALSE(ads.showing());  // only the run's first ad shows itself
    EXPECT_EQ(MM().retryAttemptInterstitial, 0);
}

TEST_F(MonetizationMenuTest, FreshInstallIsGroupTwoAndReportsItOnce) {
    Launch(1);
    Run(0.8f);
    EXPECT_EQ(app->prefs().GetInt("ab"), 2);
    // Keeps the group for the second run, which then finds it stored and must not report it again.
    ASSERT_TRUE(app->prefs().Save());
    Launch(1);
    Run(0.8f);
    // Both runs are finished before the log they share is read.
    Close();
    const auto events = Events();
    // Two launches but one entry, so the event belongs to the choice of the group and not to the
    // start of the game.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ab 2"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ab 1"), 0);
}

TEST_F(MonetizationMenuTest, AnyStarOpensTheStorePageAndClosesHalfASecondLater) {
    for (const char* star : {"Star 1", "Star 5"}) {
        fs::remove(dir / "prefs.json");
        Launch(1);
        Ads().failLoads = -1;  // no ad over the dialog
        Run(0.2f);
        // Records addresses instead of opening them. It replaces the app's shell, which is why the
        // cast on the next line is valid.
        engine::Shell::Install(*app, std::make_unique<engine::LoggingShell>());
        auto& shell = static_cast<engine::LoggingShell&>(engine::Shell::Of(*app));
        MM().RateInitialization();
        ASSERT_TRUE(MM().Popup_Rate->activeSelf());
        ASSERT_TRUE(Press(star));
        // Checked before opened[0] is read, and it also rules out a second page opened by the same
        // press.
        ASSERT_EQ(shell.opened.size(), 1u) << star;
        EXPECT_EQ(shell.opened[0], MM().keys().StorePage());
        EXPECT_NE(shell.opened[0].find("/store/apps/details?id="), std::string::npos);
        EXPECT_EQ(app->prefs().GetInt("isAppRated"), 1);
        // 0.4 s and then 0.6 s after the press enclose the half second for which the dialog stays.
        Run(0.4f);
        EXPECT_TRUE(MM().Popup_Rate->activeSelf());
        Run(0.2f);
        EXPECT_FALSE(MM().Popup_Rate->activeSelf());
        // The digit is the sixth character of the name: for "Star 5", star[5] is '5', which gives
        // 5.
        const int filled = star[5] - '0';
        for (int i = 0; i < 5; ++i)
            for (auto* child : MM().starButtons[static_cast<size_t>(i)]->gameObject().children())
                EXPECT_EQ(child->activeSelf(), i < filled) << star << " star " << i + 1;
    }
}

}  // namespace
