#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/graphics.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/match_windows.h"
#include "game/match/my_network.h"
#include "game/match/player_manager.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"
#include "game/support/online_match_fixture.h"
#include "net/view/view_system.h"

namespace {

struct MatchClient : gametest::MatchClient {
    using gametest::MatchClient::MatchClient;
    std::set<std::string> Imposters() {
        return In([&] {
            std::set<std::string> out;
            for (PlayerController* p : app.FindObjectsOfType<PlayerController>())
                if (p->imImposter()) out.insert(p->_name);
            return out;
        });
    }
    size_t Characters() {
        return In([&] { return app.FindObjectsOfType<PlayerController>().size(); });
    }
    int Starts() {
        return In([] { return VotingPanel::main() ? VotingPanel::main()->startCount() : 0; });
    }
    bool Ready() {
        return In([] { return MyNetwork::net() && MyNetwork::net()->IsMeReady(); });
    }
};

class MatchOnlineFlow : public gametest::OnlineMatchTest<MatchClient> {
protected:
    MatchClient& Add(const std::string& name) {
        return OnlineMatchTest::Add(name, clients.size() + 11);
    }
    /// Three humans in one room, the first the master; the master loads the match for everyone.
    void StartMatch(int imposters, net::RoomOptions o = {}) {
        for (const char* n : {"ann", "ben", "cid"}) Join(Add(n), "match-room", o);
        LoadMatch(imposters);
    }
    bool AllStarted() {
        for (auto& c : clients)
            if (c->Starts() < 1) return false;
        return true;
    }
};

TEST_F(MatchOnlineFlow, EveryClientSeesTheSameImpostersAndStartsOnceAllAreReady) {
    StartMatch(1);
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }));
    // "StartGame" waited for every client's readiness.
    for (auto& c : clients) EXPECT_TRUE(c->Ready());
    StepUntil([] { return false; }, 300);
    const auto imposters = clients[0]->Imposters();
    EXPECT_EQ(imposters.size(), 1u);
    for (auto& c : clients) {
        EXPECT_EQ(c->Characters(), 3u) << c->app.name();
        EXPECT_EQ(c->Imposters(), imposters) << c->app.name();
        EXPECT_EQ(c->Starts(), 1) << c->app.name();
    }
    bool inGame = clients[0]->In([] {
        bool v = false;
        PropertyUtils::TryGetRoomProperty(PropertyKeys::InGamePlay, v);
        return v;
    });
    EXPECT_TRUE(inGame);
}

TEST_F(MatchOnlineFlow, ANewMasterDoesNotDealAgainOnceTheMatchHasBegun) {
    StartMatch(1);
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }));
    StepUntil([] { return false; }, 300);
    // Play has begun everywhere (the role windows closed) before the master leaves.
    ASSERT_TRUE(StepUntil([&] {
        for (auto& c : clients)
            if (!c->In([] { return GameManager::GameStart(); })) return false;
        return true;
    }));
    const auto imposters = clients[1]->Imposters();
    ASSERT_EQ(imposters.size(), 1u);
    clients[0]->client().LeaveRoom(false);
    ASSERT_TRUE(StepUntil([&] { return clients[1]->client().IsMasterClient(); }));
    StepUntil([] { return false; }, 1800);
    // The leaver's character is gone with it; nobody else became imposter.
    for (MatchClient* c : {clients[1].get(), clients[2].get()})
        for (const std::string& name : c->Imposters()) EXPECT_EQ(imposters.count(name), 1u) << name;
    const size_t dealt = clients[1]->In([&] {
        size_t n = 0;
        for (PlayerManager* pm : clients[1]->app.FindObjectsOfType<PlayerManager>())
            n += pm->imposterNum.size();
        return n;
    });
    EXPECT_EQ(dealt, 0u);
    EXPECT_EQ(clients[1]->Starts(), 1);
    // The leaver counts with the flags it last had until the next refresh: no end by its leaving.
    EXPECT_FALSE(clients[1]->In([] { return GameManager::GameEnd(); }));
}

TEST_F(MatchOnlineFlow, ARejoiningClientReceivesTheBufferedRolesAndStart) {
    net::RoomOptions o;
    o.playerTtlMs = 20000;
    StartMatch(1, o);
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }));
    StepUntil([] { return false; }, 300);
    const auto imposters = clients[0]->Imposters();
    MatchClient& c = *clients[2];
    c.In([] {
        GameManager::inloading() = false;  // the first role window is long closed in a real match
        return 0;
    });
    c.client().LeaveRoom(true);
    ASSERT_TRUE(StepUntil([&] {
        return !c.client().InRoom() && c.client().State() == net::ClientState::ConnectedToMaster;
    }));
    // The server may not have seen the seat freed yet and refuse once: ask again then.
    ASSERT_TRUE(StepUntil([&] {
        if (c.client().State() == net::ClientState::ConnectedToMaster)
            c.client().RejoinRoom("match-room");
        return c.client().InRoom() && c.Imposters() == imposters &&
               c.In([] { return GameManager::inloading(); });
    })) << "starts "
        << c.Starts() << ", imposters seen " << c.Imposters().size();
    EXPECT_EQ(c.Characters(), 3u);
}

}  // namespace

namespace {

// Counts "GameOver" as it reaches a client's meeting panel online.
class OnlineGameOverCounter : public engine::Component {
public:
    int count = 0;
    void Awake() override {
        RegisterMessage("GameOver", [this](const std::any&) { ++count; });
    }
};

// Online, one imposter against one crewmate plays on; the last crewmate's death ends the
// match for the imposters, once, on every client, each end window showing only the winner.
TEST_F(MatchOnlineFlow, ImpostersWinOnlineOnlyWhenNoCrewmateIsLeft) {
    StartMatch(1);
    ASSERT_TRUE(StepUntil([&] {
        for (auto& c : clients)
            if (!c->In([] { return GameManager::GameStart(); })) return false;
        return true;
    }));
    for (auto& c : clients)
        c->In([&] {
            return &VotingPanel::main()->gameObject().AddComponent<OnlineGameOverCounter>();
        });
    const auto imposters = clients[0]->Imposters();
    ASSERT_EQ(imposters.size(), 1u);
    // The deaths as the master's copies see them (the kill flow sets these on every client).
    std::vector<PlayerController*> crew = clients[0]->In([&] {
        std::vector<PlayerController*> out;
        for (PlayerController* p : clients[0]->app.FindObjectsOfType<PlayerController>())
            if (!p->imImposter()) out.push_back(p);
        return out;
    });
    ASSERT_EQ(crew.size(), 2u);
    clients[0]->In([&] {
        crew[0]->SetImAlive(false);
        return 0;
    });
    StepUntil([] { return false; }, 300);  // several checks: one against one goes on online
    EXPECT_FALSE(clients[0]->In([] { return GameManager::GameEnd(); }));
    clients[0]->In([&] {
        crew[1]->SetImAlive(false);
        return 0;
    });
    auto counted = [&](MatchClient& c) {
        return c.In([] {
            return VotingPanel::main()->gameObject().GetComponent<OnlineGameOverCounter>()->count;
        });
    };
    ASSERT_TRUE(StepUntil([&] {
        for (auto& c : clients)
            if (counted(*c) < 1) return false;
        return true;
    }));
    StepUntil([] { return false; }, 150);
    for (auto& c : clients) {
        EXPECT_EQ(counted(*c), 1) << c->app.name();
        c->In([&] {
            GameManager& gm = *GameManager::manager();
            EXPECT_TRUE(gm.GameEndObj->activeSelf());
            std::set<std::string> shown;
            for (PreviewFigure* f : *gm.VisualPlayers)
                if (f->shown()) shown.insert(f->label->text);
            EXPECT_EQ(shown, imposters) << c->app.name();
            return 0;
        });
    }
    // The end window's time later the master takes the whole room back to the menu scene.
    ASSERT_TRUE(StepUntil([&] {
        for (auto& c : clients)
            if (c->app.activeScene() != SceneIndex::Menu) return false;
        return true;
    }));
    for (auto& c : clients) {
        EXPECT_TRUE(c->In([] { return GameManager::PlayAgain(); })) << c->app.name();
        EXPECT_TRUE(c->client().InRoom()) << c->app.name();
    }
}

}  // namespace

namespace {

// The master leaves before dealing: the next master deals once, among the characters then present.
TEST_F(MatchOnlineFlow, ANewMasterDealsWhenThePreviousLeftBeforeDealing) {
    StartMatch(1);
    ASSERT_TRUE(
        StepUntil([&] { return clients[1]->Characters() >= 1 && clients[2]->Characters() >= 1; }));
    ASSERT_EQ(clients[0]->Starts(), 0);
    clients[0]->client().LeaveRoom(false);
    ASSERT_TRUE(StepUntil([&] { return clients[1]->Starts() >= 1 && clients[2]->Starts() >= 1; }));
    StepUntil([] { return false; }, 200);
    const auto imposters = clients[1]->Imposters();
    EXPECT_EQ(imposters.size(), 1u);
    EXPECT_EQ(clients[2]->Imposters(), imposters);
    EXPECT_EQ(imposters.count("ann"), 0u);
    EXPECT_EQ(clients[1]->Starts(), 1);
    EXPECT_EQ(clients[2]->Starts(), 1);
    EXPECT_EQ(clients[1]->Characters(), 2u);
}

}  // namespace

namespace {

// The one-human rule reads the humans at the start on whichever client is master, now or later.
TEST_F(MatchOnlineFlow, EveryClientCountsTheHumansTheMatchStartedWith) {
    StartMatch(1);
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }));
    for (auto& c : clients)
        EXPECT_EQ(c->In([] { return GameManager::PlayerCountOnStart(); }), 3) << c->client().Nickname();
}

TEST_F(MatchOnlineFlow, AHumanAloneWithoutImpostersIsNotDeclaredTheWinner) {
    MatchClient& solo = Add("solo");
    Join(solo, "solo-room");
    LoadMatch(0);
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }));
    EXPECT_EQ(solo.In([] { return GameManager::PlayerCountOnStart(); }), 1);
    StepUntil([&] { return solo.In([] { return GameManager::GameStart(); }); });
    StepUntil([] { return false; }, 1500);
    EXPECT_FALSE(solo.In([] { return GameManager::GameEnd(); }))
        << "no imposter is left, but one human started: the match goes on";
}

}  // namespace
