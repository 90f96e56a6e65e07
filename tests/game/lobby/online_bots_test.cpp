// "Online with bots" from the menu as the game builds it, on a real server: a
// lone human gets four lobby bots, a second human takes one's place, the
// newcomer sees the running countdown, the master starts at 0, and in the
// match the bots are characters that the master's client runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "game/lobby/launcher.h"
#include "game/lobby/online_bots/lobby_bot.h"
#include "game/lobby/online_bots/online_with_bots_launcher.h"
#include "game/match/game_manager.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_timer.h"
#include "net/view/network_view.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

class OnlineBotsTest : public MenusOnServer {
protected:
    static std::vector<LobbyBot*> Bots(Menu& m) {
        return m.In([&] { return m.launcher().withBots->Bots(); });
    }
    static int RoomTimer(Menu& m) {
        return m.In([] {
            int v = -1;
            PropertyUtils::TryGetRoomProperty(PropertyKeys::TimerValue, v);
            return v;
        });
    }
    static size_t PublishedBots(Menu& m) {
        const net::Value* v =
            m.client().CurrentRoom()->customProperties.Find(std::string(PropertyKeys::BotsData));
        const auto* list = v ? v->Get<std::vector<net::Value>>() : nullptr;
        return list ? list->size() : 0;
    }
};

TEST_F(OnlineBotsTest, BotsFillTheRoomTheCountdownRunsForAllAndTheMasterStartsAtZero) {
    Menu& ann = Open("ann");
    Menu& ben = Open("ben");
    ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
    ann.In([&] { ann.launcher().withBots->timeToStart = 40; });
    ASSERT_TRUE(ann.Press("OnlineBots"));
    ASSERT_TRUE(StepUntil([&] { return ann.client().InRoom(); }));
    const net::Room& room = *ann.client().CurrentRoom();
    EXPECT_EQ(room.options.maxPlayers, 30);
    EXPECT_EQ(room.options.playerTtlMs, 0);
    EXPECT_EQ(room.name, "Room" + ann.launcher().randomRoom_pass);

    // Alone: four bots at the first four spawn places, every colour different, names from the list.
    ASSERT_TRUE(StepUntil([&] { return Bots(ann).size() == 4 && PublishedBots(ann) == 4; }));
    StepFor(300);
    const GameData& d = *ann.In([] { return GameData::data(); });
    std::set<int> colours{ann.In([] { return GameData::currentSkin(); })};
    std::set<std::string> names;
    for (LobbyBot* b : Bots(ann)) {
        EXPECT_TRUE(colours.insert(b->currentskin()).second) << "colour " << b->currentskin();
        EXPECT_TRUE(names.insert(b->Playername).second) << "name " << b->Playername;
        EXPECT_EQ(b->Playername, d.AiNames[static_cast<size_t>(b->NicknameId)]);
        EXPECT_LT(b->currentavatar(), d.AvatarCount() - 1) << "the last model is never drawn";
    }
    std::set<std::pair<int, int>> starts;
    for (size_t k = 0; k < 4; ++k)
        starts.insert({static_cast<int>(ann.launcher().spawnpoints[k].x * 10),
                       static_cast<int>(ann.launcher().spawnpoints[k].z * 10)});
    EXPECT_EQ(starts.size(), 4u);
    EXPECT_TRUE(ann.ui().IsShown("botsTimer"));
    EXPECT_FALSE(ann.launcher().startGameButton->gameObject().activeSelf())
        << "bot rooms start by their countdown";

    // The countdown: the master writes every second.
    ASSERT_TRUE(StepUntil([&] { return RoomTimer(ann) <= 37; }));

    // A second human: one bot makes room, and the newcomer's countdown starts where the room is.
    ASSERT_TRUE(ben.Press("OnlineBots"));
    ASSERT_TRUE(StepUntil([&] { return ben.client().InRoom(); }));
    EXPECT_EQ(ben.client().CurrentRoom()->name, room.name);
    ASSERT_TRUE(StepUntil([&] { return Bots(ann).size() == 3 && Bots(ben).size() == 3; }));
    StepFor(300);
    UITimer* benTimer = ben.launcher().withBots->timer;
    EXPECT_TRUE(benTimer->IsEnabled());
    EXPECT_LE(std::abs(benTimer->Value() - RoomTimer(ben)), 1);
    EXPECT_LT(benTimer->Value(), 37);
    ASSERT_NE(benTimer->TimerText, nullptr);
    EXPECT_EQ(benTimer->TimerText->text, benTimer->FormattedValue());
    std::map<int, std::string> annNames, benNames;
    for (LobbyBot* b : Bots(ann)) annNames[b->pv->ViewId()] = b->Playername;
    for (LobbyBot* b : Bots(ben)) benNames[b->pv->ViewId()] = b->Playername;
    EXPECT_EQ(benNames, annNames) << "the other client follows BotsData";

    // The bots walk the hall on the master and the others see them move.
    const int walker = Bots(ann).front()->pv->ViewId();
    auto at = [&](Menu& m) -> std::optional<glm::vec3> {
        if (!m.In([] { return Launcher::Instance(); })) return std::nullopt;
        for (LobbyBot* b : Bots(m))
            if (b->pv->ViewId() == walker) return b->transform().position();
        return std::nullopt;
    };
    const auto annFrom = at(ann), benFrom = at(ben);
    ASSERT_TRUE(annFrom && benFrom);
    ASSERT_TRUE(StepUntil([&] {
        const auto a = at(ann), b = at(ben);
        return a && b && glm::distance(*a, *annFrom) > 0.5f && glm::distance(*b, *benFrom) > 0.5f;
    }, 5000)) << "master " << (at(ann) ? glm::distance(*at(ann), *annFrom) : -1.0f) << " other "
              << (at(ben) ? glm::distance(*at(ben), *benFrom) : -1.0f);

    // At 0 the master starts the match; three bots come along as characters the master runs.
    ASSERT_TRUE(StepUntil(
        [&] { return ann.app->activeScene() == 1 && ben.app->activeScene() == 1; }, 60000));
    EXPECT_EQ(ann.client().CurrentRoom()->options.playerTtlMs, 30000);
    EXPECT_EQ(RoomTimer(ann), 40) << "reset for the next lobby";
    ASSERT_TRUE(StepUntil([&] {
        return ann.In([&] { return ann.app->FindObjectsOfType<PlayerController>().size(); }) == 5 &&
               ben.In([&] { return ben.app->FindObjectsOfType<PlayerController>().size(); }) == 5 &&
               ann.In([] { return GameManager::GameStart(); });
    }, 30000));
    for (Menu* m : {&ann, &ben}) {
        const int runs = m->In([&] {
            int n = 0;
            for (PlayerController* p : m->app->FindObjectsOfType<PlayerController>())
                n += p->AI && p->Simulates();
            return n;
        });
        EXPECT_EQ(runs, m == &ann ? 3 : 0) << m->app->name();
    }
}

}  // namespace
