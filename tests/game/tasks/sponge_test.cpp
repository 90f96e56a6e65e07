#include "engine/scene/screen.h"
#include "game/services/adaptive_manager.h"
#include "game/tasks/sponge/sponge_drawing.h"
#include "game/tasks/sponge/swipe_control.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct SpongeTest : TaskViewFixture {
    SpongeDrawing* sd = nullptr;
    SwipeControl* swipe = nullptr;
    int successes = 0;
    const glm::vec2 kCentre{640, 360};
    void Open(int board) {
        sd = &OpenPanel<SpongeDrawing>(TaskPanels::kSponge);
        swipe = panel->GetComponent<SwipeControl>();
        sd->forcedBoard = board;
        tm->InitailizeTask(TaskPanels::kSponge, tm->triggers[0]);
        tm->OnTaskEnd().Subscribe([this](bool v) { successes += v ? 1 : 0; });
        Frames(3);
    }
    /// A finger moved by `d` pixels in one frame, then lifted; true when it read as a swipe.
    void Swipe(glm::vec2 d, int settle = 40) {
        Touch(engine::TouchPhase::Began, kCentre);
        Frames(1);
        Touch(engine::TouchPhase::Moved, kCentre + d);
        Frames(1);
        Touch(engine::TouchPhase::Ended, kCentre + d);
        Frames(settle);
    }
    glm::vec2 Cell() const {
        const glm::vec3 p = sd->player->transform().localPosition();
        return {p.x, -p.y};  // column, row
    }
    int Painted() const {
        int n = 0;
        for (BlockTrigger* b : sd->blocks) n += b->idone ? 1 : 0;
        return n;
    }
};

TEST_F(SpongeTest, SwipesReadOnlyPastAHundredPixelsAndTiesAreVertical) {
    Open(2);
    struct Case {
        glm::vec2 d;
        bool left, right, up, down;
    };
    for (const Case& c :
         {Case{{-99, 0}, false, false, false, false},
          Case{{80, 80}, false, false, true, false},  // |x| = |y|: vertical
          Case{{-101, 0}, true, false, false, false}, Case{{150, -20}, false, true, false, false},
          Case{{-80, -80}, false, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.d.x << "," << c.d.y);
        Touch(engine::TouchPhase::Began, kCentre);
        Frames(1);
        Touch(engine::TouchPhase::Moved, kCentre + c.d);
        Frames(1);
        EXPECT_EQ(swipe->swipeLeft, c.left);
        EXPECT_EQ(swipe->swipeRight, c.right);
        EXPECT_EQ(swipe->swipeUp, c.up);
        EXPECT_EQ(swipe->swipeDown, c.down);
        Frames(1);  // flags last one frame
        EXPECT_FALSE(swipe->swipeLeft || swipe->swipeRight || swipe->swipeUp || swipe->swipeDown);
        Touch(engine::TouchPhase::Ended, kCentre + c.d);
        Frames(30);
    }
}

TEST_F(SpongeTest, AMouseDragSlidesTheSpongeLikeAFinger) {
    Open(2);
    In().InjectMouseMove(kCentre);
    In().InjectMouseButton(0, true, kCentre);
    Frames(1);
    In().InjectMouseMove(kCentre + glm::vec2(160, 10));
    Frames(1);
    In().InjectMouseButton(0, false, kCentre + glm::vec2(160, 10));
    Frames(40);
    EXPECT_EQ(Cell(), glm::vec2(7, 1));
}

TEST_F(SpongeTest, TwoQuickTapsAreADoubleTapUnlessASwipeJustEnded) {
    Open(2);
    Tap(kCentre);
    Frames(3);
    Tap(kCentre);  // about 0.08 s after the first
    EXPECT_TRUE(swipe->doubletap);
    Frames(7);  // the window is 0.1 s
    EXPECT_FALSE(swipe->doubletap);
    Frames(30);
    // Taps 0.3 s apart are two taps.
    Tap(kCentre);
    Frames(18);
    Tap(kCentre);
    EXPECT_FALSE(swipe->doubletap);
    Frames(30);
    // A swipe, then two quick taps inside its 0.2 s window: no double tap.
    Swipe({0, 150}, 0);
    Tap(kCentre);
    Tap(kCentre);
    EXPECT_FALSE(swipe->doubletap);
}

TEST_F(SpongeTest, SlidesStopAtWallsPaintTheWayAndTheLastTileSucceedsOnce) {
    Open(2);  // the spiral, starting at its top-left corner
    const SpongeBoard& b = sd->Levels[2];
    ASSERT_EQ(b.name, "spiral");
    EXPECT_EQ(Cell(), glm::vec2(1, 1));
    // Against the wall above: a short nudge, back on the cell.
    Swipe({0, 150});
    EXPECT_EQ(Cell(), glm::vec2(1, 1));
    EXPECT_EQ(Painted(), 1);
    // Right, and a second swipe during the slide is ignored.
    Touch(engine::TouchPhase::Began, kCentre);
    Frames(1);
    Touch(engine::TouchPhase::Moved, kCentre + glm::vec2(150, 0));
    Frames(6);
    Touch(engine::TouchPhase::Ended, kCentre);
    Frames(1);
    EXPECT_TRUE(sd->player->isMoving);
    Swipe({0, -150}, 40);
    EXPECT_EQ(Cell(), glm::vec2(7, 1));
    EXPECT_EQ(Painted(), 7);
    for (glm::vec2 d : {glm::vec2(0, -150), glm::vec2(-150, 0), glm::vec2(0, 150),
                        glm::vec2(150, 0), glm::vec2(0, -150)})
        Swipe(d);
    EXPECT_EQ(Cell(), glm::vec2(5, 5));
    EXPECT_EQ(successes, 0);
    // The last two tiles lie two cells to the left: painted early in the slide, and
    // success follows within the 0.1 s check (and the 0.1 s paint delay changes nothing).
    Swipe({-150, 0}, 0);
    for (int f = 0; f < 30 && !sd->IsComplete(); ++f) Frames(1);
    ASSERT_TRUE(sd->IsComplete());
    EXPECT_EQ(successes, 0);
    Frames(7);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(sd->done);
    Frames(60);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(TaskManager::InTask());
}

TEST_F(SpongeTest, TurningThePhoneMovesTheBoardInDepthAndReopeningDrawsAFreshBoard) {
    auto& am = app.CreateObject("Orientation").AddComponent<AdaptiveManager>();
    Frames(1);
    Open(0);
    am.SetLandscapeMode(true);
    EXPECT_FLOAT_EQ(sd->trt->transform().localPosition().z, sd->z_landscape);
    am.SetLandscapeMode(false);
    EXPECT_FLOAT_EQ(sd->trt->transform().localPosition().z, sd->z_potrait);
    Swipe({0, 150});
    Swipe({-150, 0});
    EXPECT_GT(Painted(), 1);
    sd->forcedBoard = -1;
    Reopen(TaskPanels::kSponge);
    Frames(2);
    EXPECT_FALSE(sd->done);
    EXPECT_LE(Painted(), 1);  // only the start tile
    int boards = 0;
    for (engine::GameObject* o : sd->spawnPoint->children()) boards += o->activeSelf() ? 1 : 0;
    EXPECT_EQ(boards, 1);
}

TEST(SpongeBoardsFile, BadBoardsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    for (const Case& c : {
             Case{"1", "not a JSON object"},
             Case{R"({"boards":[]})", "non-empty"},
             Case{R"({"boards":[{"rows":["###","#S#"]}]})", "3..10"},
             Case{R"({"boards":[{"rows":["####","#S#","###"]}]})", "as wide"},
             Case{R"({"boards":[{"rows":["###","#x#","###"]}]})", "only"},
             Case{R"({"boards":[{"rows":["####","#..#","####"]}]})", "no 'S'"},
             Case{R"({"boards":[{"rows":["####","#SS#","####"]}]})", "more than one"},
             // The middle column can never be stopped in: its lower tile is unreachable.
             Case{R"({"boards":[{"rows":["#####","#S..#","##.##","#####"]}]})",
                  "cannot be reached"},
         }) {
        auto r = SpongeBoards::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    auto ok = SpongeBoards::Parse(R"({"boards":[{"rows":["#####","#S..#","#####"]}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
}

}  // namespace
