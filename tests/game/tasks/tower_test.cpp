/*
 * Plays the block-stacking task with a finger held or tapped on its picture, and steps frames
 * while physics moves the blocks. Pressing releases the swinging block, a new one appears half a
 * second later, and a block that stays in the finish zone for five seconds wins. Heights are
 * measured from the stage's origin, so the tests do not depend on where the stage stands. Timings
 * are given as frame counts at 60 frames a second.
 */
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "game/tasks/tower/hyper_tower.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct TowerTest : TaskViewFixture {
    HyperTower* ht = nullptr;
    int successes = 0;
    glm::vec3 origin{0};
    glm::vec2 middle{0};
    void Open() {
        ht = &OpenPanel<HyperTower>(TaskPanels::kTower);
        tm->InitailizeTask(TaskPanels::kTower, tm->triggers[0]);
        tm->OnTaskEnd().Subscribe([this](bool v) { successes += v ? 1 : 0; });
        // Taken before the first frames and used by Local and by the press point, which lies two
        // units above it.
        origin = ht->blocks->parent()->transform().position();
        Frames(2);
        middle = view->ScreenOf(origin + glm::vec3(0, 2, 0));
    }
    glm::vec3 Local(ObjMover* m) const { return m->transform().position() - origin; }
};

TEST_F(TowerTest, HoldingDropsAtOnceAndTheNextBlockComesHalfASecondLater) {
    Open();
    ASSERT_EQ(ht->objs.size(), 1u);
    Frames(3);
    EXPECT_FALSE(ht->objs[0]->Drop);
    EXPECT_NEAR(Local(ht->objs[0]).y, ht->board.spawnHeight, 1e-3f);  // no gravity yet
    Touch(engine::TouchPhase::Began, middle);
    Frames(2);
    EXPECT_TRUE(ht->objs[0]->Drop);
    // The block dropped in one of the two frames before, so at most 29 frames (0.483 s) have
    // passed here. Five more make at least 32 (0.533 s), past the half second.
    Frames(27);  // 0.45 s after the release: still one block
    EXPECT_EQ(ht->objs.size(), 1u);
    EXPECT_LT(Local(ht->objs[0]).y, ht->board.spawnHeight - 0.5f);  // falling
    Frames(5);
    ASSERT_EQ(ht->objs.size(), 2u);
    Frames(3);
    EXPECT_TRUE(ht->objs[1]->Drop);  // the finger is still down
    Touch(engine::TouchPhase::Ended, middle);
    Frames(60);
    // Both landed on the platform, one on the other.
    EXPECT_NEAR(Local(ht->objs[0]).y, ht->board.block.y / 2, 0.05f);
    // The upper block's centre is one whole block plus half of its own height above the platform.
    // The tolerance is wider because it rests on another block.
    EXPECT_NEAR(Local(ht->objs[1]).y, ht->board.block.y * 1.5f, 0.08f);
    // The third block arrives during the 60 frames but stays up, since the finger was lifted.
    EXPECT_EQ(ht->objs.size(), 3u);
    EXPECT_FALSE(ht->objs[2]->Drop);
}

TEST_F(TowerTest, EveryBlockSwingsFromTheStagesMiddleWithinItsLimits) {
    Open();
    // Moves the spawn point well off centre; the block created by reopening is the one that starts
    // there.
    ht->Spawntr->transform().SetLocalPosition({1.5f, ht->board.spawnHeight, 0});
    Reopen(TaskPanels::kTower);
    Frames(1);
    ObjMover* m = ht->objs.at(0);
    EXPECT_LT(std::abs(Local(m).x), 0.3f);  // pulled to x = 0 at its first step
    float lo = 0, hi = 0;
    // 150 frames are 2.5 s, enough for the block to reach both ends of its swing.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        lo = std::min(lo, Local(m).x);
        hi = std::max(hi, Local(m).x);
    }
    EXPECT_NEAR(hi, ht->board.Max_X, 0.15f);
    EXPECT_NEAR(lo, -ht->board.Max_X, 0.15f);
}

TEST_F(TowerTest, LeavingTheZoneAt4Point9SecondsResetsAndFiveUnbrokenSecondsWin) {
    Open();
    // A block of the game's own kind, held in the finish zone by hand.
    ObjMover* m = ht->objs.at(0);
    auto* rb = m->gameObject().GetComponent<engine::Rigidbody>();
    // Kinematic, so gravity does not pull the block away, and with its mover disabled, so nothing
    // else changes the position set by hand.
    rb->SetKinematic(true);
    m->SetEnabled(false);
    const glm::vec3 in = origin + glm::vec3(0, ht->board.finishHeight + 0.3f, 0);
    const glm::vec3 out = origin + glm::vec3(0, ht->board.spawnHeight + 1, 0);
    m->transform().SetPosition(in);
    Frames(int(4.9f * 60));
    EXPECT_NEAR(ht->finish->timer, 4.9f, 0.05f);
    m->transform().SetPosition(out);
    // Leaves the physics a few steps to notice that the block has left the zone.
    Frames(3);
    EXPECT_FLOAT_EQ(ht->finish->timer, 0);
    m->transform().SetPosition(in);
    // Another 294 frames bring the total in the zone to 9.8 s. No success yet shows that the two
    // stays are not added together; 12 more frames make 5.1 s unbroken.
    Frames(int(4.9f * 60));
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(HyperTower::GameOver());
    Frames(12);
    EXPECT_TRUE(HyperTower::GameOver());
    EXPECT_EQ(successes, 1);
    Frames(60);
    EXPECT_EQ(successes, 1);
}

TEST_F(TowerTest, AStackBuiltByHandReachesTheLineAndReopeningRemovesEveryBlock) {
    Open();
    // Tap each block down as it swings past the middle, then wait.
    for (int n = 0; n < 8 && successes == 0; ++n) {
        ObjMover* m = ht->objs.back();
        // Waits up to two seconds for the block to come within 0.1 of the middle, so that the
        // stack stays straight.
        for (int f = 0; f < 120 && std::abs(Local(m).x) > 0.1f; ++f) Frames(1);
        Tap(middle);
        // 0.6 s is longer than the half-second spawn delay, so back() is a new block on the next
        // pass. From the fifth block on, the loop also waits up to six seconds for the five-second
        // hold to complete.
        Frames(36);
        if (n >= 4)
            for (int f = 0; f < 6 * 60 && successes == 0; ++f) {
                // Keep the next block from dropping: wait without touching.
                Frames(1);
            }
    }
    EXPECT_EQ(successes, 1);
    const size_t built = ht->objs.size();
    EXPECT_GE(built, 5u);
    Frames(60);
    EXPECT_FALSE(TaskManager::InTask());
    // No CloseTask is needed first, because the success has already ended the task.
    tm->InitailizeTask(TaskPanels::kTower, tm->triggers[0]);
    Frames(2);
    EXPECT_EQ(ht->objs.size(), 1u);
    // Counts the scene objects as well as the list, so a block dropped from objs but left in the
    // scene would fail here.
    EXPECT_EQ(ht->blocks->children().size(), 1u);
}

TEST(TowerBoardFile, BadBoardsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Equal finish and spawn heights are refused too: the spawn point must be strictly higher. The
    // accepted board below sets stayTime alone, so the other keys may be left out.
    for (const Case& c : {
             Case{"[]", "not a JSON object"},
             Case{R"({"block":[1,1]})", "[x, y, z]"},
             Case{R"({"block":[1,9,1]})", "0.2..3"},
             Case{R"({"stayTime":0})", "'stayTime'"},
             Case{R"({"finishHeight":5,"spawnHeight":5})", "above the finish"},
             Case{R"({"colors":[]})", "non-empty"},
         }) {
        auto r = TowerBoardFile::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    EXPECT_TRUE(TowerBoardFile::Parse(R"({"stayTime":3})").ok());
}

}  // namespace
