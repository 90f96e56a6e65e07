// Find-blocks bots in the scene as the game builds it: runner claims and
// deliveries, the enemy's chase limit, and stopping at an outcome.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "game/modes/find_blocks/find_blocks_enemy_agent_behaviour.h"
#include "game/modes/find_blocks/find_blocks_player_agent_behaviour.h"
#include "tests/game/modes/find_blocks_fixture.h"

namespace {

using namespace fbtest;

class FindBlocksBots : public FindBlocksSceneTest {
protected:
    FindBlocksPlayerAgentBehaviour& Brain(BaseCharacter& c) {
        return *c.gameObject().GetComponent<FindBlocksPlayerAgentBehaviour>();
    }
    FindBlocksEnemyAgentBehaviour& EnemyBrain() {
        return *EnemyOf()->gameObject().GetComponent<FindBlocksEnemyAgentBehaviour>();
    }
    engine::NavMeshAgent& Nav(BaseCharacter& c) {
        return *c.gameObject().GetComponent<engine::NavMeshAgent>();
    }
};

TEST_F(FindBlocksBots, RunnerBotsClaimDistinctBlocksInOrderAndReclaimWhenOneIsTaken) {
    Load();
    StartGame();
    Step(0.02f);
    engine::App::Scope s(app);
    const auto runners = RunnerBots();
    ASSERT_EQ(runners.size(), 9u);
    std::set<Block*> claimed;
    for (BaseCharacter* r : runners) {
        Block* b = Brain(*r).ReservedBlock();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ReservedBy, r->gameObject().GetComponent<Agent>());
        claimed.insert(b);
    }
    EXPECT_EQ(claimed.size(), runners.size()) << "two bots share a block";
    // The first blocks in registration order are the claimed ones.
    for (size_t i = 0; i < runners.size(); ++i) EXPECT_TRUE(claimed.count(gm().Blocks[i])) << i;

    // The player takes bot 0's block: the bot claims the next free one.
    BaseCharacter& bot = *runners.front();
    Block* lost = Brain(bot).ReservedBlock();
    Role(local()).PickupBlock(*lost);
    Step(0.04f);
    Block* next = Brain(bot).ReservedBlock();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, lost);
    EXPECT_EQ(gm().IndexOf(*next), static_cast<int>(runners.size()));

    // Bot 1 comes by a block it never claimed: it lets its claim go and heads for the drop-off.
    BaseCharacter& other = *runners[1];
    Block* itsClaim = Brain(other).ReservedBlock();
    Block* spare = gm().Blocks.back();
    Role(other).PickupBlock(*spare);
    Step(0.04f);
    EXPECT_EQ(Brain(other).ReservedBlock(), nullptr);
    EXPECT_EQ(itsClaim->ReservedBy, nullptr);
    EXPECT_NEAR(glm::distance(Nav(other).destination(), gm().BlockReciever()->transform().position()),
                0, 0.5f);
}

TEST_F(FindBlocksBots, RunnerBotsDeliverOnTheirOwn) {
    Load();
    StartGame();
    engine::App::Scope s(app);
    ASSERT_TRUE(StepUntil([&] { return gm().BlockReciever()->BlockCount() >= 3; }, 30));
}

TEST_F(FindBlocksBots, TheEnemyGivesUpAHumanAfterFiveSecondsButHuntsABot) {
    Load();
    StartGame();
    FreezeBots();
    engine::App::Scope s(app);
    BaseCharacter& enemy = *EnemyOf();
    enemy.gameObject().GetComponent<Agent>()->SetEnabled(true);
    FindBlocksEnemyAgentBehaviour& brain = EnemyBrain();
    brain.m_TargetCharacter = &local();
    brain.m_TargetTime = 0;
    Step(4.8f);
    EXPECT_EQ(brain.Target(), &local());
    EXPECT_GT(brain.m_TargetTime, 4.7f);
    EXPECT_TRUE(local().IsAlive) << "the enemy's cage is more than 5 s away";
    Step(0.3f);
    EXPECT_LT(brain.m_TargetTime, 0.3f) << "a new target is drawn after 5 s";

    // A bot is hunted beyond 5 s.
    BaseCharacter& prey = *RunnerBots().back();
    brain.m_TargetCharacter = &prey;
    brain.m_TargetTime = 0;
    Step(6.0f);
    // Caught on the way, it would be forgotten; alive, it is still the one hunted.
    if (prey.IsAlive) {
        EXPECT_EQ(brain.Target(), &prey);
        EXPECT_GT(brain.m_TargetTime, 5.9f);
    } else {
        EXPECT_NE(brain.Target(), &prey);
    }
}

TEST_F(FindBlocksBots, AnOutcomeStopsEveryBotsAgent) {
    Load(2);
    StartGame();
    engine::App::Scope s(app);
    Step(2.2f);
    ASSERT_EQ(gm().State(), GameState::Finish);
    for (BaseCharacter* c : pm().Players)
        if (c->IsBot) {
            EXPECT_TRUE(Nav(*c).isStopped()) << c->Nickname;
        }
}

}  // namespace
