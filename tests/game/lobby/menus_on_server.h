/*
 * Drives several game clients and a room server inside one test process, so a test can act in one
 * client and check the effect in the others. The fixture starts the server before each test; Open
 * then adds a client that connects to it by the port the server reports. Nothing moves by itself:
 * clients advance only while StepUntil or StepFor runs, so a test acts, steps, then checks.
 */
#pragma once
// Several menus (each its own App, built as the game builds it) on one real
// room server on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/match_scene.h"
#include "game/support/menu_services.h"
#include "net/server/embedded_server.h"

struct Menu {
    std::unique_ptr<engine::App> app;
    template <class F>
    auto In(F&& f) {
        engine::App::Scope s(*app);
        return f();
    }
    net::Client& client() {
        return *In([] { return GameNetwork::Client(); });
    }
    Launcher& launcher() {
        return *In([] { return Launcher::Instance(); });
    }
    engine::ui::UiSystem& ui() { return *engine::ui::UiSystem::Of(*app); }
    bool Press(const std::string& name) {
        return In([&] { return ui().PressButton(name); });
    }
    std::string Shown(const std::string& name) { return ui().ShownText(name); }
    GameSetting& setting() {
        return *In([] { return GameData::setting(); });
    }
};

/// One region on 127.0.0.1 whose lobby reports changes quickly.
inline bool StartLobbyServer(net::EmbeddedServer& server) {
    auto cfg = net::EmbeddedServer::LocalConfig();
    cfg.regions = {{"eu", 0}};
    cfg.lobbyUpdateMs = 20;
    return static_cast<bool>(server.Start(cfg));
}

class MenusOnServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartLobbyServer(server)); }
    void TearDown() override {
        // Clients go first, while the server they are connected to is still running.
        menus.clear();
        server.Stop();
    }
    Menu& Open(const std::string& name) {
        // Held by pointer so that a returned Menu& stays valid when later calls grow the vector.
        // The entry is added before its App is built, so seeds run 1, 2, 3.
        auto& m = menus.emplace_back(std::make_unique<Menu>());
        m->app =
            std::make_unique<engine::App>(engine::AppConfig{.name = name, .seed = menus.size()});
        engine::App& a = *m->app;
        engine::App::Scope s(a);
        engine::ui::AddInputAndUi(a);
        MenuConnection::Of(a).UseServer("127.0.0.1:" + std::to_string(server.NameServerPort()), 0);
        MenuScene::Register(a);
        MatchScene::Register(a);
        a.LoadSceneNow(0);
        QuietMenuServices(a);
        return *m;
    }
    // The limit is wall time, but each pass advances every App by 0.02 s after sleeping only about
    // 1 ms. StepFor(500) can therefore cover up to about 10 s of game time.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& m : menus) m->app->Step(0.02f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void StepFor(int ms) {
        StepUntil([] { return false; }, ms);
    }
    // True when no menu is open, so call Open first.
    bool AllInLobby() {
        for (auto& m : menus)
            if (!m->client().InLobby()) return false;
        return true;
    }

    net::EmbeddedServer server;
    std::vector<std::unique_ptr<Menu>> menus;
};
