// The menu scene as the game builds it, headless, against a real room server
// on 127.0.0.1 with three regions and its remote-configuration endpoint.

#include "game/lobby/launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/match_scene.h"
#include "game/services/ccu_manage.h"
#include "net/server/embedded_server.h"
#include "net/server/http_service.h"
#include "net/server/remote_config_endpoint.h"
#include "game/support/menu_services.h"

namespace {

namespace fs = std::filesystem;

// Runs the menu App against servers started on the local machine. A test calls StartServer first
// and then OpenMenuOnServer, which reads the ports that were actually bound. After that, time
// passes only through StepUntil, StepFor or a direct Step.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder under its own name, so stored preferences do not leak between
        // tests. Remains of an earlier run are deleted before it is created.
        dir = fs::path(::testing::TempDir()) /
              ("menu-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The App goes first, while the servers it talks to are still up. The folder goes last because
    // the App's preferences file lies in it.
    void TearDown() override {
        Close();
        http.Stop();
        server.Stop();
        fs::remove_all(dir);
    }

    void StartServer(const std::string& configJson = "{}") {
        net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
        // The order matters: tests store regions by index, so 0 is eu, 1 is us and 2 is asia. Port
        // 0 asks for any free port.
        cfg.regions = {{"eu", 0}, {"us", 0}, {"asia", 0}};
        cfg.lobbyUpdateMs = 20;
        auto ok = server.Start(cfg);
        ASSERT_TRUE(ok) << ok.error();
        // The default document is empty, so the caps fall back to the built-in ones unless a test
        // passes its own.
        auto doc = net::ParseRemoteConfig(configJson);
        ASSERT_TRUE(doc) << doc.error();
        net::AddRemoteConfigEndpoint(http, doc.value());
        auto started = http.Start("127.0.0.1", 0);
        ASSERT_TRUE(started) << started.error();
    }

    /// The game's App with its stored preferences in `dir`; `before` runs before the menu loads.
    void OpenMenu(const std::string& hostPort, std::uint16_t httpPort,
                  const std::function<void(engine::App&)>& before = {}) {
        engine::AppConfig cfg;
        cfg.name = "menu";
        cfg.prefsFile = dir / "prefs.json";
        // Closes an App left from an earlier call, so one test can open the menu several times in
        // the same folder with the same preferences.
        Close();
        app = std::make_unique<engine::App>(cfg);
        current.emplace(*app);  // the test body reads the App's statics
        engine::ui::AddInputAndUi(*app);
        // The address has to be set before the menu scene loads further down, since the menu
        // starts connecting by itself.
        ASSERT_TRUE(MenuConnection::Of(*app).UseServer(hostPort, httpPort));
        MenuScene::Register(*app);
        MatchScene::Register(*app);
        if (before) before(*app);
        app->LoadSceneNow(0);
        QuietMenuServices(*app);
    }
    void OpenMenuOnServer(const std::function<void(engine::App&)>& before = {}) {
        OpenMenu("127.0.0.1:" + std::to_string(server.NameServerPort()), http.Port(), before);
    }

    // Steps the App and the raw clients until the condition holds, and returns whether it did. The
    // limit is wall time, while each pass advances the App by 0.02 s and then sleeps at least 1
    // ms, so game time can run ahead: 100 ms may cover up to about 2 s of it. The condition runs
    // inside the App's scope and may use its statics.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            app->Step(0.02f);
            for (net::Client* c : extra) c->Service();
            engine::App::Scope scope(*app);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::App::Scope scope(*app);
        // One last look after the deadline, so a condition that became true in the final pass
        // still counts.
        return done();
    }
    // The condition is never true, so this uses the whole time. It suits checks that something has
    // not happened.
    void StepFor(int ms) {
        StepUntil([] { return false; }, ms);
    }

    // Looked up again on each call, so it gives the launcher of the App that is open now. A
    // reference kept from before Close() or a new OpenMenu is no longer valid.
    Launcher& L() {
        engine::App::Scope scope(*app);
        Launcher* l = Launcher::Instance();
        EXPECT_NE(l, nullptr);
        return *l;
    }
    net::Client& C() {
        engine::App::Scope scope(*app);
        return *GameNetwork::Client();
    }
    engine::ui::UiSystem& Ui() { return *engine::ui::UiSystem::Of(*app); }
    bool Press(const char* name) {
        engine::App::Scope scope(*app);
        return Ui().PressButton(name);
    }
    bool InLobby() { return C().InLobby(); }

    fs::path dir;
    net::EmbeddedServer server;
    net::HttpService http;
    std::unique_ptr<engine::App> app;
    std::vector<net::Client*> extra;  ///< raw clients serviced with every step
    // Optional so that it can be ended by hand: the scope refers to the App and has to go before
    // it.
    std::optional<engine::App::Scope> current;

    // The scope is dropped before the App it refers to. Calling this with nothing open does
    // nothing, which OpenMenu and TearDown rely on.
    void Close() {
        current.reset();
        app.reset();
    }
};

TEST_F(MenuTest, FirstRunPicksTheBestPingedRegionAndStoresNothing) {
    StartServer();
    OpenMenuOnServer();
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    net::Client& c = C();
    const auto& regions = c.Regions();
    // The expected region is worked out from the client's own ping results, so the test does not
    // depend on which local region happens to answer fastest.
    const auto best = std::min_element(regions.begin(), regions.end(),
                                       [](auto& a, auto& b) { return a.pingMs < b.pingMs; });
    ASSERT_NE(best, regions.end());
    EXPECT_EQ(c.CurrentRegion(), best->code);
    Launcher& l = L();
    ASSERT_GE(l.DefaultRegion, 0);
    EXPECT_EQ(l.data->RegionsList[size_t(l.DefaultRegion)], best->code);
    // An automatic choice must not be stored, or the next start would skip the pings and stay with
    // it.
    EXPECT_FALSE(app->prefs().HasKey("RegionPrefs"));
    EXPECT_EQ(l.region_list->value(), l.DefaultRegion);
    EXPECT_TRUE(l.region_list->interactable);
    EXPECT_FALSE(Launcher::InJoining());
    EXPECT_FALSE(l.MaxCountReached);
    StepFor(100);
    EXPECT_NE(Ui().ShownText("pingtext").find("Region :" + best->code), std::string::npos)
        << Ui().ShownText("pingtext");
    EXPECT_TRUE(Ui().IsShown("title"));
    EXPECT_TRUE(c.automaticallySyncScene);
}

TEST_F(MenuTest, AStoredRegionIsUsedWithoutPinging) {
    StartServer();
    // Stored before the menu loads, because the region is chosen while it connects. Index 2 is
    // asia.
    OpenMenuOnServer([](engine::App& a) { a.prefs().SetInt("RegionPrefs", 2); });
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    EXPECT_EQ(C().CurrentRegion(), "asia");
    EXPECT_EQ(L().DefaultRegion, 2);
    EXPECT_EQ(L().region_list->value(), 2);
}

TEST_F(MenuTest, ABadStoredRegionFallsBackToThePings) {
    StartServer();
    // There are only three regions, so 17 points at none of them.
    OpenMenuOnServer([](engine::App& a) { a.prefs().SetInt("RegionPrefs", 17); });
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    EXPECT_GE(L().DefaultRegion, 0);
    EXPECT_EQ(app->prefs().GetInt("RegionPrefs"), 17);  // stored data is left alone
}

TEST_F(MenuTest, ARegionChangeReconnectsAndStores) {
    StartServer();
    OpenMenuOnServer([](engine::App& a) { a.prefs().SetInt("RegionPrefs", 0); });
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    ASSERT_EQ(C().CurrentRegion(), "eu");
    {
        engine::App::Scope scope(*app);
        L().region_list->SetValue(1);  // what choosing "us" in the drop-down does
    }
    // Checked without a step in between: the change itself must mark the menu as joining and show
    // the loading panel, before any reply from the server.
    EXPECT_TRUE(Launcher::InJoining());
    EXPECT_TRUE(L().loading->activeSelf());
    // Being in a lobby is not enough, since the old connection to eu was in one as well. The
    // region has to match too.
    ASSERT_TRUE(StepUntil([&] { return InLobby() && C().CurrentRegion() == "us"; }));
    EXPECT_EQ(app->prefs().GetInt("RegionPrefs", -1), 1);
    EXPECT_EQ(L().DefaultRegion, 1);
    EXPECT_FALSE(L().changeregion);
    StepFor(500);
    EXPECT_TRUE(Ui().IsShown("title"));
    EXPECT_FALSE(Ui().IsShown("loading"));
}

TEST_F(MenuTest, ACapBelowTheOnlineCountKeepsTheClientOffline) {
    // All three caps are zero, so the result is the same whichever region the pings choose.
    StartServer(R"({"max_ccu_eu": 0, "max_ccu_us": 0, "max_ccu_asia": 0})");
    OpenMenuOnServer();
    ASSERT_TRUE(StepUntil([&] { return L().MaxCountReached; }));
    EXPECT_TRUE(Launcher::InJoining());
    ASSERT_NE(CCUManage::main(), nullptr);
    {
        engine::App::Scope scope(*app);
        EXPECT_EQ(CCUManage::main()->origin(), ConfigOrigin::Remote);
    }
    // A full second of stepping shows that the menu stays disconnected and does not try again on
    // its own.
    StepFor(1000);
    EXPECT_EQ(C().State(), net::ClientState::Disconnected);
    EXPECT_FALSE(Ui().IsShown("offlineNotice"));  // a full region is not a failure
    // Region change after a cap disconnection connects again (and is capped again).
    {
        engine::App::Scope scope(*app);
        // Makes sure the region change starts from the capped state, which is the case under test.
        L().MaxCountReached = true;
        L().region_list->SetValue(2);
    }
    // Waits for the region alone and not for the lobby, because the cap of asia is zero as well.
    ASSERT_TRUE(StepUntil([&] { return C().CurrentRegion() == "asia"; }));
    EXPECT_EQ(app->prefs().GetInt("RegionPrefs", -1), 2);
}

TEST_F(MenuTest, TheErrorPanelShowsTheServicesMessageAfterThePrefix) {
    StartServer();
    OpenMenuOnServer([](engine::App& a) { a.prefs().SetInt("RegionPrefs", 0); });
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    C().JoinRoom("no-such-room");
    ASSERT_TRUE(StepUntil([&] { return Ui().IsShown("error"); }));
    StepFor(400);
    const std::string shown = Ui().ShownText("errorText");
    // rfind with position 0 tests whether the text starts with the prefix. The size check after it
    // makes sure that a message from the service follows.
    EXPECT_EQ(shown.rfind("Room Joining Failed: ", 0), 0u) << shown;
    EXPECT_GT(shown.size(), std::string("Room Joining Failed: ").size());
    EXPECT_TRUE(Launcher::InJoining());
    // A failed join also ends the connection, which the hosting step further down uses as its
    // starting point.
    ASSERT_TRUE(StepUntil([&] { return C().State() == net::ClientState::Disconnected; }));
    // OK goes back to the main menu.
    EXPECT_TRUE(Press("error Back"));
    StepFor(400);
    EXPECT_TRUE(Ui().IsShown("title"));
    EXPECT_FALSE(Ui().IsShown("error"));

    // A refused creation: another player holds the room's name in the same region.
    net::Client other;
    other.SetUserId("other");
    net::ClientSettings s = server.Settings(std::string(MenuConnection::kAppVersion));
    // Both clients have to be in the same region for the names to collide, and the menu is tied to
    // eu by its stored index 0.
    s.fixedRegion = "eu";
    other.ConnectUsingSettings(s);
    // StepUntil services the clients in this list. Without it the second client would make no
    // progress and the waits below would run out.
    extra.push_back(&other);
    ASSERT_TRUE(StepUntil([&] { return other.IsConnectedAndReady(); }));
    other.CreateRoom("taken", {});
    ASSERT_TRUE(StepUntil([&] { return other.InRoom(); }));
    // Hosting while disconnected asks for the connection again.
    {
        engine::App::Scope scope(*app);
        // With no connection the call cannot create a room yet. It shows the message panel, which
        // goes away once the lobby is reached.
        L()._HostGame(false);
    }
    EXPECT_TRUE(L().msg->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    EXPECT_FALSE(L().msg->activeSelf());
    C().CreateRoom("taken", {});
    ASSERT_TRUE(StepUntil([&] {
        return Ui().ShownText("errorText").rfind("Room Creation Failed: ", 0) == 0;
    })) << Ui().ShownText("errorText");
    // The list holds a bare pointer to a local client, so it is emptied before that client goes
    // out of scope.
    extra.clear();
    other.Disconnect();
}

TEST_F(MenuTest, AServerThatDoesNotAnswerLeavesTheMenuUsableOffline) {
    // Nothing listens on these ports: the UDP connect times out, the HTTP fetch is refused.
    OpenMenu("127.0.0.1:9", 9);
    StepFor(400);
    EXPECT_TRUE(Ui().IsShown("title"));  // usable at once, while the connection is tried
    EXPECT_TRUE(Ui().IsShown("Offline10"));
    ASSERT_TRUE(StepUntil([&] { return Ui().IsShown("offlineNotice"); }, 12000));
    {
        engine::App::Scope scope(*app);
        ASSERT_NE(CCUManage::main(), nullptr);
        EXPECT_TRUE(CCUManage::main()->fetchDone());
        EXPECT_EQ(CCUManage::main()->origin(), ConfigOrigin::Default);
        // With neither a reply nor a cached document, the cap is the one from the built-in game
        // data.
        EXPECT_EQ(CCUManage::main()->GetCcuCount(0), GameData::data()->Max_CCU[0]);
    }
    EXPECT_TRUE(Ui().IsShown("title"));
    // The offline entries still work: the loading screen comes up, then the match scene.
    ASSERT_TRUE(Press("FreePlay"));
    {
        engine::App::Scope scope(*app);
        EXPECT_EQ(GameData::mode(), NetworkMode::FreePlay);
    }
    app->Step(0.02f);
    EXPECT_EQ(app->activeScene(), 0);  // held until the loading screen is in
    EXPECT_TRUE(L().isloading);
    EXPECT_TRUE(L().loadingScreen->activeSelf());
    // The bar stands at 0.9 while the scene change is held back, and the match scene becomes
    // active only later.
    EXPECT_FLOAT_EQ(L().loadingslider->value(), 0.9f);
    ASSERT_TRUE(StepUntil([&] { return app->activeScene() == 1; }, 3000));
}

TEST_F(MenuTest, TheMainMenuShowsOneButtonSetByGroup) {
    StartServer();
    // The group is read from the preferences when the menu loads, so each value needs a newly
    // opened menu. Group 1 gets one pair of button lists and any other value the online pair.
    for (int group : {0, 1}) {
        OpenMenuOnServer([group](engine::App& a) { a.prefs().SetInt("ab", group); });
        StepFor(100);
        EXPECT_EQ(L().ButtonList->activeSelf(), group == 1);
        EXPECT_EQ(L().ButtonList1->activeSelf(), group == 1);
        EXPECT_EQ(L().ButtonListOnline->activeSelf(), group != 1);
        EXPECT_EQ(L().ButtonList1Online->activeSelf(), group != 1);
        EXPECT_TRUE(Press("FindBlocks"));  // no find-blocks scene here: stays
        app->Step(0.02f);
        EXPECT_EQ(app->activeScene(), 0);
        EXPECT_FALSE(L().isloading);
        Close();
    }
}

TEST_F(MenuTest, DraggingTurnsThePreviewAndOpeningAPanelResetsIt) {
    StartServer();
    OpenMenuOnServer();
    StepFor(100);
    Launcher& l = L();
    engine::App::Scope scope(*app);
    l.OnDragStart(400);
    l.OnDrag(100);  // (400 - 100) * 0.01 degrees, 65 % of the way
    // The rotation angle has no sign here, so this checks how far the preview turned and not which
    // way: 300 * 0.01 = 3 degrees, of which 65 % is 1.95.
    const float yaw = glm::degrees(glm::angle(l.character->transform().localRotation()));
    EXPECT_NEAR(yaw, 3.0f * 0.65f, 0.05f);
    // Opening a panel, even the title, must put the preview back to its starting rotation at once,
    // without a step.
    l.OpenMenu(*l.title);
    EXPECT_NEAR(glm::angle(l.character->transform().localRotation()), 0.0f, 1e-4f);
}

TEST(Launcher, MatchIdsAreSixDigitsWithoutNine) {
    engine::App app;
    engine::App::Scope scope(app);
    std::set<char> seen;
    // 500 ids give 3000 random digits, so it is practically impossible that one of the nine digits
    // is missing by chance.
    for (int i = 0; i < 500; ++i) {
        const std::string id = Launcher::GetRandomMatchID();
        ASSERT_EQ(id.size(), 6u);
        for (char ch : id) {
            ASSERT_TRUE(ch >= '0' && ch <= '8') << id;
            seen.insert(ch);
        }
    }
    EXPECT_EQ(seen.size(), 9u);  // every digit 0..8 comes up
}

TEST(CcuManage, CapsFromTheDocumentWithDefaultsForMissingRegions) {
    engine::App app;
    engine::App::Scope scope(app);
    GameData d = GameData::BuiltIn();
    d.RegionsList = {"eu", "us", "asia"};
    d.Max_CCU = {5000, 5000, 3000};
    auto& ccu = app.CreateObject("ccu").AddComponent<CCUManage>();
    ccu.data = &d;
    struct Case {
        const char* doc;
        std::vector<int> caps;
    };
    // A region without a key keeps its default, as does one whose value is not a number, and
    // unknown keys are ignored. One CCUManage serves all rows, so the third row also shows that
    // the 7 from the second does not linger.
    for (const Case& c :
         {Case{"{}", {5000, 5000, 3000}}, Case{R"({"max_ccu_us": 7})", {5000, 7, 3000}},
          Case{R"({"max_ccu_eu": 1, "max_ccu_asia": "x", "other": 3})", {1, 5000, 3000}}}) {
        auto parsed = ParseConfigDocument(c.doc);
        ASSERT_TRUE(parsed) << c.doc;
        // SetValues hands over the parsed document and GetConfig then turns it into the list of
        // caps, so the order matters.
        ccu.SetValues(parsed.value());
        ccu.GetConfig();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ccu.GetCcuCount(i), c.caps[size_t(i)]) << c.doc << " " << i;
    }
    // A region that is not in the list has no cap, expressed as the largest 32-bit value.
    EXPECT_EQ(ccu.GetCcuCount(-1), std::numeric_limits<std::int32_t>::max());  // unlisted region
    ccu.CCU_max_list.clear();
    EXPECT_EQ(ccu.GetCcuCount(2), 3000);  // nothing fetched: designer defaults
    // This is valid JSON but not an object with keys, so it is refused just like the broken text
    // after it.
    EXPECT_FALSE(ParseConfigDocument("[1,2]"));
    EXPECT_FALSE(ParseConfigDocument("{oops"));
}

TEST(CcuManage, ACachedDocumentIsReportedButNotApplied) {
    const fs::path dir = fs::path(::testing::TempDir()) / "ccu-cache";
    fs::remove_all(dir);
    fs::create_directories(dir);
    net::HttpService http;
    net::AddRemoteConfigEndpoint(http, net::ParseRemoteConfig(R"({"max_ccu_eu": 3})").value());
    ASSERT_TRUE(http.Start("127.0.0.1", 0));
    // Kept because the later runs use the same port after the service has stopped, which makes
    // their fetch fail.
    const std::uint16_t port = http.Port();
    // Each run uses a new App, so the cache file is the only thing carried from one to the next.
    // The results are copied out before that App is destroyed.
    auto run = [&](std::uint16_t p) {
        engine::App app;
        engine::App::Scope scope(app);
        GameData d = GameData::BuiltIn();
        d.RegionsList = {"eu"};
        d.Max_CCU = {50};
        auto& ccu = app.CreateObject("ccu").AddComponent<CCUManage>();
        ccu.data = &d;
        ccu.configHost = "127.0.0.1";
        ccu.configPort = p;
        ccu.cacheFile = dir / "remote-config.json";
        // Stops as soon as the fetch has finished, whether it succeeded or not, and gives up after
        // 300 passes of at least 5 ms each.
        for (int i = 0; i < 300 && !ccu.fetchDone(); ++i) {
            app.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(ccu.fetchDone());
        return std::make_pair(ccu.origin(), ccu.GetCcuCount(0));
    };
    EXPECT_EQ(run(port), std::make_pair(ConfigOrigin::Remote, 3));
    EXPECT_TRUE(fs::exists(dir / "remote-config.json"));
    http.Stop();
    // The cache still holds a cap of 3, yet the default of 50 applies. The origin tells the caller
    // that a cached document was found.
    EXPECT_EQ(run(port), std::make_pair(ConfigOrigin::Cached, 50));
    fs::remove(dir / "remote-config.json");
    EXPECT_EQ(run(port), std::make_pair(ConfigOrigin::Default, 50));
    fs::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(MenuTest, LeavingARoomKeepsTheSeatAndReturnsToTheMainMenu) {
    StartServer();
    OpenMenuOnServer();
    ASSERT_TRUE(StepUntil([&] { return InLobby(); }));
    net::RoomOptions o;
    // The first time keeps the player's seat for a minute after leaving. The second keeps the room
    // itself, which is empty once its only player has gone.
    o.playerTtlMs = 60000;
    o.emptyRoomTtlMs = 60000;
    C().CreateRoom("mine", o);
    ASSERT_TRUE(StepUntil([&] { return C().InRoom(); }));
    // The lobby panel is shown by hand, so that finding it hidden afterwards proves LeaveRoom
    // closed it.
    L().Lobby->SetActive(true);
    L().LeaveRoom();
    EXPECT_TRUE(L().loading->activeSelf());
    EXPECT_FALSE(L().Lobby->activeSelf());
    // Leaving a room brings the client back to the main server, so the test waits until it is
    // ready there before it joins again.
    ASSERT_TRUE(StepUntil([&] { return !C().InRoom() && C().IsConnectedAndReady(); }));
    StepFor(1200);  // DelayMenu after 0.75 s
    EXPECT_TRUE(Ui().IsShown("title"));
    EXPECT_FALSE(Ui().IsShown("loading"));
    // The seat waits: joining the room just left asks for the seat back.
    EXPECT_EQ(Launcher::PreviousJoinRoom(), "mine");
    L().JoinRoom("mine");
    EXPECT_TRUE(Launcher::PreviousJoinRoom().empty());  // cleared on every call
    ASSERT_TRUE(StepUntil([&] { return C().InRoom(); }));
    // Actor 1 is the number of the room's creator. Joining as a new player would have given a
    // higher one.
    EXPECT_EQ(C().LocalActor(), 1);  // the same seat
}

}  // namespace
