// The room lobby on three menus (as the game builds them) in one room of a
// real server: every entrant gets an avatar and a kick row, nicknames and
// colours end distinct, a colour change resets the status keys, and only the
// master client's kick removes a player.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_players/kick_player_ui.h"
#include "game/lobby/lobby_players/lobby_layout.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/menu_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_motion.h"
#include "net/view/network_view.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

// The room's view of a player's int and bool properties, as one menu sees them.
int Prop(Menu& m, int actor, std::string_view key) {
    return m.In([&] {
        const net::Room* r = m.client().CurrentRoom();
        int v = -1;
        if (!r || !r->players.count(actor)) return -1;
        if (PropertyUtils::TryGetProperty(r->players.at(actor).customProperties, key, v)) return v;
        return -1;
    });
}
bool Flag(Menu& m, int actor, std::string_view key) {
    return m.In([&] {
        const net::Room* r = m.client().CurrentRoom();
        bool v = false;
        return r && r->players.count(actor) &&
               PropertyUtils::TryGetProperty(r->players.at(actor).customProperties, key, v) && v;
    });
}
std::vector<LobbyPlayer*> Avatars(Menu& m) { return m.app->FindObjectsOfType<LobbyPlayer>(); }

using LobbyPlayersTest = MenusOnServer;

TEST_F(LobbyPlayersTest, EntrantsGetUniqueNamesDistinctColoursAndOnlyTheMasterKicks) {
    Menu& host = Open("host");
    Menu& twin = Open("twin");
    Menu& third = Open("third");
    ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
    // Everyone comes with the same stored colour; two share a nickname.
    const char* nicks[] = {"Ann", "Ann", "Cy"};
    for (size_t i = 0; i < menus.size(); ++i)
        menus[i]->In([&] {
            GameData::currentSkin() = 2;
            GameData::NickName() = nicks[i];
            GameNetwork::Client()->SetNickname(nicks[i]);
        });

    net::RoomOptions o;
    o.maxPlayers = 10;
    host.client().CreateRoom("r", o);
    ASSERT_TRUE(StepUntil([&] { return host.client().InRoom(); }));
    StepFor(200);
    twin.client().JoinRoom("r");
    ASSERT_TRUE(StepUntil([&] { return twin.client().InRoom(); }));
    // Colours chosen at the same moment may clash; one after the other they never do.
    ASSERT_TRUE(StepUntil(
        [&] { return Prop(twin, twin.client().LocalActor(), PropertyKeys::color) >= 0; }));
    StepFor(200);
    third.client().JoinRoom("r");
    ASSERT_TRUE(StepUntil([&] { return third.client().InRoom(); }));

    const int a0 = host.client().LocalActor(), a1 = twin.client().LocalActor(),
              a2 = third.client().LocalActor();
    // Every client ends with three avatars, named, in three different colours.
    ASSERT_TRUE(StepUntil([&] {
        for (auto& m : menus) {
            if (Avatars(*m).size() != 3) return false;
            std::set<int> colours;
            for (int a : {a0, a1, a2}) colours.insert(Prop(*m, a, PropertyKeys::color));
            if (colours.size() != 3 || colours.count(-1)) return false;
        }
        return true;
    })) <<
        [&] {
            std::string s;
            for (auto& m : menus) {
                s += std::to_string(Avatars(*m).size()) + ":";
                for (int a : {a0, a1, a2})
                    s += " " + std::to_string(Prop(*m, a, PropertyKeys::color));
                s += "; ";
            }
            return s;
        }();
    StepFor(300);
    EXPECT_EQ(host.client().Nickname(), "Ann");
    EXPECT_EQ(twin.client().Nickname(), "Ann1");  // listed second: its index appended
    EXPECT_EQ(twin.In([] { return GameData::NickName(); }), "Ann1");
    EXPECT_EQ(third.client().Nickname(), "Cy");
    EXPECT_EQ(Prop(host, a0, PropertyKeys::color), 2);  // the first keeps its stored colour
    for (auto& m : menus) {
        std::set<std::string> names;
        for (LobbyPlayer* p : Avatars(*m)) {
            names.insert(p->Playername);
            EXPECT_EQ(p->currentskin(), Prop(*m, p->pv->OwnerActor(), PropertyKeys::color))
                << p->Playername;
        }
        EXPECT_EQ(names, (std::set<std::string>{"Ann", "Ann1", "Cy"}));
        // The own kick row is never listed: two rows show, one per other player.
        int rows = 0;
        for (KickPlayerUI* k : m->app->FindObjectsOfType<KickPlayerUI>(true))
            rows += k->gameObject().activeSelf();
        EXPECT_EQ(rows, 2);
    }
    EXPECT_TRUE(host.ui().IsShown("BanButton"));
    EXPECT_FALSE(twin.ui().IsShown("BanButton"));

    // A colour change resets the match status keys.
    host.client().SetLocalPlayerProperties(
        net::Table{{std::string(PropertyKeys::IsReady), net::Value(true)},
                   {std::string(PropertyKeys::ImImposter), net::Value(true)}});
    ASSERT_TRUE(StepUntil([&] { return Flag(third, a0, PropertyKeys::IsReady); }));
    host.In([] { Launcher::Instance()->SetPlayerProperty(7); });
    ASSERT_TRUE(StepUntil([&] { return Prop(third, a0, PropertyKeys::color) == 7; }));
    EXPECT_FALSE(Flag(third, a0, PropertyKeys::IsReady));
    EXPECT_FALSE(Flag(third, a0, PropertyKeys::ImImposter));
    EXPECT_TRUE(Flag(third, a0, PropertyKeys::MyStatus));
    ASSERT_TRUE(StepUntil([&] {
        for (LobbyPlayer* p : Avatars(third))
            if (p->pv->OwnerActor() == a0) return p->currentskin() == 7;
        return false;
    }));

    // A kick from a client that is not the master is ignored everywhere.
    third.In([&] {
        for (KickPlayerUI* k : third.app->FindObjectsOfType<KickPlayerUI>())
            if (k->player && k->player->Playername == "Ann1") k->KickMe();
    });
    StepFor(1500);
    EXPECT_TRUE(twin.client().InRoom());
    EXPECT_EQ(Avatars(twin).size(), 3u);

    // The master's kick: the kicked player leaves with the error panel.
    ASSERT_TRUE(host.In([&] { return host.ui().PressButton("BanButton"); }));
    host.app->Step(0.02f);
    ASSERT_TRUE(host.In([&] { return host.ui().PressButton("Kick Ann1"); }));
    ASSERT_TRUE(StepUntil([&] { return !twin.client().InRoom(); }));
    ASSERT_TRUE(StepUntil([&] { return twin.ui().IsShown("error"); }));
    EXPECT_EQ(twin.ui().ShownText("errorText"), "You were banned from r");
    ASSERT_TRUE(StepUntil([&] { return Avatars(host).size() == 2 && Avatars(third).size() == 2; }));
    EXPECT_TRUE(third.client().InRoom());
}

TEST(LobbyLayout, TheShippedHallSeatsThirtyAndBadFilesFallBack) {
    engine::App app;
    engine::App::Scope s(app);
    const std::optional<std::string> text = app.resources().ReadText(LobbyLayout::kPath);
    ASSERT_TRUE(text);
    LobbyLayout l;
    std::vector<std::string> errors;
    ASSERT_TRUE(LobbyLayout::Parse(*text, "lobby.txt", l, errors)) << errors.front();
    EXPECT_GE(l.spawnpoints.size(), 30u);
    EXPECT_FALSE(l.waypoints.empty());
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"spawn 1\n", "lobby.txt:1: spawn takes X Z"},
                          Case{"hall 5 0 1 1\n", "lobby.txt:1: hall takes"},
                          Case{"door 1 2\n", "lobby.txt:1: unknown kind 'door'"},
                          Case{"waypoint 0 0\nskintrigger 1 1 1\n", "lobby.txt: 0 spawn places"}}) {
        errors.clear();
        EXPECT_FALSE(LobbyLayout::Parse(c.text, "lobby.txt", l, errors)) << c.text;
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    }
    const LobbyLayout fb = LobbyLayout::Fallback();
    EXPECT_EQ(fb.spawnpoints.size(), 30u);
    EXPECT_EQ(fb.Spawn(99), fb.spawnpoints.back());
}

}  // namespace
