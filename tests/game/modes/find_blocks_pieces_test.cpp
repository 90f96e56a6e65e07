// Characters and blocks of the find-blocks scene: carrying, dropping on death,
// delivering, the enemy's touch, kill areas and the turning rule.

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/map/map_file.h"
#include "game/modes/find_blocks/character_locomotion.h"
#include "game/modes/find_blocks/find_blocks_arena.h"
#include "game/modes/find_blocks/find_blocks_map.h"
#include "tests/game/modes/find_blocks_fixture.h"

namespace {

using namespace fbtest;

// Starts each test in the chase with the local player as a runner and the bots standing still, so
// that pieces move only when the test moves them. The base SetUp must run first, as it registers
// the scene that Load opens.
class FindBlocksPieces : public FindBlocksSceneTest {
protected:
    void SetUp() override {
        FindBlocksSceneTest::SetUp();
        Load();
        StartGame();
        FreezeBots();
    }
    // The position relative to the parent, which for a carried block is its place in the carrier's
    // stack.
    glm::vec3 Local(const Block& b) { return b.transform().localPosition(); }
};

// Picks up three blocks by direct calls and checks the stack, then kills the carrier and checks
// that the same blocks lie loose around it and can be used again.
TEST_F(FindBlocksPieces, BlocksStackOneUnitApartAndFallAroundADeadCarrier) {
    engine::App::Scope s(app);
    FindBlocksCharacter& me = Role(local());
    std::vector<Block*> three(gm().Blocks.begin(), gm().Blocks.begin() + 3);
    for (Block* b : three) me.PickupBlock(*b);
    ASSERT_EQ(me.Blocks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(three[i]->transform().parent(), me.m_BlockContainer);
        // The index is the height in the stack: the first block sits at 0, the third at 2 units
        // above the container.
        EXPECT_NEAR(glm::distance(Local(*three[i]), glm::vec3(0, static_cast<float>(i), 0)), 0, 1e-5f);
        EXPECT_FALSE(three[i]->IsActive);
        EXPECT_FALSE(three[i]->m_Trigger->enabled());
    }
    // Taken before the kill, because the dropped blocks are measured from where the carrier died.
    const glm::vec3 at = local().transform().position();
    me.KillCharacter();
    EXPECT_FALSE(local().IsAlive);
    EXPECT_TRUE(me.Blocks.empty());
    for (Block* b : three) {
        const glm::vec3 d = b->transform().position() - at;
        // A dropped block must leave the container, or it would keep moving with the character.
        EXPECT_EQ(b->transform().parent(), nullptr);
        EXPECT_NEAR(d.y, 1.0f, 1e-4f);
        // Along x and z a block lies either level with the carrier or one unit to the negative
        // side, so offsets such as (-1, 1, 0) pass and (1, 1, 0) does not.
        for (float v : {d.x, d.z}) EXPECT_TRUE(std::abs(v) < 1e-4f || std::abs(v + 1) < 1e-4f) << v;
        EXPECT_TRUE(b->IsActive);
        EXPECT_TRUE(b->m_Trigger->enabled());
        EXPECT_TRUE(b->m_Collider->enabled());
    }
}

// The count goes up per block but the event is raised per delivery, so listeners see the total
// jump from 0 to 2 in one call.
TEST_F(FindBlocksPieces, DeliveringTwoAtOnceCountsTwoAndRaisesOnce) {
    engine::App::Scope s(app);
    FindBlocksCharacter& me = Role(local());
    BlockReciever& drop = *gm().BlockReciever();
    int raised = 0;
    drop.OnBlockCountChanged.Subscribe([&] { ++raised; });
    me.PickupBlock(*gm().Blocks[0]);
    me.PickupBlock(*gm().Blocks[1]);
    // Walked onto the drop-off, as a player would.
    local().transform().SetPosition(drop.transform().position());
    // Six frames, enough for the drop-off to notice the runner standing on it. DeliverBlocks is
    // not called here, so this covers the route by touch.
    Step(0.1f);
    EXPECT_EQ(drop.BlockCount(), 2);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(me.HasBlocks());
    for (int i = 0; i < 2; ++i) {
        Block& b = *gm().Blocks[static_cast<size_t>(i)];
        // A delivered block stays inactive, unlike one dropped on death, and rests at the place
        // with the same index as its pickup order.
        EXPECT_FALSE(b.IsActive);
        EXPECT_NEAR(glm::distance(b.transform().position(),
                                  drop.m_BlockPlaces[static_cast<size_t>(i)]->position()), 0, 1e-4f);
    }
}

TEST_F(FindBlocksPieces, MoreDeliveriesThanPlacesReuseTheFirstPlace) {
    engine::App::Scope s(app);
    BlockReciever& drop = *gm().BlockReciever();
    // Sets the index one past the last place, as if every place had been used. The next block must
    // wrap to place 0, while the count, kept apart from the index, goes from 0 to 1.
    drop.m_BlockIndex = static_cast<int>(drop.m_BlockPlaces.size());
    Role(local()).PickupBlock(*gm().Blocks[0]);
    Role(local()).DeliverBlocks(drop);
    EXPECT_EQ(drop.BlockCount(), 1);
    EXPECT_NEAR(glm::distance(gm().Blocks[0]->transform().position(),
                              drop.m_BlockPlaces[0]->position()), 0, 1e-4f);
}

// The local player is a runner here, so the enemy is a frozen bot and stays wherever the test puts
// it.
TEST_F(FindBlocksPieces, TheEnemyPicksNothingUpKillsByTouchAndIsSentBackFromTheWater) {
    engine::App::Scope s(app);
    BaseCharacter& enemy = *EnemyOf();
    Block& block = *gm().Blocks[0];
    enemy.transform().SetPosition(block.transform().position());
    Step(0.1f);
    EXPECT_TRUE(block.IsActive);
    EXPECT_FALSE(Role(enemy).HasBlocks());
    // A runner walking into the enemy dies, and so does one walking into the water.
    BaseCharacter& r1 = *RunnerBots()[0];
    // 0.6 units to the side is near enough for the two to touch without sharing one position.
    r1.transform().SetPosition(enemy.transform().position() + glm::vec3(0.6f, 0, 0));
    BaseCharacter& r2 = *RunnerBots()[1];
    // The water's position is read from the loaded map, so the test keeps working when the arena's
    // layout changes.
    const FindBlocksMap& map = app.FindObjectOfType<FindBlocksArena>()->map();
    ASSERT_FALSE(map.killAreas.empty());
    r2.transform().SetPosition(map.killAreas[0].center);
    Step(0.1f);
    EXPECT_FALSE(r1.IsAlive);
    EXPECT_FALSE(r2.IsAlive);
    // The enemy in the water is put back at its start, alive.
    enemy.transform().SetPosition(map.killAreas[0].center);
    Step(0.1f);
    EXPECT_TRUE(enemy.IsAlive);
    // The tolerance is wider than elsewhere because frames may still run after the enemy has been
    // put back.
    EXPECT_NEAR(glm::distance(enemy.transform().position(), pm().EnemySpawnPoint()->position()), 0,
                0.2f);
}

TEST_F(FindBlocksPieces, TurningFollowsTheRemainingAngle) {
    engine::App::Scope s(app);
    CharacterLocomotion& loco = *local().Locomotion();
    // The largest turn one Rotate call makes in these cases. A turn of 90 or 180 degrees uses all
    // 30, while the 45 degrees to north-east use half, 15.
    const float step = app.time().fixedDeltaTime() * loco.m_RotationSpeed;  // 30 degrees
    struct Case {
        float heading;
        glm::vec3 input;
        float turn;
    };
    // Facing north (0): east is +90, south 180, north-east 45; no input keeps the heading.
    for (Case c : {Case{0, {0, 0, 0}, 0}, Case{0, {0, 0, -1}, step}, Case{0, {1, 0, 1}, step / 2},
                   Case{0, {-1, 0, 0}, -step}, Case{90, {1, 0, 0}, 0}}) {
        loco.SetRotation(c.heading);
        // With no input the first Rotate applies the heading without turning, so the second call
        // alone makes the turn being measured.
        loco.MovementDirection = glm::vec3(0);
        loco.Rotate();  // the heading reaches the object first
        loco.MovementDirection = c.input;
        loco.Rotate();
        EXPECT_NEAR(loco.CurrentRotation(), c.heading + c.turn, 1e-3f)
            << "heading " << c.heading << " input " << c.input.x << "," << c.input.z;
    }
}

// Checks the shipped map first, then damages copies of its text one change at a time and expects
// an error that names the damage.
TEST(FindBlocksMapFile, TheShippedArenaLoadsAndBrokenOnesAreRefused) {
    engine::App app;
    std::vector<engine::map::MapIssue> errors;
    const auto text = app.resources().ReadText(FindBlocksMap::kPath);
    ASSERT_TRUE(text);
    FindBlocksMap m = FindBlocksMap::FromText(*text, "cargo_yard.map", errors);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front().Describe("cargo_yard.map");
    EXPECT_GE(m.blocks.size(), 7u);
    // With at least one place per block, a full delivery never has to reuse a place.
    EXPECT_GE(m.places, static_cast<int>(m.blocks.size()));
    EXPECT_GE(m.runnerSpawns.size(), 11u);
    EXPECT_FALSE(m.killAreas.empty());
    EXPECT_FALSE(m.barriers.empty());

    struct Broken {
        const char* change;
        const char* from;
        const char* to;
        const char* message;
    };
    for (Broken b : {Broken{"few places", "\"places\":16", "\"places\":3", "places for"},
                     Broken{"no drop-off", "dropoff Drop", "// dropoff Drop", "dropoff objects"},
                     Broken{"unknown kind", "block B0", "crate B0", "unknown kind"},
                     Broken{"block in a wall", "\"at\":[11,2]", "\"at\":[0,0]", "walkable"}}) {
        // Starts from the intact text for each case, so that the changes do not add up.
        std::string t = *text;
        const size_t at = t.find(b.from);
        // If an edit to the shipped map removes the searched text, the test stops here with the
        // case's name instead of parsing an unchanged map.
        ASSERT_NE(at, std::string::npos) << b.change;
        t.replace(at, std::string(b.from).size(), b.to);
        errors.clear();
        FindBlocksMap::FromText(t, "broken.map", errors);
        bool named = false;
        // One matching message is enough, since a single change may cause further errors.
        for (const auto& e : errors) named |= e.message.find(b.message) != std::string::npos;
        EXPECT_TRUE(named) << b.change;
    }
    // A broken file still gives a playable arena.
    const FindBlocksMap fallback = FindBlocksMap::Fallback();
    // The built-in arena has to meet the same minimums as the shipped one: 7 blocks and 11 runner
    // spawns.
    EXPECT_GE(fallback.blocks.size(), 7u);
    EXPECT_GE(fallback.runnerSpawns.size(), 11u);
}

}  // namespace
