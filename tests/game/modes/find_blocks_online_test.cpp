// Find-blocks through the real room server: three headless clients in one
// find-blocks room, the master's bots with them. Every client must see the
// same sides, deliveries and deaths, and its outcome must follow from them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/match/game_data.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/base_character.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/modes/find_blocks/game_mode_player_manager.h"
#include "game/modes/find_blocks/player_character.h"
#include "game/support/online_match_fixture.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {

using GameFinish = FindBlocksGameManager::GameFinish;
using GameState = FindBlocksGameManager::GameState;

// A room member as the match tests make one, with the find-blocks scene registered too.
struct FbClient : gametest::MatchClient {
    bool seated = false;
    int outcomes = 0;
    GameFinish outcome = GameFinish::TimeUp;
    bool aliveAtOutcome = true;
    int deliveredAtOutcome = 0;

    FbClient(const std::string& name, std::uint64_t seed) : MatchClient(name, seed) {
        In([&] {
            FindBlocksScene::Register(app);
            return 0;
        });
    }
    FindBlocksGameManager* gm() {
        engine::App::Scope s(app);
        return app.activeScene() == SceneIndex::FindBlocks ? app.FindObjectOfType<FindBlocksGameManager>()
                                                           : nullptr;
    }
    GameModePlayerManager* pm() {
        engine::App::Scope s(app);
        return app.activeScene() == SceneIndex::FindBlocks ? app.FindObjectOfType<GameModePlayerManager>()
                                                           : nullptr;
    }
    /// Once the characters exist: the person's seat is played by the bots' brain.
    void Seat() {
        GameModePlayerManager* p = pm();
        if (seated || !p || !p->Spawned() || !p->LocalPlayer()) return;
        engine::App::Scope s(app);
        seated = true;
        BaseCharacter* me = p->LocalPlayer();
        static_cast<PlayerCharacter*>(me)->m_Autopilot = true;
        me->gameObject().GetComponent<Agent>()->Activate();
        gm()->OnGameFinished.Subscribe([this, me](GameFinish f) {
            ++outcomes;
            outcome = f;
            aliveAtOutcome = me->IsAlive;
            deliveredAtOutcome = gm()->BlockReciever()->BlockCount();
        });
    }
    /// View id -> (enemy, alive) of every character here.
    std::map<int, std::pair<bool, bool>> Characters() {
        engine::App::Scope s(app);
        std::map<int, std::pair<bool, bool>> out;
        for (FindBlocksCharacter* c : app.FindObjectsOfType<FindBlocksCharacter>())
            out[c->gameObject().GetComponent<net::NetworkView>()->ViewId()] = {
                c->IsEnemy, c->Character()->IsAlive};
        return out;
    }
};

class FindBlocksOnline : public gametest::OnlineMatchTest<FbClient> {
protected:
    /// Steps every client, seating each person's character once it exists.
    bool Until(const std::function<bool()>& done, int maxMs) {
        return StepUntil(
            [&] {
                for (auto& c : clients) c->Seat();
                return done();
            },
            maxMs);
    }
};

TEST_F(FindBlocksOnline, ThreeClientsAndTheBotsAgreeOnSidesDeliveriesDeathsAndOutcomes) {
    std::uint64_t seed = 1;
    for (const char* name : {"ann", "ben", "cat"}) Join(Add(name, seed++), "fb-room");
    FbClient& master = *clients[0];
    ASSERT_TRUE(master.client().IsMasterClient());
    // A find-blocks room, as the menu's entry makes it.
    master.client().SetRoomProperties({{std::string(PropertyKeys::FindBlocks), net::Value(true)}});
    master.client().LoadLevel(SceneIndex::FindBlocks);

    // Everyone in the scene, with the three people and the master's ten bots.
    auto allSeated = [&] {
        for (auto& c : clients)
            if (!c->seated || c->Characters().size() != 13) return false;
        return true;
    };
    ASSERT_TRUE(Until(allSeated, 30000));
    for (auto& c : clients) {
        int enemies = 0;
        for (auto& [id, st] : c->Characters()) enemies += st.first;
        EXPECT_EQ(enemies, 1) << c->app.name();
    }

    // Still behind the barriers: a client that kills another's character by a forged call is
    // ignored everywhere.
    FbClient& ben = *clients[1];
    const int annView = master.In([&] {
        return master.pm()->LocalPlayer()->gameObject().GetComponent<net::NetworkView>()->ViewId();
    });
    ben.In([&] {
        ben.views->Find(annView)->Rpc("FBKill", net::RpcTarget::All,
                                      {net::Value(std::vector<int32_t>{})});
        return 0;
    });
    Until([] { return false; }, 300);
    for (auto& c : clients) EXPECT_TRUE(c->Characters()[annView].second) << c->app.name();

    // Play until every client has its outcome, then let the last calls arrive.
    ASSERT_TRUE(Until(
        [&] {
            for (auto& c : clients)
                if (c->outcomes == 0) return false;
            return true;
        },
        90000));
    auto settled = [&] {
        const auto first = clients[0]->Characters();
        const int count = clients[0]->gm()->BlockReciever()->BlockCount();
        for (auto& c : clients)
            if (c->Characters() != first || c->gm()->BlockReciever()->BlockCount() != count)
                return false;
        return true;
    };
    EXPECT_TRUE(Until(settled, 10000)) << "clients disagree on sides, deaths or deliveries";

    const auto shared = clients[0]->Characters();
    int dead = 0;
    for (auto& [id, st] : shared) dead += !st.second;
    const int blocks = static_cast<int>(clients[0]->gm()->Blocks.size());
    const int delivered = clients[0]->gm()->BlockReciever()->BlockCount();
    EXPECT_GT(dead + delivered, 0) << "nothing happened";
    for (auto& c : clients) {
        SCOPED_TRACE(c->app.name());
        EXPECT_EQ(c->outcomes, 1);
        EXPECT_EQ(static_cast<int>(c->gm()->Blocks.size()), blocks);
        // Each outcome follows from what that client had seen at the time.
        switch (c->outcome) {
            case GameFinish::Death: EXPECT_FALSE(c->aliveAtOutcome); break;
            case GameFinish::Win: EXPECT_GE(c->deliveredAtOutcome, blocks); break;
            case GameFinish::TimeUp: EXPECT_LT(c->deliveredAtOutcome, blocks); break;
            case GameFinish::Lose: ADD_FAILURE() << "a runner saw the lose panel"; break;
        }
    }
}

}  // namespace
