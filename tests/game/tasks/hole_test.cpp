/*
 * Plays the hole task with simulated touches and real physics, and checks the parser of its board
 * file. Open shows the panel, swaps in a hand-made board if the test gives one and starts the
 * task. The tests then drag or wait and read the hole's centre, the object counters and, by
 * raycast, the ground collider. Board points are relative to the spawn point, whose position Open
 * stores in origin.
 */
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/tasks/hole/hole_movement.h"
#include "game/tasks/hole/hyper_causal_hole.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct HoleTest : TaskViewFixture {
    HyperCausalHole* h = nullptr;
    int successes = 0;
    glm::vec3 origin{0};
    void Open(int board, std::vector<HoleLayout> levels = {}) {
        h = &OpenPanel<HyperCausalHole>(TaskPanels::kHole);
        if (!levels.empty()) h->Levels = std::move(levels);
        // Levels and forcedBoard must be in place before InitailizeTask, which builds the board
        // from them.
        h->forcedBoard = board;
        tm->InitailizeTask(TaskPanels::kHole, tm->triggers[0]);
        // Counts only ends reported as true. Each Open subscribes again, so a test calls it once
        // and uses Reopen for later openings.
        tm->OnTaskEnd().Subscribe([this](bool v) { successes += v ? 1 : 0; });
        origin = h->spawnPoint->transform().position();
        Frames(3);
    }
    glm::vec3 Centre() const { return h->movement->holeCenter->localPosition(); }
    /// Whether the ground's collider is under a board point (a ray straight down).
    bool GroundAt(glm::vec3 local) {
        engine::PhysicsWorld& w = engine::PhysicsWorld::Of(app);
        // Brings the colliders in line with the transforms, so that the ray doesn't meet the
        // ground as it was before the latest move.
        w.SyncTransforms();
        // The ray starts 2 above the board point and is 3 long, so it ends 1 below it. Triggers
        // are ignored because only solid ground counts.
        const auto hit = w.Raycast(origin + local + glm::vec3(0, 2, 0), {0, -1, 0}, 3,
                                   1u << TaskLayers::kBoard, engine::TriggerQuery::Ignore);
        return hit && hit->collider == h->movement->meshCollider;
    }
    engine::GameObject& Board() { return *h->lvl; }
};

TEST_F(HoleTest, ThePullActsOnlyWhileTheFingerMoves) {
    // One object beside the hole, inside the magnet's reach.
    Open(0, {{"one", {{{1.2f, 0}, true, 0.4f, glm::vec4(1), true}}}});
    engine::GameObject* o = Board().children().at(0);
    Frames(30);  // settle on the ground
    const glm::vec3 rest = o->transform().position();
    // The finger lands well away from the hole. The hole follows the finger's shift and doesn't
    // jump to it, so it can stay near the centre in the last check.
    const glm::vec2 at = view->ScreenOf(origin + glm::vec3(-3, 0, -3));
    Touch(engine::TouchPhase::Began, at);
    Frames(60);  // a finger resting still
    EXPECT_FALSE(HyperCausalHole::isMoving());
    EXPECT_LT(glm::distance(o->transform().position(), rest), 0.01f);
    // Tiny moves that barely shift the hole: the pull draws the object in.
    for (int i = 0; i < 40; ++i) {
        // Even steps go one unit left of the start and odd ones one unit right, so the finger
        // keeps moving while its shifts cancel out.
        Touch(engine::TouchPhase::Moved, at + glm::vec2(i % 2 ? 1.0f : -1.0f, 0));
        Frames(1);
        if (i == 0) {
            EXPECT_TRUE(HyperCausalHole::isMoving());
        }
    }
    EXPECT_LT(o->transform().position().x - origin.x, rest.x - origin.x - 0.2f);
    EXPECT_LT(glm::length(glm::vec2(Centre().x, Centre().z)), 0.2f);
}

// The opening in the collider has to travel with the centre. At the start the ray misses at (0,
// 0). Once the hole is dragged to the bottom-left limit, the ray misses there and finds ground at
// (0, 0) again.
TEST_F(HoleTest, TheCentreStaysInItsLimitsAndTheColliderHasItsHoleThere) {
    Open(1);
    EXPECT_FALSE(GroundAt({0, 0, 0}));
    EXPECT_TRUE(GroundAt({1.5f, 0, 1.5f}));
    const glm::vec2 from = view->ScreenOf(origin);
    // Far past the top-right corner, in many moves.
    DragScreen(from, from + glm::vec2(2000, 2000), 120);
    const glm::vec2 lim = h->movement->moveLimits;
    EXPECT_NEAR(Centre().x, lim.x, 1e-4f);
    EXPECT_NEAR(Centre().z, lim.y, 1e-4f);
    DragScreen(from, from - glm::vec2(3000, 3000), 120);
    EXPECT_NEAR(Centre().x, -lim.x, 1e-4f);
    EXPECT_NEAR(Centre().z, -lim.y, 1e-4f);
    EXPECT_FALSE(GroundAt(Centre()));
    EXPECT_TRUE(GroundAt({0, 0, 0}));
    EXPECT_TRUE(GroundAt({lim.x, 0, lim.y}));
}

TEST_F(HoleTest, ObjectsOverTheHoleFallThroughAndTheLastOneSucceedsOnce) {
    Open(0, {{"three",
              {{{0, 0}, false, 0.4f, glm::vec4(1), true},
               {{0.1f, 0.1f}, true, 0.3f, glm::vec4(1), true},
               {{3, 3}, false, 0.9f, glm::vec4(1), false}}}});
    // Three pieces are laid out, but the last one is not counted, so both counters start at 2.
    EXPECT_EQ(h->totalObjects, 2);
    EXPECT_EQ(h->objectsInScene, 2);
    // Stops at the first frame with no objects left; the limit of 180 frames keeps a stuck object
    // from hanging the test.
    for (int f = 0; f < 180 && h->objectsInScene > 0; ++f) Frames(1);
    EXPECT_EQ(h->objectsInScene, 0);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(h->movement->gameObject().activeSelf());  // the hole stops
    Frames(60);
    EXPECT_EQ(successes, 1);
}

// With no counted objects, none are left from the very start, and that must not pass for a win.
TEST_F(HoleTest, ABoardWithoutObjectsNeverCompletesAndReopeningResets) {
    Open(0, {{"rocks only", {{{1, 1}, false, 0.9f, glm::vec4(1), false}}}});
    EXPECT_EQ(h->totalObjects, 0);
    const glm::vec2 from = view->ScreenOf(origin);
    DragScreen(from, from + glm::vec2(300, 200), 60);
    Frames(120);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(TaskManager::InTask());
    // Shows that the drag really moved the hole, without which the reset check after reopening
    // would prove nothing.
    EXPECT_GT(glm::length(Centre()), 0.5f);
    h->Levels = HoleBoardsFile::Get().layouts;
    h->forcedBoard = -1;
    Reopen(TaskPanels::kHole);
    EXPECT_LT(glm::length(Centre()), 1e-4f);  // back at the start
    EXPECT_FALSE(GroundAt({0, 0, 0}));
    EXPECT_GT(h->totalObjects, 0);
    // Only the new board may be active under the spawn point; the one from the previous opening
    // must be gone or switched off.
    int boards = 0;
    for (engine::GameObject* o : h->spawnPoint->children()) boards += o->activeSelf() ? 1 : 0;
    EXPECT_EQ(boards, 1);
}

TEST(HoleBoardsFile, BadBoardsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    for (const Case& c : {
             Case{"[]", "not a JSON object"},
             Case{R"({"boards":[]})", "non-empty"},
             Case{R"({"ground":{"limitX":4.8},"boards":[{"objects":[]}]})", "stay on the board"},
             Case{R"({"ground":{"radius":12},"boards":[{"objects":[]}]})", "below 13.5"},
             Case{R"({"boards":[{"objects":[{"at":[9,0]}]}]})", "off the board"},
             Case{R"({"boards":[{"objects":[{"at":[0,0],"shape":"cone"}]}]})", "box or sphere"},
             Case{R"({"boards":[{"objects":[{"at":[0,0],"tag":"Thing"}]}]})", "Object or Obstacle"},
             Case{R"({"boards":[{"objects":[{"at":[0,0],"size":1.1}]}]})", "too big"},
         }) {
        auto r = HoleBoardsFile::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    // Size 1.1, too big in the last case above, passes here because the piece is an Obstacle, and
    // for the same reason it isn't counted. The first piece gives only its position, so shape,
    // size and tag are optional.
    auto ok = HoleBoardsFile::Parse(
        R"({"boards":[{"objects":[{"at":[1,1]},{"at":[2,2],"size":1.1,"tag":"Obstacle"}]}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_FALSE(ok.value()[0].layouts[0].pieces[1].counted);
}

}  // namespace
