/*
 * Loads the map resource, builds its scene in a live app and questions the physics world about the
 * result. The fixture does the loading and building before each test, and the tests then either
 * cast lines and rays against layer masks or step the app and watch bodies move. Grid positions go
 * through the map file's own conversion, so expectations follow the loaded layout. Ray tests need
 * only the synced transforms, while the trigger and falling tests depend on repeated fixed steps.
 */
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/map/layers.h"
#include "game/map/match_map_scene.h"

namespace {

// Counts trigger callbacks on the object it is added to. The counts are exact, so a repeated enter
// for a walker that stays inside shows up as 2 instead of 1.
struct TriggerCount : engine::Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

class MatchMapPhysics : public ::testing::Test {
protected:
    // A failed ASSERT here only leaves SetUp, but gtest then skips the test body, so no test runs
    // with a null scene.
    void SetUp() override {
        MatchMapLoad load = MatchMap::Load(app.resources());
        ASSERT_TRUE(load.ok()) << load.Describe();
        scene = &MatchMapScene::Build(app, std::move(*load.map));
        // The sight tests cast without ever stepping the app, so the freshly built colliders have
        // to be brought to their transforms here.
        engine::PhysicsWorld::Of(app).SyncTransforms();
    }
    // Takes column and row in grid units, fractions allowed, and a world height y. Column 22.5
    // therefore lies half a cell past column 22.
    glm::vec3 At(float c, float r, float y) const {
        return scene->map().file.GridToWorld({c, r}, y);
    }
    // Kinematic, so it neither falls nor gets pushed: it moves only when a test sets its position,
    // and trigger callbacks come from that move alone.
    engine::GameObject& Walker(glm::vec3 p) {
        engine::GameObject& o = app.CreateObject("Walker");
        o.SetTag("Player");
        o.SetLayer(Layers::Player);
        o.transform().SetPosition(p);
        o.AddComponent<engine::Rigidbody>().SetKinematic(true);
        o.AddComponent<engine::CapsuleCollider>(0.35f, 1.8f);
        return o;
    }

    engine::App app;
    // Declared after app, so it is destroyed first and never outlives the app it refers to.
    engine::App::Scope scope{app};
    MatchMapScene* scene = nullptr;
};

}  // namespace

TEST_F(MatchMapPhysics, WallsStopSightButGlassOnlyStopsTheCamera) {
    auto& physics = engine::PhysicsWorld::Of(app);
    // Column 21 of the corridor's north wall is solid wall, columns 22-23 glass.
    const auto wall = physics.Linecast(At(21, 12.5f, 1.2f), At(21, 9.5f, 1.2f), Layers::SightMask);
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(wall->collider->gameObject().layer(), Layers::Wall);
    // The same segment is cast twice, here with the sight mask and below with the camera mask, so
    // only the layer choice can explain the different results.
    EXPECT_FALSE(
        physics.Linecast(At(22.5f, 12.5f, 1.2f), At(22.5f, 9.5f, 1.2f), Layers::SightMask));
    const auto glass =
        physics.Linecast(At(22.5f, 12.5f, 1.2f), At(22.5f, 9.5f, 1.2f), Layers::CameraMask);
    ASSERT_TRUE(glass.has_value());
    EXPECT_EQ(glass->collider->gameObject().layer(), Layers::CameraWall);
    // Low counters do not stop sight; they stop walking.
    const glm::vec3 low0 = At(17, 3.5f, 0.5f), low1 = At(17, 2.5f, 0.5f);  // across a planter row
    // Adding 0.8 to the 0.5 base puts the sight line at height 1.3, over the counter. The walking
    // check below stays at 0.5 and has to hit it.
    EXPECT_FALSE(physics.Linecast(low0 + glm::vec3(0, 0.8f, 0), low1 + glm::vec3(0, 0.8f, 0),
                                  Layers::SightMask));
    EXPECT_TRUE(physics.Linecast(At(17, 4, 0.5f), At(17, 2, 0.5f), Layers::WalkBlockMask));
    // The free-look camera meets the ceiling above the Commons.
    const auto up = physics.Raycast(At(20, 20, 1.5f), {0, 1, 0}, 5, Layers::CameraMask);
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(up->point.y, scene->map().file.wallHeight, 0.01f);
}

TEST_F(MatchMapPhysics, StationVentDoorAndTableVolumesReportAWalkerInside) {
    const MatchMap& m = scene->map();
    std::vector<std::pair<std::string, engine::GameObject*>> volumes{
        {"station", scene->triggers[3]->Find("Trigger")},
        {"lights", scene->sabotagetask->Find("Trigger")},
        {"vent", scene->connectedVents[4]->Find("Trigger")},
        {"door", scene->doors[2]->Find("Trigger")},
        {"table", scene->emergencyTable->Find("Trigger")},
    };
    // Entry i is a point within volume i of the list above, so both lists must keep the same
    // order. The table's point is shifted 1.7 along x, away from the table's centre.
    std::vector<glm::vec3> inside{m.stations[3].position, m.sabotagetask.position,
                                  m.vents[4].position, m.doors[2].trigger.center,
                                  m.emergencyTable.position + glm::vec3(1.7f, 0, 0)};
    for (size_t i = 0; i < volumes.size(); ++i) {
        SCOPED_TRACE(volumes[i].first);
        ASSERT_NE(volumes[i].second, nullptr);
        // The counter goes on before the walker exists, so the first enter cannot be missed.
        auto& count = volumes[i].second->AddComponent<TriggerCount>();
        // Only x and z come from the map. With a capsule 1.8 high, a centre at 0.95 leaves its
        // bottom 0.05 above height zero.
        engine::GameObject& w = Walker({inside[i].x, 0.95f, inside[i].z});
        for (int k = 0; k < 3; ++k) app.Step(0.02f);
        EXPECT_EQ(count.enters, 1);
        // Six units along z must carry the walker out of the volume, and the steps that follow
        // give the world time to report the exit.
        w.transform().SetPosition(w.transform().position() + glm::vec3(0, 0, 6));
        for (int k = 0; k < 3; ++k) app.Step(0.02f);
        EXPECT_EQ(count.exits, 1);
        app.Destroy(w);
        app.Step(0.02f);
    }
}

TEST_F(MatchMapPhysics, ACharacterStandsOnTheFloorAndIsStoppedByTheTable) {
    // Characters do not touch the floor (they walk at a locked height, and its box seams would
    // snag them); anything else that falls lands on it.
    EXPECT_FALSE(engine::PhysicsWorld::Of(app).LayersCollide(Layers::Player, Layers::Floor));
    engine::GameObject& o = app.CreateObject("Faller");
    o.SetLayer(Layers::Default);
    const glm::vec3 start = scene->map().spawnPoints[0].position + glm::vec3(0, 1.5f, 0);
    o.transform().SetPosition(start);
    auto& body = o.AddComponent<engine::Rigidbody>();
    // Without frozen rotation the capsule could tip over, and its resting centre would no longer
    // be half its height.
    body.SetConstraints(engine::kFreezeRotation);
    o.AddComponent<engine::CapsuleCollider>(0.35f, 1.8f);
    // 150 steps of 0.02 s give 3 s to fall and settle. A standing capsule 1.8 high rests with its
    // centre at 0.9.
    for (int k = 0; k < 150; ++k) app.Step(0.02f);
    EXPECT_NEAR(o.transform().position().y, 0.9f, 0.08f);
    auto& physics = engine::PhysicsWorld::Of(app);
    const glm::vec3 table = scene->map().emergencyTable.position;
    const auto hit =
        physics.Raycast(table + glm::vec3(3, 0.5f, 0), {-1, 0, 0}, 3, Layers::WalkBlockMask);
    ASSERT_TRUE(hit.has_value());
    // The ray starts 3 from the table's centre and runs straight at it, so it meets the rim after
    // 3 minus the radius. A radius of 1.2, say, would give 1.8.
    EXPECT_NEAR(hit->distance, 3 - scene->map().emergencyTable.radius, 0.08f);
}

// Walls must break sight lines: from most places a good part of what lies
// within a vision radius is hidden, so the vision fan matters.
TEST_F(MatchMapPhysics, WallsHideMuchOfWhatLiesWithinAVisionRadius) {
    auto& physics = engine::PhysicsWorld::Of(app);
    const MatchMap& m = scene->map();
    std::vector<glm::vec3> points;
    for (const MapStation& s : m.stations) points.push_back(s.position);
    for (const MapVent& v : m.vents) points.push_back(v.position);
    for (const MapPatrol& p : m.waypoints)
        for (const MapPatrolNode& n : p.waypointNodes) points.push_back(n.position);
    int near = 0, hidden = 0;
    constexpr float kRadius = 10.0f;  // the vision fan's default reach
    // Starting b at a + 1 counts each pair once and never pairs a point with itself.
    for (size_t a = 0; a < points.size(); ++a)
        for (size_t b = a + 1; b < points.size(); ++b) {
            if (glm::distance(points[a], points[b]) > kRadius) continue;
            ++near;
            const glm::vec3 up(0, 1.2f, 0);
            hidden += physics.Linecast(points[a] + up, points[b] + up, Layers::SightMask) ? 1 : 0;
        }
    // Keeps the share below meaningful: with few pairs one wall could swing it, and with none the
    // division would have no valid result.
    ASSERT_GT(near, 50);
    const float share = static_cast<float>(hidden) / static_cast<float>(near);
    RecordProperty("hidden_share", std::to_string(share));
    EXPECT_GT(share, 0.4f) << hidden << " of " << near << " nearby pairs hidden";
}
