// The menu's Find-blocks entry as matchmaking: menus on one real server meet in
// one find-blocks room and all play scene 2 there, crew rooms are left alone,
// and with no server the scene plays alone.

#include <gtest/gtest.h>

#include "game/lobby/rooms/room_list_item.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

class FindBlocksMatchmaking : public MenusOnServer {
protected:
    Menu& OpenWithFindBlocks(const std::string& name) {
        Menu& m = Open(name);
        m.In([&] {
            FindBlocksScene::Register(*m.app);
            return 0;
        });
        return m;
    }
    static bool Playing(Menu& m) {
        return m.In([&] {
            auto* pm = m.app->activeScene() == SceneIndex::FindBlocks
                           ? m.app->FindObjectOfType<GameModePlayerManager>()
                           : nullptr;
            return pm && pm->Spawned();
        });
    }
    static std::string RoomOf(Menu& m) {
        return m.In([&] {
            const net::Room* r = GameNetwork::CurrentRoom();
            return r ? r->name : std::string();
        });
    }
};

TEST_F(FindBlocksMatchmaking, TwoMenusMeetInOneFindBlocksRoomAndCrewRoomsAreLeftAlone) {
    Menu& crew = OpenWithFindBlocks("crew");
    Menu& a = OpenWithFindBlocks("a");
    Menu& b = OpenWithFindBlocks("b");
    ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
    // An open 10-player crew room: a find-blocks request must not land there.
    crew.In([&] {
        crew.launcher().CreateRoom("crew room", 2, 10, false, GameData::data()->defaultsetting10online);
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] { return crew.client().InRoom(); }));

    // Both press at once: the server makes the room for the first and puts the second in it.
    ASSERT_TRUE(a.Press("FindBlocks"));
    ASSERT_TRUE(b.Press("FindBlocks"));
    ASSERT_TRUE(StepUntil([&] { return Playing(a) && Playing(b); }, 20000));
    const std::string room = RoomOf(a);
    EXPECT_FALSE(room.empty());
    EXPECT_EQ(RoomOf(b), room);
    EXPECT_NE(room, "crew room");
    a.In([&] {
        const net::Room* r = GameNetwork::CurrentRoom();
        EXPECT_EQ(r->PlayerCount(), 2);
        EXPECT_NE(r->customProperties.Find(std::string(PropertyKeys::FindBlocks)), nullptr);
        EXPECT_EQ(r->options.maxPlayers, 0) << "no player limit";
        return 0;
    });
    // Everyone there plays in the master's match: b sees a's character and the master's bots.
    ASSERT_TRUE(StepUntil([&] {
        return b.In([&] {
            return b.app->FindObjectsOfType<BaseCharacter>().size() >= 12;
        });
    }));
    EXPECT_EQ(crew.app->activeScene(), SceneIndex::Menu);

    // A menu that comes to the lobby now lists the crew room, never the find-blocks room.
    Menu& late = OpenWithFindBlocks("late");
    ASSERT_TRUE(StepUntil([&] {
        return late.client().InLobby() && late.client().RoomList().count(room) == 1 &&
               late.launcher()._listing.size() == 1;
    }));
    StepFor(200);
    Launcher& l = late.launcher();
    EXPECT_EQ(l._listing2.size(), 1u);
    EXPECT_EQ(l._listing2[0]->info.name, "crew room");
    EXPECT_TRUE(l._listing3.empty());
    EXPECT_EQ(l.roomInfos.size(), 1u);
}

TEST_F(FindBlocksMatchmaking, WhileConnectingNothingIsAsked) {
    Menu& m = OpenWithFindBlocks("early");
    // The first frame: the launcher has only begun to connect.
    ASSERT_FALSE(m.client().InLobby());
    ASSERT_TRUE(m.Press("FindBlocks"));
    ASSERT_TRUE(StepUntil([&] { return m.client().InLobby(); }));
    StepFor(300);
    EXPECT_EQ(m.app->activeScene(), SceneIndex::Menu);
    EXPECT_FALSE(m.client().InRoom());
    EXPECT_FALSE(m.launcher().isloading);
}

/// One menu as the game builds it, on the given name server.
struct LoneMenu {
    engine::App app{engine::AppConfig{.name = "alone"}};
    engine::App::Scope scope{app};
    explicit LoneMenu(const std::string& server) {
        engine::ui::AddInputAndUi(app);
        MenuConnection::Of(app).UseServer(server, 0);
        MenuScene::Register(app);
        MatchScene::Register(app);
        FindBlocksScene::Register(app);
        app.LoadSceneNow(SceneIndex::Menu);
        QuietMenuServices(app);
    }
    bool StepUntil(const std::function<bool()>& done, int ms = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            app.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    engine::ui::UiSystem& ui() { return *engine::ui::UiSystem::Of(app); }
};

TEST(FindBlocksMatchmakingAlone, WithNoServerTheSceneOpensAnOfflineRoom) {
    // Nothing listens there: the connection times out and the menu offers offline play.
    LoneMenu m("127.0.0.1:9");
    ASSERT_TRUE(m.StepUntil([&] { return m.ui().IsShown("offlineNotice"); }));
    ASSERT_TRUE(m.ui().PressButton("FindBlocks"));
    ASSERT_TRUE(m.StepUntil([&] {
        auto* pm = m.app.activeScene() == SceneIndex::FindBlocks
                       ? m.app.FindObjectOfType<GameModePlayerManager>()
                       : nullptr;
        return pm && pm->Spawned();
    }));
    EXPECT_TRUE(GameNetwork::Client()->OfflineMode());
    EXPECT_EQ(m.app.FindObjectOfType<GameModePlayerManager>()->Players.size(), 11u);
}

TEST(FindBlocksMatchmakingAlone, ARefusedRoomIsToldAsAFailedCreation) {
    auto cfg = net::EmbeddedServer::LocalConfig();
    cfg.regions = {{"eu", 0}};
    cfg.limits.maxRoomsPerSpace = 0;  // every creation is refused
    net::EmbeddedServer server;
    ASSERT_TRUE(server.Start(cfg));
    {
        LoneMenu m("127.0.0.1:" + std::to_string(server.NameServerPort()));
        ASSERT_TRUE(m.StepUntil([] { return GameNetwork::Client()->InLobby(); }));
        Launcher::Instance()->quickplay = true;  // a refusal here must not start a fake room
        ASSERT_TRUE(m.ui().PressButton("FindBlocks"));
        ASSERT_TRUE(m.StepUntil([&] {
            return m.ui().ShownText("errorText").rfind("Room Creation Failed: ", 0) == 0;
        })) << m.ui().ShownText("errorText");
        m.StepUntil([] { return false; }, 300);
        EXPECT_EQ(m.app.activeScene(), SceneIndex::Menu);
    }
    server.Stop();
}

}  // namespace
