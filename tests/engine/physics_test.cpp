#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_receiver.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Counts trigger reports per partner object name.
class Recorder : public Component {
public:
    void OnTriggerEnter(Collider& other) override { ++enters[other.gameObject().name()]; }
    void OnTriggerExit(Collider& other) override { ++exits[other.gameObject().name()]; }
    std::map<std::string, int> enters, exits;
};

// Walks its body along a fixed direction every physics step, as characters do.
class Walker : public Component {
public:
    glm::vec3 velocity{0};
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + velocity * app().time().fixedDeltaTime());
    }
    // Characters turn their body by hand every frame; that must not disturb the walk.
    void LateUpdate() override {
        if (glm::length(velocity) > 0)
            transform().SetRotation(
                LookRotation(velocity * glm::vec3(1, 0, 1) + glm::vec3(0, 0, 1e-4f)));
    }
};

struct PhysicsFixture : ::testing::Test {
    App app{AppConfig{.name = "physics", .fixedDeltaTime = 0.02f}};
    App::Scope scope{app};

    GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false,
                    int layer = 0) {
        GameObject& o = app.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>(size).SetTrigger(trigger);
        return o;
    }
    // A character body: dynamic capsule standing on y = 0, upright.
    GameObject& Character(const std::string& name, glm::vec3 pos, bool kinematic = false) {
        GameObject& o = app.CreateObject(name);
        o.SetTag("Player");
        o.transform().SetPosition(pos);
        auto& cap = o.AddComponent<CapsuleCollider>(0.4f, 1.8f);
        cap.SetCenter({0, 0.9f, 0});
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetConstraints(kFreezeRotation);
        rb.SetKinematic(kinematic);
        return o;
    }
    void Floor() { Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
    void Run(float seconds) { app.RunFor(seconds, 0.02f); }
};

TEST_F(PhysicsFixture, CapsuleWalkingThroughTriggerReportsEnterAndExitOnceOnBothSides) {
    Floor();
    GameObject& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    auto& zoneRec = zone.AddComponent<Recorder>();
    GameObject& ch = Character("Walker", {-5, 0, 0});
    auto& chRec = ch.AddComponent<Recorder>();
    ch.AddComponent<Walker>().velocity = {5, 0, 0};
    // A child reach volume moves with the body and reports to the body's object too.
    GameObject& reach = app.CreateObject("Reach", &ch);
    reach.AddComponent<SphereCollider>(0.5f).SetTrigger(true);
    auto& reachRec = reach.AddComponent<Recorder>();

    Run(1.0f);
    EXPECT_EQ(zoneRec.enters["Walker"], 1);
    EXPECT_EQ(zoneRec.exits["Walker"], 0);
    Run(2.0f);
    // The walk is exact over the floor: friction does not eat into MovePosition.
    EXPECT_NEAR(ch.transform().position().x, -5 + 5 * 3.0f, 0.05f);
    EXPECT_NEAR(ch.GetComponent<Rigidbody>()->velocity().x, 0, 0.01f);
    EXPECT_EQ(zoneRec.enters["Walker"], 1);
    EXPECT_EQ(zoneRec.exits["Walker"], 1);
    EXPECT_EQ(chRec.enters["Zone"], 2);  // its capsule and its reach volume, each once
    EXPECT_EQ(chRec.exits["Zone"], 2);
    EXPECT_EQ(zoneRec.enters["Reach"], 1);
    EXPECT_EQ(zoneRec.exits["Reach"], 1);
    EXPECT_EQ(reachRec.enters["Zone"], 1);
    EXPECT_EQ(reachRec.exits["Zone"], 1);
    // The static floor never reports against the static zone.
    EXPECT_EQ(zoneRec.enters.count("Floor"), 0u);
}

// A walk pressed into a wall or a corner leaves no velocity behind: every later walk,
// away or along, goes at its full speed.
TEST_F(PhysicsFixture, AWalkPressedIntoWallsLeavesNothingBehind) {
    struct Case {
        glm::vec3 into, then;
    };
    const Case cases[] = {
        {{5, 0, 0}, {-5, 0, 0}},   // head-on, then straight back
        {{5, 0, 5}, {-5, 0, -5}},  // into the corner, then out of it
        {{5, 0, 5}, {0, 0, -5}},   // into the corner, then along one wall
        {{5, 0, 1}, {-1, 0, -5}},  // sliding along a wall, then away from both
    };
    for (const Case& c : cases) {
        App a{AppConfig{.name = "walls", .fixedDeltaTime = 0.02f}};
        App::Scope s{a};
        // A floor of tiles, as maps build it: their seams are where bodies used to catch.
        for (int x = -4; x <= 1; ++x)
            for (int z = -4; z <= 1; ++z) {
                GameObject& tile = a.CreateObject("Tile");
                tile.transform().SetPosition({x + 0.5f, -0.05f, z + 0.5f});
                tile.AddComponent<BoxCollider>(glm::vec3(1, 0.1f, 1));
            }
        GameObject& wallX = a.CreateObject("WallX");
        wallX.transform().SetPosition({2, 1, 0});
        wallX.AddComponent<BoxCollider>(glm::vec3(1, 2, 20));
        GameObject& wallZ = a.CreateObject("WallZ");
        wallZ.transform().SetPosition({0, 1, 2});
        wallZ.AddComponent<BoxCollider>(glm::vec3(20, 2, 1));
        GameObject& ch = a.CreateObject("Walker");
        auto& cap = ch.AddComponent<CapsuleCollider>(0.4f, 1.8f);
        cap.SetCenter({0, 0.9f, 0});
        auto& rb = ch.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetConstraints(kFreezeRotation | kFreezePositionY);
        auto& w = ch.AddComponent<Walker>();
        w.velocity = c.into;
        a.RunFor(1.0f, 0.02f);
        const glm::vec3 pressed = ch.transform().position();
        w.velocity = c.then;
        a.RunFor(0.5f, 0.02f);
        const glm::vec3 moved = ch.transform().position() - pressed;
        EXPECT_NEAR(glm::length(moved), glm::length(c.then) * 0.5f, 0.05f)
            << "into (" << c.into.x << "," << c.into.z << ") then (" << c.then.x << "," << c.then.z << ")";
        EXPECT_NEAR(glm::length(rb.velocity()), 0, 0.01f);
    }
}

// Static colliders are looked at only when their transform chain changed: moving, turning,
// scaling or reparenting anything above them still moves them.
TEST_F(PhysicsFixture, AStaticColliderFollowsEveryChangeAboveIt) {
    GameObject& root = app.CreateObject("Root");
    GameObject& group = app.CreateObject("Group", &root);
    GameObject& box = Box("Box", {0, 0, 0}, {1, 1, 1});
    box.SetParent(&group, false);
    auto& physics = *app.GetSystem<PhysicsWorld>();
    auto hits = [&](glm::vec3 at) { return !physics.OverlapSphere(at, 0.1f).empty(); };
    Run(0.02f);
    ASSERT_TRUE(hits({0, 0, 0}));

    root.transform().SetPosition({5, 0, 0});  // two levels up
    Run(0.02f);
    EXPECT_TRUE(hits({5, 0, 0}));
    EXPECT_FALSE(hits({0, 0, 0}));

    group.transform().SetLocalPosition({0, 0, 2});
    group.transform().SetEulerAngles({0, 90, 0});
    box.transform().SetLocalPosition({1, 0, 0});  // now along the group's turned x: world -z
    Run(0.02f);
    EXPECT_TRUE(hits({5, 0, 1}));

    root.transform().SetLocalScale({4, 4, 4});  // the box grows with its parents
    Run(0.02f);
    EXPECT_TRUE(hits(glm::vec3(5, 0, 0) + glm::vec3(0, 0, 2 * 4 - 4 + 1.5f)));

    GameObject& other = app.CreateObject("Other");
    other.transform().SetPosition({-20, 0, 0});
    box.SetParent(&other, false);  // same local pose under a new parent
    Run(0.02f);
    EXPECT_TRUE(hits({-19, 0, 0}));
}

TEST_F(PhysicsFixture, TriggerTurnedSolidAndBackWhileOverlappingReportsExitThenEnter) {
    GameObject& zone = Box("Zone", {0, 1, 0}, {3, 3, 3}, true);
    auto& rec = zone.AddComponent<Recorder>();
    GameObject& ghost = Character("Ghost", {0, 0, 0}, /*kinematic=*/true);
    Run(0.1f);
    EXPECT_EQ(rec.enters["Ghost"], 1);

    auto* box = zone.GetComponent<BoxCollider>();
    box->SetTrigger(false);
    Run(0.1f);
    EXPECT_EQ(rec.exits["Ghost"], 1);
    EXPECT_EQ(app.GetSystem<PhysicsWorld>()->TriggerPairCount(), 0u);

    box->SetTrigger(true);
    Run(0.1f);
    EXPECT_EQ(rec.enters["Ghost"], 2);
    EXPECT_EQ(rec.exits["Ghost"], 1);

    // The character's own collider becoming a trigger keeps the pair (still one trigger side).
    ghost.GetComponent<CapsuleCollider>()->SetTrigger(true);
    Run(0.1f);
    EXPECT_EQ(rec.enters["Ghost"], 2);
    EXPECT_EQ(rec.exits["Ghost"], 1);

    // Disabling reports the exit at once; enabling again enters at the next step.
    box->SetEnabled(false);
    EXPECT_EQ(rec.exits["Ghost"], 2);
    box->SetEnabled(true);
    Run(0.1f);
    EXPECT_EQ(rec.enters["Ghost"], 3);

    // Destroying the character reports its exit to the zone.
    app.Destroy(ghost);
    app.Step(0.02f);
    EXPECT_EQ(rec.exits["Ghost"], 3);
    Run(0.1f);
    EXPECT_EQ(rec.enters["Ghost"], 3);
}

TEST_F(PhysicsFixture, LayerMasksFilterRayAndSphereCasts) {
    constexpr int kWall = 8, kGlass = 9;
    GameObject& glass = Box("Glass", {0, 0, 5}, {4, 4, 0.2f}, false, kGlass);
    Box("Wall", {0, 0, 10}, {4, 4, 0.5f}, false, kWall);
    Box("Sensor", {0, 0, 2}, {4, 4, 1}, /*trigger=*/true, kWall);
    auto& world = PhysicsWorld::Of(app);
    const glm::vec3 o(0, 0, 0), fwd(0, 0, 1);

    struct Case {
        LayerMask mask;
        TriggerQuery triggers;
        const char* hit;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {LayerBit(kWall) | LayerBit(kGlass), TriggerQuery::Ignore, "Glass", 4.9f},
        {LayerBit(kWall), TriggerQuery::Ignore, "Wall", 9.75f},
        {LayerBit(kWall), TriggerQuery::Collide, "Sensor", 1.5f},
        {kAllLayers, TriggerQuery::UseGlobal, "Sensor", 1.5f},
        {LayerBit(3), TriggerQuery::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = world.Raycast(o, fwd, 100, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit) << c.hit;
        EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.hit;
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
        EXPECT_EQ(hit->rigidbody, nullptr);
    }
    // Range limits: a short ray or line stops before the glass.
    EXPECT_FALSE(world.Raycast(o, fwd, 4.0f, LayerBit(kGlass)));
    EXPECT_FALSE(world.Linecast(o, {0, 0, 4.8f}, LayerBit(kGlass)));
    EXPECT_TRUE(world.Linecast(o, {0, 0, 6}, LayerBit(kGlass)));
    EXPECT_EQ(world.RaycastAll(o, fwd, 100, kAllLayers, TriggerQuery::Collide).size(), 3u);
    // A sphere sweep touches the glass one radius early.
    auto sweep = world.SphereCast(o, 0.5f, fwd, 100, LayerBit(kGlass));
    ASSERT_TRUE(sweep);
    EXPECT_NEAR(sweep->distance, 4.4f, 0.02f);
    // A layer change is seen at the next step.
    glass.SetLayer(kWall);
    app.Step(0.02f);
    EXPECT_FALSE(world.Raycast(o, fwd, 100, LayerBit(kGlass)));
    EXPECT_EQ(Physics::Raycast(o, fwd, 100, LayerBit(kWall), TriggerQuery::Ignore)
                  ->collider->gameObject()
                  .name(),
              "Glass");
    // Degenerate directions answer no hit.
    EXPECT_FALSE(world.Raycast(o, glm::vec3(0), 100));
}

TEST_F(PhysicsFixture, WallsStopLivingCharactersButNotKinematicGhosts) {
    Floor();
    Box("Wall", {5, 1.5f, 0}, {0.2f, 3, 10});
    GameObject& alive = Character("Alive", {0, 0, -2});
    alive.AddComponent<Walker>().velocity = {7.5f, 0, 0};
    GameObject& ghost = Character("Ghost", {0, 0, 2}, /*kinematic=*/true);
    ghost.GetComponent<CapsuleCollider>()->SetTrigger(true);

    float maxX = 0;
    for (int i = 0; i < 150; ++i) {
        ghost.transform().Translate({7.5f * 0.02f, 0, 0});
        app.Step(0.02f);
        maxX = std::max(maxX, alive.transform().position().x);
    }
    const float face = 5 - 0.1f - 0.4f;  // wall face minus capsule radius
    EXPECT_LT(maxX, face + 0.16f);       // at most one step of overlap before the push-out
    EXPECT_NEAR(alive.transform().position().x, face, 0.05f);
    EXPECT_NEAR(alive.transform().position().y, 0, 0.05f);
    EXPECT_GT(ghost.transform().position().x, 20);

    // Once the walk stops, the body stands still: the move left no velocity.
    alive.GetComponent<Walker>()->SetEnabled(false);
    const glm::vec3 rest = alive.transform().position();
    Run(1.0f);
    EXPECT_NEAR(glm::length(alive.transform().position() - rest), 0, 0.02f);

    // Switching the ghost back to dynamic makes walls stop it again.
    GameObject& revived = Character("Revived", {0, 0, 4}, true);
    revived.GetComponent<Rigidbody>()->SetKinematic(false);
    revived.AddComponent<Walker>().velocity = {7.5f, 0, 0};
    Run(2.0f);
    EXPECT_NEAR(revived.transform().position().x, face, 0.05f);
}

TEST_F(PhysicsFixture, FastWalkNeverTunnelsThroughThinWallsAndSlidesAlongThem) {
    Floor();
    Box("Thin", {3, 1.5f, 0}, {0.05f, 3, 40});
    GameObject& ch = Character("Runner", {0, 0, 0});
    ch.AddComponent<Walker>().velocity = {7.5f, 0, 7.5f};
    float maxX = 0;
    for (int i = 0; i < 75; ++i) {
        app.Step(0.02f);
        maxX = std::max(maxX, ch.transform().position().x);
    }
    EXPECT_LT(maxX, 3 - 0.025f - 0.4f + 0.16f);
    const glm::vec3 p = ch.transform().position();
    EXPECT_LT(p.x, 3 - 0.025f - 0.4f + 0.02f);
    EXPECT_GT(p.z, 9.0f);  // the blocked axis does not slow the free one much
}

TEST_F(PhysicsFixture, ForcesAccelerationsAndGravity) {
    GameObject& o = Character("Body", {0, 10, 0});
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({2, 0, 0}, ForceMode::Acceleration);  // one step only
    Run(1.0f);
    EXPECT_NEAR(rb->velocity().x, 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 10, 1e-4f);
    rb->SetUseGravity(true);
    Run(1.0f);
    EXPECT_LT(o.transform().position().y, 6);
    rb->Stop();
    EXPECT_EQ(rb->velocity(), glm::vec3(0));
}

TEST_F(PhysicsFixture, PlanarBodiesCollideInTheirPlaneWhateverTheirDepth) {
    auto& world = PhysicsWorld::Of(app);
    world.SetGravity2D({0, 0});
    GameObject& wall = app.CreateObject("Wall2D");
    wall.transform().SetPosition({3, 0, 7});  // depth differs from the body's
    auto& wc = wall.AddComponent<BoxCollider>(glm::vec3(1, 10, 1));
    wc.SetPlanar(true);

    GameObject& body = app.CreateObject("Sponge");
    body.transform().SetPosition({0, 0, -2});
    auto& bc = body.AddComponent<SphereCollider>(0.5f);
    bc.SetPlanar(true);
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetPlanar(true);
    body.AddComponent<Walker>().velocity = {10, 0, 0};
    Run(1.0f);
    EXPECT_NEAR(body.transform().position().x, 3 - 0.5f - 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(body.transform().position().z, -2);

    auto hit = world.Raycast2D({0, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(world.OverlapCircle2D({2, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(hit->collider, &bc);
    hit = world.Raycast2D({0, 3}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &wc);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    // Pointing at a piece: a zero direction tests the point under the pointer.
    hit = world.Raycast2D({3, 1}, {0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &wc);
    EXPECT_FLOAT_EQ(hit->distance, 0);
    EXPECT_FALSE(world.Raycast2D({8, 1}, {0, 0}));
    world.SetQueriesStartInColliders2D(false);
    EXPECT_FALSE(world.Raycast2D({3, 1}, {0, 0}));
    world.SetQueriesStartInColliders2D(true);
    // The 3D world does not see planar colliders.
    EXPECT_FALSE(world.Raycast({0, 3, 7}, {1, 0, 0}, 10));
}

TEST_F(PhysicsFixture, DeformedMeshCollidesAsDrawn) {
    // A 4 x 4 quad grid ground; lowering its middle vertices opens a dip under a ball.
    GameObject& ground = app.CreateObject("Ground");
    std::vector<glm::vec3> verts;
    std::vector<std::uint32_t> idx;
    for (int z = 0; z <= 4; ++z)
        for (int x = 0; x <= 4; ++x) verts.push_back({x - 2.0f, 0, z - 2.0f});
    for (std::uint32_t z = 0; z < 4; ++z)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t a = z * 5 + x;
            idx.insert(idx.end(), {a, a + 5, a + 1, a + 1, a + 5, a + 6});
        }
    auto& mesh = ground.AddComponent<MeshCollider>();
    mesh.SetMesh(verts, idx);
    auto& world = PhysicsWorld::Of(app);
    auto hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0, 1e-4f);

    GameObject& ball = app.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.3f, 0});
    ball.SetLayer(3);
    ball.AddComponent<SphereCollider>(0.25f);
    ball.AddComponent<Rigidbody>();
    Run(0.5f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);

    verts[12].y = -3;  // the centre vertex drops
    mesh.UpdateVertices(verts);
    hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 10, ~LayerBit(3));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, -3, 1e-3f);
    Run(1.0f);
    EXPECT_LT(ball.transform().position().y, -1.0f);

    log::LogCapture capture;
    mesh.UpdateVertices({glm::vec3(0)});
    EXPECT_TRUE(capture.Contains("use SetMesh", log::Level::Error));
    mesh.SetMesh(verts, {0, 1, 99});
    EXPECT_TRUE(capture.Contains("out of range", log::Level::Error));
}

}  // namespace

namespace {

class ContactLog : public Component, public ContactReceiver {
public:
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        lastNormal = c.normal;
        lastOther = c.collider->gameObject().name();
    }
    void OnCollisionExit(const Collision&) override { ++exits; }
    int stays = 0, enters = 0, exits = 0;
    glm::vec3 lastNormal{0};
    std::string lastOther;
};

TEST_F(PhysicsFixture, ContactReceiversHearStaysAndSolidContacts) {
    Floor();
    GameObject& ball = app.CreateObject("Ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
    auto& log = ball.AddComponent<ContactLog>();
    Run(2.0f);
    EXPECT_EQ(log.enters, 1);
    EXPECT_EQ(log.lastOther, "Floor");
    EXPECT_NEAR(log.lastNormal.y, 1, 1e-3f);  // toward the ball
    EXPECT_EQ(log.exits, 0);
    ball.transform().SetPosition({0, 5, 0});
    Run(0.1f);
    EXPECT_EQ(log.exits, 1);

    // A zone counts every step a body stays inside.
    GameObject& zone = Box("Finish", {20, 1, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& block = Character("Block", {20, 0, 0}, true);
    Run(0.5f);
    EXPECT_NEAR(zoneLog.stays, 25, 1);
    block.SetActive(false);
    const int held = zoneLog.stays;
    Run(0.5f);
    EXPECT_EQ(zoneLog.stays, held);
}

}  // namespace

namespace {

// Removes whatever falls in, at once, from inside the report.
class Sink : public Component {
public:
    void OnTriggerEnter(Collider& other) override {
        ++swallowed;
        app().DestroyImmediate(other.gameObject());
    }
    int swallowed = 0;
};

TEST_F(PhysicsFixture, ObjectsDestroyedInsideAReportAreSafe) {
    GameObject& pit = Box("Pit", {0, 0, 0}, {10, 1, 10}, true);
    auto& sink = pit.AddComponent<Sink>();
    auto& rec = pit.AddComponent<Recorder>();
    for (int i = 0; i < 5; ++i) {
        GameObject& o = app.CreateObject("Object");
        o.SetTag("Object");
        o.transform().SetPosition({float(i) - 2, 2, 0});
        o.AddComponent<SphereCollider>(0.3f);
        o.AddComponent<Rigidbody>();
        o.AddComponent<Recorder>();
    }
    Run(2.0f);
    EXPECT_EQ(sink.swallowed, 5);
    EXPECT_EQ(rec.exits["Object"], 5);  // each leaves as it is destroyed
    EXPECT_EQ(app.FindObjectsWithTag("Object").size(), 0u);
    EXPECT_EQ(PhysicsWorld::Of(app).TriggerPairCount(), 0u);
}

}  // namespace

namespace {

TEST_F(PhysicsFixture, KinematicMovesPushBodiesAndPlanarTriggersReport) {
    // A kinematic paddle moved by MovePosition shoves a resting ball.
    Floor();
    GameObject& paddle = app.CreateObject("Paddle");
    paddle.transform().SetPosition({-2, 0.5f, 0});
    paddle.AddComponent<BoxCollider>(glm::vec3(0.5f, 1, 2));
    paddle.AddComponent<Rigidbody>().SetKinematic(true);
    paddle.AddComponent<Walker>().velocity = {3, 0, 0};
    GameObject& ball = app.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.5f, 0});
    ball.AddComponent<SphereCollider>(0.5f);
    ball.AddComponent<Rigidbody>();
    Run(1.5f);
    EXPECT_NEAR(paddle.transform().position().x, 2.5f, 0.05f);
    EXPECT_GT(ball.transform().position().x, 2.5f);

    // A planar sponge sliding over planar tiles paints each once, whatever their depths.
    PhysicsWorld::Of(app).SetGravity2D({0, 0});
    std::vector<Recorder*> tiles;
    for (int i = 0; i < 3; ++i) {
        GameObject& tile = app.CreateObject("Tile");
        tile.transform().SetPosition({float(i) + 1, 10, 3});
        auto& c = tile.AddComponent<BoxCollider>(glm::vec3(0.9f, 0.9f, 0.1f));
        c.SetPlanar(true);
        c.SetTrigger(true);
        tiles.push_back(&tile.AddComponent<Recorder>());
    }
    GameObject& sponge = app.CreateObject("Sponge");
    sponge.transform().SetPosition({-1, 10, -1});
    sponge.AddComponent<SphereCollider>(0.3f).SetPlanar(true);
    auto& rb = sponge.AddComponent<Rigidbody>();
    rb.SetPlanar(true);
    sponge.AddComponent<Walker>().velocity = {5, 0, 0};
    Run(1.5f);
    for (Recorder* t : tiles) {
        EXPECT_EQ(t->enters["Sponge"], 1);
        EXPECT_EQ(t->exits["Sponge"], 1);
    }
    EXPECT_FLOAT_EQ(sponge.transform().position().z, -1);
}

}  // namespace

namespace {

// Two Apps fed the same scene and steps end in the same state, bit for bit:
// matches must replay.
TEST(PhysicsReplay, SameInputsGiveTheSameWorld) {
    auto run = [] {
        App app(AppConfig{.name = "replay", .seed = 5});
        App::Scope scope(app);
        GameObject& floor = app.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(glm::vec3(40, 1, 40));
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject& o = app.CreateObject("Body");
            o.transform().SetPosition({app.random().Range(-5.0f, 5.0f),
                                       app.random().Range(0.5f, 4.0f),
                                       app.random().Range(-5.0f, 5.0f)});
            if (i % 2)
                o.AddComponent<SphereCollider>(0.4f);
            else
                o.AddComponent<BoxCollider>(glm::vec3(0.7f));
            o.AddComponent<Rigidbody>();
            o.AddComponent<Walker>().velocity = {app.random().Range(-3.0f, 3.0f), 0,
                                                 app.random().Range(-3.0f, 3.0f)};
            bodies.push_back(&o);
        }
        app.RunFor(3.0f);
        std::vector<float> out;
        for (GameObject* o : bodies) {
            const glm::vec3 p = o->transform().position();
            const glm::quat q = o->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace

namespace {

TEST_F(PhysicsFixture, APushedCharacterThatWalksInPlaceSlidesToAStop) {
    Floor();
    GameObject& ch = Character("Bot", {0, 0, 0});
    ch.AddComponent<Walker>();  // MovePosition to where it stands, every step
    Run(0.2f);
    auto* rb = ch.GetComponent<Rigidbody>();
    rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);  // bumped
    Run(2.0f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.01f);
    const float x = ch.transform().position().x;
    EXPECT_GT(x, 0.3f);  // it did slide
    EXPECT_LT(x, 1.5f);  // but friction stopped it
}

}  // namespace
