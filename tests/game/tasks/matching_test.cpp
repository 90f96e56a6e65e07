/*
 * Drags the matching task's two objects onto its targets and checks placing, returning, resetting
 * and the parser of the planet file. Open shows the panel and starts the task, after which the
 * tests work in the board's local space through WorldOf and LocalOf. A released object either
 * snaps to a free target within reach or goes back to its start, and a periodic check ends the
 * task once both are placed. Reopening makes new objects, so pointers taken from objs hold for one
 * opening only.
 */
#include "engine/scene/camera.h"
#include "game/tasks/matching/match_object.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct MatchingTest : TaskViewFixture {
    MatchObject* mo = nullptr;
    void Open() {
        mo = &OpenPanel<MatchObject>(TaskPanels::kMatching);
        tm->InitailizeTask(TaskPanels::kMatching, tm->triggers[0]);
        Frames(2);
    }
    // WorldOf({}) is the world position of the local origin. Subtracting it undoes WorldOf as long
    // as the board is neither turned nor scaled.
    glm::vec3 LocalOf(engine::Transform* t) const { return t->position() - mo->WorldOf({}); }
    /// Drags object `i` by touch from its centre to a local point.
    void DragTo(size_t i, glm::vec3 local) {
        DragScreen(view->ScreenOf(mo->objs[i]->transform().position()),
                   view->ScreenOf(mo->WorldOf(local)), 8);
    }
};

TEST_F(MatchingTest, DraggingBothPlanetsOntoTheTargetsFinishesOnce) {
    Open();
    ASSERT_EQ(mo->objs.size(), 2u);
    int successes = 0;
    tm->OnTaskEnd().Subscribe([&](bool v) { successes += v ? 1 : 0; });
    const glm::vec3 t0 = LocalOf(mo->FinishPoints[0]), t1 = LocalOf(mo->FinishPoints[1]);
    // Targets at the top of their halves, objects at the bottom of theirs.
    EXPECT_LE(t0.x, 0);
    EXPECT_GE(t1.x, 0);
    EXPECT_FLOAT_EQ(t0.y, mo->board.ymax);
    EXPECT_FLOAT_EQ(mo->objs[0]->localPosition().y, mo->board.ymin);
    EXPECT_FLOAT_EQ(mo->objs[1]->localPosition().z, mo->board.z);

    // Being 0.4 and 0.3 off is within the reach of one unit per axis, so the object must snap
    // exactly onto the target.
    DragTo(1, t0 + glm::vec3(0.4f, -0.3f, 0));
    EXPECT_TRUE(mo->objs[1]->IsFinish);
    // Index tells which target took the object, not the object's own place in objs: object 1 gets
    // 0 here.
    EXPECT_EQ(mo->objs[1]->Index, 0);
    EXPECT_LT(glm::distance(mo->objs[1]->transform().position(), mo->FinishPoints[0]->position()),
              1e-4f);
    // A placed object cannot be picked up again.
    DragScreen(view->ScreenOf(mo->objs[1]->transform().position()),
               view->ScreenOf(mo->WorldOf({0, 0, mo->board.z})), 6);
    EXPECT_LT(glm::distance(mo->objs[1]->transform().position(), mo->FinishPoints[0]->position()),
              1e-4f);
    // The taken target is no longer offered: next to it the other object goes back.
    const glm::vec3 start0 = mo->objs[0]->localPosition();
    DragTo(0, t0);
    EXPECT_FALSE(mo->objs[0]->IsFinish);
    EXPECT_LT(glm::distance(mo->objs[0]->localPosition(), start0), 1e-4f);
    EXPECT_EQ(successes, 0);
    DragTo(0, t1);
    EXPECT_TRUE(mo->objs[0]->IsFinish);
    // At 60 frames a second, 16 frames are about 0.27 s, just enough for one check.
    Frames(16);  // the completion check runs every 0.25 s
    EXPECT_EQ(successes, 1);
    // Another second leaves room for several more checks, none of which may report success again.
    Frames(60);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(TaskManager::InTask());
}

// The reach is measured per axis and not as a distance: (1, 1) is about 1.41 away and is placed,
// while (1.01, 0) is nearer and goes back.
TEST_F(MatchingTest, OneUnitOnBothAxesPlacesAndOnePointZeroOneReturns) {
    Open();
    struct Case {
        glm::vec2 off;
        bool placed;
    };
    for (const Case& c : {Case{{1.0f, 1.0f}, true}, Case{{-1.0f, 1.0f}, true},
                          Case{{1.01f, 0}, false}, Case{{0, -1.01f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.off.x << "," << c.off.y);
        // Each case needs fresh objects, since a placed one can't be picked up again.
        Reopen(TaskPanels::kMatching);
        // Exact positions: the target at x = -1.5 and the object beside it.
        mo->FinishPoints[0]->SetPosition(mo->WorldOf({-1.5f, 2.0f, mo->board.z}));
        DragObject* d = mo->objs[0];
        const glm::vec3 start = d->localPosition();
        // Sets the position and calls Release directly, because rounding through screen
        // coordinates could blur the border between 1.00 and 1.01.
        d->SetLocalPosition({-1.5f + c.off.x, 2.0f + c.off.y, mo->board.z});
        d->Release();
        EXPECT_EQ(d->IsFinish, c.placed);
        EXPECT_LT(glm::distance(d->localPosition(),
                                c.placed ? glm::vec3(-1.5f, 2.0f, mo->board.z) : start),
                  1e-4f);
    }
}

TEST_F(MatchingTest, OpeningsCycleThroughThreePairsAndReopeningResets) {
    Open();
    std::vector<std::pair<int, int>> pairs;
    for (int n = 0; n < 4; ++n) {
        if (n > 0) Reopen(TaskPanels::kMatching);
        ASSERT_EQ(mo->objs.size(), 2u);
        pairs.push_back({mo->objs[0]->templateIndex, mo->objs[1]->templateIndex});
        for (DragObject* d : mo->objs) EXPECT_FALSE(d->IsFinish);
        EXPECT_FALSE(mo->over);
    }
    // Each opening moves on by two templates and wraps after 5, so the fourth shows the first pair
    // again.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {4, 5}, {0, 1}}));
    // The previous opening's objects are gone.
    Frames(1);
    int planets = 0;
    // The objects are siblings of the camera. Four openings made eight of them, and only the
    // latest two may remain.
    for (engine::GameObject* o : mo->cam->gameObject().parent()->children())
        if (o->GetComponent<DragObject>()) ++planets;
    EXPECT_EQ(planets, 2);
}

TEST(MatchingPlanetsFile, BadBoardsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The empty planet list is an error by itself, but together with a bad x the message must name
    // 'x'. The reason is looked for as a part of the error, so the words around it are free to
    // change.
    for (const Case& c : {
             Case{"7", "not a JSON object"},
             Case{R"({"planets":[]})", "2..6"},
             Case{R"({"x":-1,"planets":[]})", "'x'"},
             Case{R"({"ymin":1,"ymax":2})", "ymax"},
             Case{R"({"planets":[{"color":[1,0]},{"color":[1,0,0]}]})", "[r, g, b]"},
             Case{R"({"planets":[{"color":[1,0,2]},{"color":[1,0,0]}]})", "0..1"},
             Case{R"({"planets":[{"color":[1,0,0],"radius":3},{"color":[1,0,0]}]})", "radius"},
         }) {
        auto r = MatchingPlanets::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    // The first planet leaves out ring and the second leaves out name, so both are optional.
    auto ok = MatchingPlanets::Parse(
        R"({"planets":[{"name":"a","color":[1,0,0]},{"color":[0,1,0],"ring":true}]})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_TRUE(ok.value()[0].planets[1].ring);
}

}  // namespace
