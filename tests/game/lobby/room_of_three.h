#pragma once
// Three menus (as the game builds them) named Ann, Bo and Cy in room "r" of a
// real server, each with the three lobby avatars in place. Ann is the master.

#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "tests/game/lobby/menus_on_server.h"

class RoomOfThree : public MenusOnServer {
protected:
    void SetUp() override {
        MenusOnServer::SetUp();
        for (const char* n : {"Ann", "Bo", "Cy"}) Open(n).app->prefs().SetString("PlayerName", n);
        ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
        net::RoomOptions o;
        o.maxPlayers = 10;
        menus[0]->client().CreateRoom("r", o);
        ASSERT_TRUE(StepUntil([&] { return menus[0]->client().InRoom(); }));
        for (size_t i = 1; i < menus.size(); ++i) {
            menus[i]->client().JoinRoom("r");
            ASSERT_TRUE(StepUntil([&] { return menus[i]->client().InRoom(); }));
            // One after the other, so the colours end distinct.
            ASSERT_TRUE(StepUntil([&] { return ColourOf(*menus[i], menus[i]->client().LocalActor()) >= 0; }));
        }
        ASSERT_TRUE(StepUntil([&] {
            for (auto& m : menus)
                if (m->app->FindObjectsOfType<LobbyPlayer>().size() != 3) return false;
            return true;
        }));
        StepFor(300);
    }
    /// The "color" property of `actor` as `m` sees it; -1 when unset.
    static int ColourOf(Menu& m, int actor) {
        return m.In([&] {
            const net::Room* r = m.client().CurrentRoom();
            int v = -1;
            if (r && r->players.count(actor))
                PropertyUtils::TryGetProperty(r->players.at(actor).customProperties,
                                              PropertyKeys::color, v);
            return v;
        });
    }
};
