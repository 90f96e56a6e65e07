/*
 * Checks the monetization manager, the analytics log and the orientation watcher one at a time in
 * a bare app, without the menu scene. Ads and analytics are replaced by small fakes behind the
 * same interfaces, so shown ads and reported events can be counted. The orientation part changes
 * the screen by hand and steps the clock past the watcher's one-second check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/screen.h"
#include "game/services/adaptive_manager.h"
#include "game/services/monetization_manager.h"

namespace {

// An ad supply switched by hand. Showing uses up the ready ad, so a second request finds none.
class FakeAds : public AdService {
public:
    bool ready = false;
    int shown = 0;
    bool IsInterstitialReady(std::string_view) override { return ready; }
    void ShowInterstitial(std::string_view) override {
        ++shown;
        ready = false;  // the next one has to load first
    }
};

class RecordingSink : public AnalyticsSink {
public:
    // Borrowed and not owned: the manager takes over the sink, while the test keeps the list to
    // read it afterwards.
    std::vector<std::string>* events;
    explicit RecordingSink(std::vector<std::string>* e) : events(e) {}
    void Event(std::string_view name) override { events->emplace_back(name); }
};

}  // namespace

TEST(MonetizationManager, ShowWithoutAdOnlyLogsThenShowsOnceWhenReady) {
    // Declared before the app and therefore destroyed after it, so the sink's pointer stays valid
    // during the app's teardown.
    std::vector<std::string> events;
    engine::App app;
    engine::App::Scope scope(app);
    auto& mm = app.CreateObject("mm").AddComponent<MonetizationManager>(
        MonetizationKeys{}, std::make_unique<RecordingSink>(&events));
    ASSERT_EQ(MonetizationManager::Instance(), &mm);

    engine::log::LogCapture cap;
    // No ad service has been set yet. The call must get by without one and report no event.
    mm.ShowInterstitial();
    EXPECT_TRUE(cap.Contains("ShowInterstitial"));
    EXPECT_FALSE(cap.Contains("Showing"));
    EXPECT_TRUE(events.empty());

    FakeAds ads;
    mm.SetAdService(&ads);
    ads.ready = true;
    mm.ShowInterstitial();
    // The first call has already used the ad, so this one neither shows nor reports anything.
    mm.ShowInterstitial();
    EXPECT_EQ(ads.shown, 1);
    EXPECT_EQ(events, std::vector<std::string>{"InterstitialReady"});
}

TEST(MonetizationManager, SecondManagerRemovesItselfAndSurvivesSceneLoads) {
    engine::App app;
    engine::App::Scope scope(app);
    // The builder adds a new manager whenever the menu is loaded, so returning to the menu creates
    // a second one.
    app.RegisterScene(0, "menu", [](engine::App& a) { a.CreateObject("mm").AddComponent<MonetizationManager>(); });
    app.RegisterScene(1, "match", [](engine::App&) {});
    app.LoadSceneNow(0);
    MonetizationManager* first = MonetizationManager::Instance();
    ASSERT_NE(first, nullptr);
    app.LoadSceneNow(1);
    app.LoadSceneNow(0);  // the menu's copy comes back and must yield
    // One frame gives the duplicate time to be removed before the managers are counted.
    app.Step(0.016f);
    EXPECT_EQ(MonetizationManager::Instance(), first);
    EXPECT_EQ(app.FindObjectsOfType<MonetizationManager>().size(), 1u);
}

TEST(MonetizationManager, EventLogWritesJsonLinesAndSurvivesAnUnwritableFolder) {
    const auto dir = std::filesystem::temp_directory_path() / "analytics-test";
    std::filesystem::remove_all(dir);
    // The folder was just deleted, so the sink has to create it itself.
    JsonLinesAnalytics sink(dir / "events.jsonl");
    sink.Event("Level 3 Passed");
    sink.Event("ab 1");
    std::ifstream in(dir / "events.jsonl");
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        // Each line must be a complete JSON document on its own, or parse throws.
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("time"));
        names.push_back(j["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Level 3 Passed", "ab 1"}));
    std::filesystem::remove_all(dir);

    // Folders cannot be created at this path on Linux, so each write fails.
    JsonLinesAnalytics broken("/proc/no/such/events.jsonl");
    engine::log::LogCapture cap;
    broken.Event("x");
    broken.Event("y");
    // Two failed events give one warning, so a broken log does not flood the output.
    EXPECT_EQ(cap.Count(engine::log::Level::Warn), 1);
}

TEST(AdaptiveManager, RaisesOncePerRealChangeAtMostOncePerSecond) {
    engine::App app;
    engine::App::Scope scope(app);
    auto& screen = engine::Screen::Of(app);
    screen.SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    // Starting in landscape raises the event at creation, before anyone listens.
    auto& am = app.CreateObject("am").AddComponent<AdaptiveManager>();
    EXPECT_TRUE(am.LandscapeMode());
    EXPECT_EQ(AdaptiveManager::main(), &am);

    std::vector<bool> seen;
    am.OnLandScapeModeChange.Subscribe([&](bool v) { seen.push_back(v); });
    screen.SetOrientation(engine::ScreenOrientation::Portrait);
    app.RunFor(0.5f, 0.1f);
    EXPECT_TRUE(seen.empty());  // not checked yet
    // 1.1 s in total, past the one-second interval between checks.
    app.RunFor(0.6f, 0.1f);
    EXPECT_EQ(seen, std::vector<bool>{false});
    // Still portrait, so the device has turned but the mode has not changed.
    screen.SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
    app.RunFor(2.0f, 0.1f);
    EXPECT_EQ(seen.size(), 1u);
    screen.SetOrientation(engine::ScreenOrientation::AutoRotation);  // counts as landscape
    app.RunFor(1.1f, 0.1f);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    // The mode is already landscape, and setting the same value raises nothing.
    am.SetLandscapeMode(true);
    EXPECT_EQ(seen.size(), 2u);

    // With no device report, a desktop window's aspect decides.
    screen.SetOrientation(engine::ScreenOrientation::Unknown);
    // Taller than wide counts as portrait. The swapped size below counts as landscape, which
    // brings the total to four changes.
    screen.Set(540, 960);
    app.RunFor(1.1f, 0.1f);
    EXPECT_EQ(seen.back(), false);
    screen.Set(960, 540);
    app.RunFor(1.1f, 0.1f);
    EXPECT_EQ(seen.back(), true);
    EXPECT_EQ(seen.size(), 4u);
}
