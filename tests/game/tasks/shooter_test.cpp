/*
 * Plays the two shooter tasks, one where a ship dodges falling objects and one where flying
 * objects are tapped, and checks their scoring, steering, spawning and board parser. Open starts a
 * task and stores the panel's origin, which positions are measured from. The tests then stretch
 * the spawn interval so that the timer stays quiet, call Spawn themselves and take the new object
 * through Last to place or tap it. The score belongs to the task's class and not to an object, so
 * tests can set it directly to reach a case quickly.
 */
#include "engine/scene/camera.h"
#include "game/tasks/shooter/enemy.h"
#include "game/tasks/shooter/space_ship_defence.h"
#include "game/tasks/shooter/space_shooter.h"
#include "tests/game/tasks/task_view_fixture.h"

namespace {

struct ShooterTest : TaskViewFixture {
    int successes = 0;
    glm::vec3 origin{0};
    template <class Task>
    Task& Open(int index) {
        Task& t = OpenPanel<Task>(index);
        tm->InitailizeTask(index, tm->triggers[0]);
        tm->OnTaskEnd().Subscribe([this](bool v) { successes += v ? 1 : 0; });
        origin = view->cam->gameObject().parent()->transform().position();
        // These frames pass before a test can change the spawn interval, so the list may already
        // hold an object when Open returns.
        Frames(2);
        return t;
    }
    // New objects go to the end of the list, so this is the one just spawned. Nothing is checked:
    // the list must not be empty and the object must still exist, so call it right after Spawn.
    Enemy& Last(std::vector<engine::ObjectId>& ids) {
        return *app.ObjectById(ids.back())->GetComponent<Enemy>();
    }
};

TEST_F(ShooterTest, DodgeScoresPassesLosesHitsNeverBelowZeroAndSucceedsOnceAtMax) {
    auto& g = Open<SpaceShooter>(TaskPanels::kDodge);
    g.board.timeBetweenEnemySpawn = 1e6f;  // spawned by hand below
    const glm::vec3 ship = g.ship->transform().position();
    EXPECT_LT(glm::distance(ship, origin + glm::vec3(g.board.startpos, 0)), 1e-4f);
    // Falling straight onto the ship at 0 points: still 0, and the object is finished.
    g.Spawn();
    Enemy& hit = Last(g.spawned);
    hit.transform().SetPosition(ship + glm::vec3(0, 3, 0));
    Frames(40);
    EXPECT_EQ(SpaceShooter::scorecount(), 0);
    EXPECT_TRUE(hit.finished);
    // One falling past the ship scores.
    g.Spawn();
    // Five units to the side is clear of the ship, so the object falls out at the bottom and
    // scores a point.
    Last(g.spawned).transform().SetPosition(ship + glm::vec3(5, 2, 0));
    Frames(90);
    EXPECT_EQ(SpaceShooter::scorecount(), 1);
    EXPECT_EQ(successes, 0);
    SpaceShooter::scorecount() = g.board.Max - 1;
    g.Spawn();
    Last(g.spawned).transform().SetPosition(ship + glm::vec3(-5, -1.2f, 0));
    // The object starts 1.2 below the ship and its lower limit is set to 1.5 below, so it has only
    // 0.3 left to fall before it scores the last point.
    Last(g.spawned).ymin = ship.y - 1.5f;  // leaves two steps from now
    Frames(8);
    EXPECT_EQ(SpaceShooter::scorecount(), g.board.Max);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(g.counter->text, std::to_string(g.board.Max) + "/" + std::to_string(g.board.Max));
    // A hit after success lowers the score but does not take the success back (the panel
    // is still fading out).
    g.Spawn();
    Last(g.spawned).transform().SetPosition(ship + glm::vec3(0, 1.5f, 0));
    Frames(10);
    EXPECT_EQ(SpaceShooter::scorecount(), g.board.Max - 1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(TaskManager::InTask());
}

TEST_F(ShooterTest, TheShipFollowsTheFingerAndStaysInsideItsArea) {
    auto& g = Open<SpaceShooter>(TaskPanels::kDodge);
    g.board.timeBetweenEnemySpawn = 1e6f;
    const glm::vec2 from = view->ScreenOf(g.ship->transform().position());
    // Far beyond the right edge and the top.
    const glm::vec2 to = view->ScreenOf(origin + glm::vec3(30, 30, 0));
    // The finger stays down after this drag, as its Ended touch is sent by hand below, so the ship
    // has 60 more frames to reach the limit.
    DragScreen(from, to, 10, true);
    Frames(60);
    glm::vec3 p = g.ship->transform().position() - origin;
    // A quarter unit of overshoot is allowed. The lower bound on x shows that the ship really got
    // to the right edge.
    EXPECT_LE(p.x, g.board.leftright + 0.25f);
    EXPECT_GE(p.x, g.board.leftright - 0.5f);
    EXPECT_LE(p.y, g.board.updown + 0.25f);
    // Lifting the finger stops the ship.
    Touch(engine::TouchPhase::Ended, to);
    Frames(3);
    const glm::vec3 still = g.ship->transform().position();
    Frames(20);
    EXPECT_LT(glm::distance(g.ship->transform().position(), still), 0.05f);
    // Reopening puts it back at its start with an empty field and no points.
    SpaceShooter::scorecount() = 7;
    g.Spawn();
    Reopen(TaskPanels::kDodge);
    EXPECT_EQ(SpaceShooter::scorecount(), 0);
    EXPECT_TRUE(g.spawned.empty() || g.spawned.size() == 1);  // at most one new spawn
    p = g.ship->transform().position() - origin;
    EXPECT_LT(glm::distance(glm::vec2(p), g.board.startpos), 1e-4f);
}

// Nine taps must leave the task open and the tenth must end it, with successes checked after each
// one.
TEST_F(ShooterTest, DefenceTheTenthTappedObjectSucceedsAndAFinishedOneScoresOnce) {
    auto& d = Open<SpaceShipDefence>(TaskPanels::kDefence);
    d.board.timeBetweenEnemySpawn = 1e6f;
    for (int i = 0; i < 10; ++i) {
        d.Spawn();
        Enemy& e = Last(d.spawned);
        Frames(3);
        // The object keeps flying, so its screen position is read only after the frames have run
        // and is tapped at once.
        const glm::vec2 at = view->ScreenOf(e.transform().position());
        Tap(at);
        EXPECT_TRUE(e.finished);
        if (i == 0) {
            // Tapped again during its removal delay: nothing more.
            Tap(at);
            EXPECT_EQ(SpaceShipDefence::scorecount(), 1);
        }
        Frames(1);
        EXPECT_EQ(successes, i == 9 ? 1 : 0) << i;
    }
    EXPECT_EQ(SpaceShipDefence::scorecount(), 10);
    EXPECT_EQ(d.counter->text, "10/10");
}

TEST_F(ShooterTest, DefenceObjectsFlyAtTheTargetsAndThoseLetThroughCostNothing) {
    auto& d = Open<SpaceShipDefence>(TaskPanels::kDefence);
    d.board.timeBetweenEnemySpawn = 1e6f;
    for (int i = 0; i < 12; ++i) {
        d.Spawn();
        Enemy& e = Last(d.spawned);
        const glm::vec2 p = glm::vec2(e.transform().position() - origin);
        // spawnBoundry holds a corner and a size: x runs from r.x to r.x + r.z and y from r.y to
        // r.y + r.w. A spawn point must lie on one of the four border lines.
        const glm::vec4 r = d.board.spawnBoundry;
        const bool onEdge = std::abs(p.x - r.x) < 1e-3f || std::abs(p.x - (r.x + r.z)) < 1e-3f ||
                            std::abs(p.y - r.y) < 1e-3f || std::abs(p.y - (r.y + r.w)) < 1e-3f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
        bool aims = false;
        // Compares the flight direction with the unit vector from the spawn point to each target.
        // One match is enough, as any target may have been picked.
        for (glm::vec2 t : d.board.Offsets)
            aims = aims || glm::length(glm::normalize(t - p) - glm::vec2(e._dir)) < 1e-3f;
        EXPECT_TRUE(aims);
    }
    Frames(600);  // ten seconds: all through and gone
    // Objects that got through neither take points away nor stay in the list.
    EXPECT_EQ(SpaceShipDefence::scorecount(), 0);
    EXPECT_TRUE(d.spawned.empty());
}

TEST(ShooterBoardsFile, BadBoardsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Both sections must be there: with dodge alone the error names 'defence'. The other cases put
    // one bad value in one section and leave the other empty.
    for (const Case& c : {
             Case{"[]", "not a JSON object"},
             Case{R"({"dodge":{}})", "'defence'"},
             Case{R"({"dodge":{"Max":0},"defence":{}})", "'Max'"},
             Case{R"({"dodge":{"direction":[0,1]},"defence":{}})", "point down"},
             Case{R"({"dodge":{"planets":[]},"defence":{}})", "1..8"},
             Case{R"({"dodge":{"planets":[{"color":[2,0,0]}]},"defence":{}})", "0..1"},
             Case{R"({"dodge":{},"defence":{"boundary":[0,0,1,1]}})", "2..30"},
             Case{R"({"dodge":{},"defence":{"offsets":[[0]]}})", "[x, y]"},
         }) {
        auto r = ShooterBoardsFile::Parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
    // One field in each section is enough, so what a board leaves out is not an error. The single
    // offset given is the only one in the result.
    auto ok = ShooterBoardsFile::Parse(R"({"dodge":{"Max":5},"defence":{"offsets":[[1,2]]}})");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok.value()[0].dodge.Max, 5);
    EXPECT_EQ(ok.value()[0].defence.Offsets.size(), 1u);
}

}  // namespace
