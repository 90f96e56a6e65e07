/*
 * Solves the pipe task by tapping its pieces and compares the task's verdict with WaterFlows,
 * which traces the water on its own. A layout is forced if needed, the task is started, and its
 * pieces then live until the task closes. Timing matters: a tap too soon after another is ignored
 * and the connection is checked at intervals, so the tests run a set number of frames after
 * tapping. The layout parser is tested without a game.
 */
#include <cmath>

#include "engine/core/log.h"
#include "game/tasks/pipe/pipe_switch_task.h"
#include "tests/game/actions/task_fixture.h"

namespace {

// Follows the water from the inlet (west of the first cell) through the
// pieces' openings at their current angles; true when it leaves east of the last cell.
bool WaterFlows(const PipeLayout& l, const std::vector<PipeScript*>& pieces) {
    auto openings = [&](size_t i) {
        // Turns the angle into quarter turns from 0 to 3. The + 4 is needed because % keeps the
        // sign in C++: -90 gives -1, which becomes 3.
        const int k = ((int(std::lround(pieces[i]->Angle() / 90.0f)) % 4) + 4) % 4;
        std::set<int> o;
        // Sides are 0 east, 1 north, 2 west and 3 south. Unturned, a straight piece joins east and
        // west and a bend joins east and north; turned by 180 degrees the bend joins west and
        // south.
        for (int d : l.cells[i].straight ? std::vector<int>{0, 2} : std::vector<int>{0, 1})
            o.insert((d + k) % 4);
        return o;
    };
    // Column and row steps for each side. Rows grow southwards, so north is -1.
    const int dc[4] = {1, 0, -1, 0}, dr[4] = {0, -1, 0, 1};
    int from = 2;  // entering the first cell from its west side
    for (size_t i = 0; i < l.cells.size(); ++i) {
        auto o = openings(i);
        // The piece must be open where the water arrives. Having exactly two openings also means
        // that one is left to read after the erase.
        if (!o.count(from) || o.size() != 2) return false;
        o.erase(from);
        const int out = *o.begin();
        if (i + 1 == l.cells.size()) return out == 0;
        const auto& next = l.cells[i + 1];
        // The way out must lead to the next cell of the path; any other neighbour counts as a
        // leak.
        if (l.cells[i].col + dc[out] != next.col || l.cells[i].row + dr[out] != next.row)
            return false;
        // Water leaving on one side enters the next cell on the opposite one: out east (0) is in
        // from the west (2).
        from = (out + 2) % 4;
    }
    return false;
}

struct PipeTest : TaskFixture {
    PipeSwitchTask* pipe = nullptr;
    void Open(int layout = -1) {
        Setup(1, TaskPanels::kPipe);
        tm->InitlizeMe();
        pipe = tm->Task[TaskPanels::kPipe]->GetComponent<PipeSwitchTask>();
        // Must be set before InitailizeTask, which picks the layout and builds its pieces.
        pipe->forcedLayout = layout;
        tm->InitailizeTask(TaskPanels::kPipe, tm->triggers[0]);
        Frames(1);
    }
    const PipeLayout& Layout() const { return pipe->lvls[size_t(pipe->layoutIndex())]; }
    void TapPiece(size_t i) {
        ASSERT_TRUE(uiSys.PressWidget("Pipe" + std::to_string(i)));
        Frames(18);  // 0.3 s: past the turn and the tap gap
    }
};

TEST_F(PipeTest, EveryShippedLayoutSucceedsExactlyWhenItsPathIsConnected) {
    // Does Open's setup once and then starts every layout in the same game, so that Progress can
    // add up to their number at the end.
    Setup(1, TaskPanels::kPipe);
    tm->InitlizeMe();
    pipe = tm->Task[TaskPanels::kPipe]->GetComponent<PipeSwitchTask>();
    const size_t count = pipe->lvls.size();
    ASSERT_GE(count, 3u);
    for (size_t n = 0; n < count; ++n) {
        SCOPED_TRACE(pipe->lvls[n].name);
        pipe->forcedLayout = int(n);
        tm->InitailizeTask(TaskPanels::kPipe, tm->triggers[0]);
        Frames(1);
        const PipeLayout& l = Layout();
        EXPECT_FALSE(WaterFlows(l, pipe->pieces));
        // Turn every piece home but the last one that needs turning: still no success.
        std::vector<int> need;
        for (size_t i = 0; i < l.cells.size(); ++i)
            need.push_back(pipe->pieces[i]->completed ? 0 : l.cells[i].turns);
        // Starts one past the end, so the assertion below fails for a layout in which nothing
        // needs turning.
        size_t last = l.cells.size();
        for (size_t i = 0; i < l.cells.size(); ++i)
            if (need[i] > 0) last = i;
        ASSERT_LT(last, l.cells.size());
        // The last piece gets one tap fewer than it needs: with a need of 3 it is tapped twice
        // here, and the single tap further down completes the path.
        for (size_t i = 0; i < l.cells.size(); ++i)
            for (int t = 0; t < (i == last ? need[i] - 1 : need[i]); ++t) TapPiece(i);
        Frames(30);
        EXPECT_FALSE(tm->TaskEnd());
        EXPECT_FALSE(pipe->levelComplete);
        EXPECT_FALSE(WaterFlows(l, pipe->pieces));
        TapPiece(last);
        Frames(15);
        EXPECT_TRUE(WaterFlows(l, pipe->pieces));
        EXPECT_TRUE(pipe->levelComplete);
        Frames(40);  // success fade and close
        EXPECT_FALSE(TaskManager::InTask());
    }
    EXPECT_EQ(tm->Progress, int(count));
}

TEST_F(PipeTest, FourTapsComeBackAndQuickTapsAreIgnored) {
    Open(0);
    PipeScript* p = pipe->pieces[0];
    const float start = p->Angle();
    ASSERT_TRUE(uiSys.PressWidget("Pipe0"));
    Frames(6);  // 0.1 s later: ignored
    ASSERT_TRUE(uiSys.PressWidget("Pipe0"));
    Frames(18);
    // Two taps gave one turn, so the second was dropped. Each turn lowers the angle by 90.
    EXPECT_NEAR(p->Angle(), start - 90, 0.01f);
    for (int i = 0; i < 3; ++i) TapPiece(0);
    // The three further taps make four turns in all. The remainder is 0 whether the angle runs on
    // to start - 360 or wraps back to start.
    EXPECT_NEAR(std::fmod(p->Angle() - start, 360.0f), 0, 0.01f);
}

TEST_F(PipeTest, ALayoutThatStartsSolvedFinishesAtTheFirstCheck) {
    Open(0);
    for (PipeScript* p : pipe->pieces) {
        p->startAngle = p->solvedAngle;
        p->ResetPiece();
    }
    // Open has already run a frame, so the first check is put off to a full delay from now. It
    // must fall after 6 frames (0.1 s) and within 14.
    pipe->nextCheckTime = app.time().time() + pipe->delay;
    Frames(6);
    EXPECT_FALSE(tm->TaskEnd());
    Frames(8);  // about 0.23 s after opening
    EXPECT_TRUE(tm->TaskEnd() || TaskManager::InTask());
    EXPECT_TRUE(pipe->levelComplete);
}

TEST_F(PipeTest, ClearDestroysTheLayoutAndReopeningResetsEveryPiece) {
    Open(1);
    TapPiece(0);
    tm->CloseTask();
    EXPECT_EQ(pipe->currentLayout, nullptr);
    EXPECT_TRUE(pipe->pieces.empty());
    EXPECT_FALSE(pipe->levelComplete);
    // The task's own fields are cleared within CloseTask, but the layout object is looked up only
    // after a frame, by which time its destruction has taken effect.
    Frames(1);
    EXPECT_EQ(app.Find("Layout " + pipe->lvls[1].name), nullptr);
    tm->InitailizeTask(TaskPanels::kPipe, tm->triggers[0]);
    Frames(1);
    for (PipeScript* p : pipe->pieces) EXPECT_FLOAT_EQ(p->Angle(), p->startAngle);
}

TEST(PipeLayoutsFile, BadLayoutsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The path rules are broken one at a time: (0, 0) to (2, 0) skips a cell, (3, 0) is off a 3 by
    // 3 grid numbered from 0 to 2, and the third path comes back to its first cell.
    for (const Case& c : {
             Case{"[1,2]", "not a JSON object"},
             Case{R"({"layouts":[]})", "non-empty"},
             Case{R"({"layouts":[{"size":[3,3],"path":[[0,0],[2,0]],"turns":[0,0]}]})",
                  "not next to"},
             Case{R"({"layouts":[{"size":[3,3],"path":[[0,0],[3,0]],"turns":[0,0]}]})", "outside"},
             Case{R"({"layouts":[{"size":[3,3],"path":[[0,0],[1,0],[0,0]],"turns":[0,0,0]}]})",
                  "repeats"},
             Case{R"({"layouts":[{"size":[3,3],"path":[[0,0]],"turns":[4]}]})", "0..3"},
             Case{R"({"layouts":[{"size":[30,3],"path":[[0,0]],"turns":[1]}]})", "size"},
         }) {
        auto r = PipeLayouts::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    // Cells are given as column and row. The water goes from (0, 0) down to (0, 1), right to (1,
    // 1) and out east, which makes two bends and a straight piece.
    auto ok = PipeLayouts::Parse(
        R"({"layouts":[{"size":[2,2],"path":[[0,0],[0,1],[1,1]],"turns":[1,2,3]}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    const auto& cells = ok.value()[0].cells;
    // West inlet then south: a bend joining west and south is the base bend turned 180.
    EXPECT_FALSE(cells[0].straight);
    EXPECT_FLOAT_EQ(cells[0].solved, 180);
    EXPECT_FALSE(cells[1].straight);
    EXPECT_FLOAT_EQ(cells[1].solved, 0);  // north and east
    EXPECT_TRUE(cells[2].straight);
}

}  // namespace
