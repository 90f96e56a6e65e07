// The menu's Find-blocks button on a room server: the menu makes a find-blocks
// room, scene 2 loads in it, and the match fills with bots.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/match/game_network.h"
#include "game/match/match_scene.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "net/server/embedded_server.h"

namespace {

// Runs a room server and one menu app in a single process and goes the player's way: reach the
// lobby, press the button, wait for the scene, then for its characters.
TEST(FindBlocksFromMenu, TheButtonOpensAFindBlocksRoomWithBots) {
    net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
    cfg.regions = {{"eu", 0}};
    cfg.lobbyUpdateMs = 20;
    net::EmbeddedServer server;
    ASSERT_TRUE(server.Start(cfg));
    // A failed ASSERT returns before the cleanup at the end, so an earlier run may have left this
    // directory behind. Clearing it keeps old preferences out of this run.
    const auto dir = std::filesystem::path(::testing::TempDir()) / "fb-menu";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    engine::AppConfig ac;
    ac.name = "menu";
    ac.prefsFile = dir / "prefs.json";
    engine::App app(ac);
    // Stays open for the whole test because calls such as GameNetwork::Client() are given no app.
    // Declared after the app, it also ends before it.
    engine::App::Scope scope(app);
    engine::ui::AddInputAndUi(app);
    // No configuration service: the menu falls back to its defaults for the player cap.
    ASSERT_TRUE(MenuConnection::Of(app).UseServer(
        "127.0.0.1:" + std::to_string(server.NameServerPort()), 0));
    MenuScene::Register(app);
    MatchScene::Register(app);
    FindBlocksScene::Register(app);
    app.LoadSceneNow(SceneIndex::Menu);

    // The limit is wall-clock time, while each pass advances the game by 20 ms; the short sleep
    // leaves the server time to answer. The condition is tested once more after the deadline, so
    // success on the last frame counts.
    auto stepUntil = [&](const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            app.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // The button must wait for the lobby, since a press while still connecting asks for no room.
    // The client pointer is tested first because it may be null.
    ASSERT_TRUE(stepUntil([&] { return GameNetwork::Client() && GameNetwork::Client()->InLobby(); }, 15000));
    ASSERT_TRUE(engine::ui::UiSystem::Of(app)->PressButton("FindBlocks"));
    ASSERT_TRUE(stepUntil([&] { return app.activeScene() == SceneIndex::FindBlocks; }, 5000));
    // The scene becomes active before its characters exist, so spawning needs a wait of its own.
    ASSERT_TRUE(stepUntil(
        [&] {
            auto* pm = app.FindObjectOfType<GameModePlayerManager>();
            return pm && pm->Spawned();
        },
        15000));
    const net::Room* room = GameNetwork::CurrentRoom();
    ASSERT_NE(room, nullptr);
    // An offline room would also hold 11 characters, so this check is what shows the match runs on
    // the server.
    EXPECT_FALSE(GameNetwork::Client()->OfflineMode());
    EXPECT_NE(room->customProperties.Find(std::string(PropertyKeys::FindBlocks)), nullptr)
        << "the room made for the mode carries its property";
    EXPECT_EQ(app.FindObjectOfType<GameModePlayerManager>()->Players.size(), 11u);
    server.Stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
