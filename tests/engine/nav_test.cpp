#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"

using namespace engine;

namespace {

constexpr int kFloorLayer = 8;
constexpr int kWallLayer = 9;

float PathLength(const NavMeshPath& p) {
    float d = 0;
    for (size_t i = 1; i < p.corners.size(); ++i) d += glm::length(p.corners[i] - p.corners[i - 1]);
    return d;
}

// Two rooms, 10 x 10 each, joined by a 2 m doorway at x = 0, with a pillar in the west room.
struct NavFixture : ::testing::Test {
    App app{AppConfig{.name = "nav"}};
    App::Scope scope{app};
    NavMeshObstacle* door = nullptr;

    GameObject& Box(const char* name, glm::vec3 pos, glm::vec3 size, int layer) {
        GameObject& o = app.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>(size);
        return o;
    }
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 10}, kFloorLayer);
        Box("WallNorth", {0, 1.5f, 3}, {0.4f, 3, 4}, kWallLayer);
        Box("WallSouth", {0, 1.5f, -3}, {0.4f, 3, 4}, kWallLayer);
        Box("Pillar", {-5, 1.5f, 0}, {2, 3, 2}, kWallLayer);
        GameObject& d = app.CreateObject("Door");
        d.transform().SetPosition({0, 1.5f, 0});
        door = &d.AddComponent<NavMeshObstacle>(glm::vec3(0.6f, 3, 2));
        door->SetEnabled(false);
        auto built =
            Navigation::Of(app).BuildFromScene(LayerBit(kFloorLayer), LayerBit(kWallLayer));
        ASSERT_TRUE(built) << built.error();
    }
    NavMesh& mesh() { return *Navigation::Of(app).mesh(); }
};

TEST_F(NavFixture, PathsGoAroundWallsAndThroughTheDoorway) {
    NavMeshPath p;
    // Around the pillar: the straight line is blocked, the path bends.
    ASSERT_EQ(mesh().CalculatePath({-8, 0, 0}, {-2, 0, 0}, p), NavPathStatus::Complete);
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_GT(PathLength(p), 6.5f);
    for (const glm::vec3& c : p.corners)
        EXPECT_FALSE(std::fabs(c.x + 5) < 1.3f && std::fabs(c.z) < 1.3f);
    EXPECT_NEAR(p.corners.front().x, -8, 0.1f);
    EXPECT_NEAR(p.corners.back().x, -2, 0.1f);

    // Into the other room through the doorway.
    ASSERT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);
    bool throughDoor = false;
    for (const glm::vec3& c : p.corners)
        throughDoor |= std::fabs(c.x) < 0.8f && std::fabs(c.z) < 1.0f;
    EXPECT_TRUE(throughDoor);

    // Off the mesh there is no path.
    EXPECT_EQ(mesh().CalculatePath({50, 0, 50}, {3, 0, 3}, p), NavPathStatus::Invalid);
    EXPECT_TRUE(p.corners.empty());
}

TEST_F(NavFixture, EnabledObstacleClosesTheDoorwayAndDisablingReopensIt) {
    NavMeshPath p;
    ASSERT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);

    door->SetEnabled(true);
    EXPECT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Partial);
    ASSERT_FALSE(p.corners.empty());
    EXPECT_LT(p.corners.back().x, 0);  // ends on the near side
    EXPECT_TRUE(mesh().IsBlocked({0, 0, 0}));
    // Only the doorway is taken out: the rest of the west room is still reachable.
    EXPECT_EQ(mesh().CalculatePath({-3, 0, 3}, {-8, 0, -3}, p), NavPathStatus::Complete);

    door->SetEnabled(false);
    EXPECT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);
    EXPECT_FALSE(mesh().IsBlocked({0, 0, 0}));

    // A volume unknown at build time blocks what it overlaps; blocks nest.
    GameObject& crate = app.CreateObject("Crate");
    crate.transform().SetPosition({0, 1, 0});
    auto& late = crate.AddComponent<NavMeshObstacle>(glm::vec3(1, 2, 2.2f));
    EXPECT_NE(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);
    door->SetEnabled(true);
    late.SetEnabled(false);
    EXPECT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Partial);
    door->SetEnabled(false);
    EXPECT_EQ(mesh().CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);
}

TEST_F(NavFixture, AgentWalksItsPathAndStopsAtTheStoppingDistance) {
    GameObject& o = app.CreateObject("Bot");
    o.transform().SetPosition({-8, 0, 3});
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.speed = 4;
    agent.stoppingDistance = 0.5f;
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({6, 0, -3}));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    const float start = agent.remainingDistance();
    EXPECT_GT(start, 14);
    EXPECT_GT(glm::length(agent.steeringTarget() - o.transform().position()), 0.1f);
    app.RunFor(1.0f);
    EXPECT_NEAR(agent.remainingDistance(), start - 4, 0.5f);
    EXPECT_NEAR(glm::length(agent.desiredVelocity()), 4, 0.01f);
    app.RunFor(6.0f);
    EXPECT_NEAR(agent.remainingDistance(), 0.5f, 0.1f);
    EXPECT_EQ(agent.desiredVelocity(), glm::vec3(0));
    EXPECT_NEAR(glm::length(o.transform().position() - glm::vec3(6, 0, -3)), 0.5f, 0.15f);

    // Stop and resume.
    ASSERT_TRUE(agent.SetDestination({-8, 0, 3}));
    agent.Stop();
    const glm::vec3 held = o.transform().position();
    app.RunFor(0.5f);
    EXPECT_EQ(o.transform().position(), held);
    agent.Resume();
    app.RunFor(0.5f);
    EXPECT_GT(glm::length(o.transform().position() - held), 1.0f);

    // Locking a door on its way makes it plan again: the path no longer goes through.
    ASSERT_TRUE(agent.Warp({-6, 0, 3}));
    ASSERT_TRUE(agent.SetDestination({6, 0, 3}));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    door->SetEnabled(true);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    door->SetEnabled(false);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);

    // Warp, and an agent placed far off the mesh.
    EXPECT_TRUE(agent.Warp({-8, 0, -3}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(o.transform().position().x, -8, 0.01f);
    EXPECT_FALSE(agent.Warp({40, 0, 40}));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    agent.SetEnabled(false);
    o.transform().SetPosition({40, 0, 40});
    agent.SetEnabled(true);
    EXPECT_FALSE(agent.isOnNavMesh());
    o.transform().SetPosition({-8, 0, -3});
    app.Step(1.0f / 60.0f);
    EXPECT_TRUE(agent.isOnNavMesh());  // moved back by its owner: on the mesh again
}

TEST_F(NavFixture, PlanningAgentFollowsTheBodyItIsSnappedTo) {
    // The agent rides on a body moved by someone else; each frame it is put back
    // on the body and only plans, as bots use it.
    GameObject& body = app.CreateObject("Body");
    body.transform().SetPosition({-8, 0, -3});
    GameObject& holder = app.CreateObject("AgentHolder");
    holder.transform().SetPosition(body.transform().position());
    auto& agent = holder.AddComponent<NavMeshAgent>();
    agent.updateRotation = false;
    for (int frame = 0; frame < 300; ++frame) {
        glm::vec3 dir(0);
        if (agent.isOnNavMesh() && agent.remainingDistance() > agent.stoppingDistance + 0.2f &&
            agent.path().corners.size() >= 2)
            dir = agent.path().corners[1] - body.transform().position();
        dir.y = 0;
        agent.SetDestination({5, 0, 3});
        if (glm::length(dir) > 1e-4f)
            body.transform().Translate(glm::normalize(dir) * 5.0f / 60.0f);
        holder.transform().SetPosition(body.transform().position());
        app.Step(1.0f / 60.0f);
    }
    EXPECT_LT(glm::length(body.transform().position() - glm::vec3(5, 0, 3)), 0.6f);

    // A plan-only agent reads its simulated position from SetNextPosition.
    agent.updatePosition = false;
    agent.SetNextPosition({-3, 0, 3});
    EXPECT_NEAR(agent.nextPosition().x, -3, 0.05f);
    NavMeshPath p;
    EXPECT_TRUE(agent.CalculatePath({3, 0, 3}, p));
    EXPECT_NEAR(p.corners.front().x, -3, 0.05f);
}

TEST_F(NavFixture, BakeIsReusedWhileTheMapIsUnchangedAndRebuiltOtherwise) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("nav_bake_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "map.navmesh";
    const NavMeshSource src =
        Navigation::Of(app).CollectSource(LayerBit(kFloorLayer), LayerBit(kWallLayer));

    auto first = NavMesh::LoadOrBuild(file, src);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(std::filesystem::exists(file));
    auto loaded = NavMesh::Load(file, src);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->polygonCount(), first.value()->polygonCount());
    NavMeshPath p;
    EXPECT_EQ(loaded.value()->CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Complete);
    // The loaded mesh still knows its obstacle volumes.
    loaded.value()->SetBlocked(door->WorldBox(), true);
    EXPECT_EQ(loaded.value()->CalculatePath({-3, 0, 3}, {3, 0, 3}, p), NavPathStatus::Partial);

    // Changed geometry: the bake no longer matches and is rebuilt.
    NavMeshSource moved = src;
    moved.wallBoxes[0].center.x += 1;
    EXPECT_FALSE(NavMesh::Load(file, moved));

    // A damaged file is reported and replaced, never trusted.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x7f');
    }
    auto damaged = NavMesh::Load(file, src);
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.error().find("damaged"), std::string::npos);
    log::LogCapture capture;
    auto rebuilt = NavMesh::LoadOrBuild(file, src);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(capture.Contains("rebuilding", log::Level::Warn));
    EXPECT_TRUE(NavMesh::Load(file, src));
    {
        std::ofstream trunc(file, std::ios::binary | std::ios::trunc);
        trunc << "NAVB";
    }
    EXPECT_FALSE(NavMesh::Load(file, src));
    std::filesystem::remove_all(dir);
}

TEST_F(NavFixture, AMeshBelongsToItsScene) {
    app.RegisterScene(1, "plain", [](App&) {});
    app.RegisterScene(2, "built", [](App& a) {
        GameObject& f = a.CreateObject("Floor");
        f.SetLayer(kFloorLayer);
        f.AddComponent<BoxCollider>(glm::vec3(8, 1, 8)).SetCenter({0, -0.5f, 0});
        ASSERT_TRUE(Navigation::Of(a).BuildFromScene(LayerBit(kFloorLayer), 0));
    });
    app.Step(0.02f);
    app.LoadSceneNow(2);
    ASSERT_TRUE(Navigation::Of(app).mesh());
    glm::vec3 on;
    EXPECT_FALSE(mesh().SamplePosition({8, 0, 3}, 0.5f, on));  // the new floor only
    app.LoadScene(1);
    app.Step(0.02f);
    EXPECT_FALSE(Navigation::Of(app).mesh());
}

TEST(NavMeshBuild, BadSourcesFailWithAReason) {
    NavMeshSource empty;
    auto r = NavMesh::Build(empty);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("no geometry"), std::string::npos);

    NavMeshSource tiny;  // a floor smaller than the agent leaves nothing walkable
    tiny.AddFloor({{0, -0.5f, 0}, {0.2f, 0.5f, 0.2f}, 0});
    EXPECT_FALSE(NavMesh::Build(tiny));

    NavMeshSource tris;  // a triangle floor with one bad triangle still builds the good one
    tris.AddTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                      {0, 1, 2, 0, 2, 3, 0, 2, 9});
    log::LogCapture capture;
    auto ok = NavMesh::Build(tris);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_TRUE(capture.Contains("skipped", log::Level::Error));
    glm::vec3 on;
    EXPECT_TRUE(ok.value()->SamplePosition({1, 0.5f, 1}, 1, on));
    EXPECT_NEAR(on.y, 0, 0.2f);
}

}  // namespace
