/*
 * Checks what a player can see and how hidden targets are pointed out. The first fixture casts a
 * fan of rays from a caster, rebuilds its mesh with UpdateMe and compares the vertices with
 * hand-computed reaches or with the physics rays from ViewCast. The second sets up a camera, a
 * canvas and one marker, then calls ExecuteIndicator to see whether the marker shows a circle, an
 * arrow or nothing. Colliders must be synced to the physics world before a fan is cast, and a
 * marker needs both its active flag and a target to show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/screen.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/off_screen_indicator.h"
#include "game/camera/shadow_caster.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"
#include "game/support/character_fixture.h"

namespace {

struct VisionTest : CharacterFixture {
    // Makes a caster that is blocked by the wall layer alone and sees 10 units far. The mesh is
    // not built until the test calls UpdateMe.
    ShadowCaster& Caster(glm::vec3 at, int steps = 180) {
        engine::GameObject& o = app.CreateObject("caster");
        o.transform().SetPosition(at);
        auto& sc = o.AddComponent<ShadowCaster>();
        sc.Mask = 1u << kWallLayer;
        sc.stepCount = steps;
        sc.Radius = 10;
        return sc;
    }
    // Vertex 0 is the centre of the fan, so ray i ends at vertex i + 1. Height is dropped, which
    // makes this the reach on the ground plane in the caster's own space.
    static float Reach(const ShadowCaster& sc, int ray) {
        const glm::vec3 v = sc.mesh()->vertices()[static_cast<size_t>(ray) + 1];
        return glm::length(glm::vec2(v.x, v.z));
    }
};

TEST_F(VisionTest, FanStopsAtWallsAndReachesTheRadiusElsewhere) {
    // A wall straight ahead (+Z) whose near face is 3 units away, and a glass pane that does not
    // block sight.
    Wall({0, 1.25f, 3.25f}, {2, 2.5f, 0.5f});
    // Layer 9 is not in the caster's Mask, so the rays pass through this pane although it has a
    // collider.
    Wall({-5, 1.25f, 0}, {0.5f, 2.5f, 6}, 9);
    ShadowCaster& sc = Caster({0, 0, 0});
    engine::PhysicsWorld::Of(app).SyncTransforms();
    sc.UpdateMe();
    // 180 steps need 181 rays, because both ends of the sweep get one, and the centre makes 182
    // vertices. Each step gives one triangle with three indices.
    ASSERT_EQ(sc.vertexCount, 182);
    ASSERT_EQ(sc.mesh()->vertices().size(), 182u);
    EXPECT_EQ(sc.mesh()->triangles().size(), 3u * 180u);
    EXPECT_EQ(sc.mesh()->vertices()[0], glm::vec3(0));
    EXPECT_EQ(sc.mesh()->name(), "visible mesh");
    // Ray 90 points along +Z (yaw 0): it ends one unit inside the wall.
    EXPECT_NEAR(Reach(sc, 90), 4.0f, 1e-3);
    EXPECT_NEAR(sc.mesh()->vertices()[91].x, 0, 1e-4);
    // Ray 0 points backwards (-180 degrees), ray 45 to the left where only glass stands.
    EXPECT_NEAR(Reach(sc, 0), 10, 1e-3);
    EXPECT_NEAR(Reach(sc, 45), 10, 1e-3);
    // Texture coordinates are the local (x, z).
    EXPECT_EQ(sc.mesh()->uv()[91],
              glm::vec2(sc.mesh()->vertices()[91].x, sc.mesh()->vertices()[91].z));

    // The wall is still in place, so a full reach on all 181 rays shows that this flag overrides
    // the obstacles.
    sc.makeitfullshadow = true;
    sc.UpdateMe();
    for (int i = 0; i <= 180; ++i) ASSERT_NEAR(Reach(sc, i), 10, 1e-3) << i;
}

TEST_F(VisionTest, FanFollowsTheCasterYawAndRadiusScalesTheSphere) {
    ShadowCaster& sc = Caster({2, 0, 2}, 4);
    // Four steps over 90 degrees put the rays 22.5 degrees apart, which makes ray 2 the middle
    // one.
    sc.Angle = 90;
    sc.transform().SetEulerAngles({0, 90, 0});
    sc.UpdateMe();
    // Rays span yaw 45..135 in world space; in the caster's own space they span -45..45.
    const glm::vec3 w = sc.ViewCast(2);
    EXPECT_NEAR(w.x, 12, 1e-3);
    EXPECT_NEAR(w.z, 2, 1e-3);
    // Vertex 3 belongs to the same ray 2. The mesh is in local space, where the caster's yaw has
    // no part, so the ray runs straight along +Z.
    const glm::vec3 local = sc.mesh()->vertices()[3];
    EXPECT_NEAR(local.z, 10, 1e-3);
    engine::GameObject& sphere = app.CreateObject("sphere");
    sc.sphereshadow = &sphere;
    sc.Radius = 3.5f;
    sc.SetRadius();
    EXPECT_EQ(sphere.transform().localScale(), glm::vec3(3.5f));
}

TEST_F(VisionTest, LightSabotageTweensTheRadiusAndRedraws) {
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    // Lets the radius settle at its normal 10 before the sabotage starts, so the later values come
    // from that tween alone.
    app.RunFor(0.6f, kFrame);
    ShadowCaster& sc = *pc.shadowxcaster;
    EXPECT_NEAR(sc.Radius, 10, 1e-3);
    pc.LightSabotage(3);
    // This looks at the tween partway. The wide range from 3.1 to 9.9 only shows that the radius
    // is moving and did not jump; the exact end is checked 0.3 seconds later.
    app.RunFor(0.25f, kFrame);
    EXPECT_GT(sc.Radius, 3.1f);
    EXPECT_LT(sc.Radius, 9.9f);
    app.RunFor(0.3f, kFrame);
    EXPECT_NEAR(sc.Radius, 3, 1e-3);
    EXPECT_NEAR(Reach(sc, 10), 3, 1e-2);  // the mesh was redrawn on the way
}

// The rebuild cuts boxes itself; it must agree with the physics world's rays everywhere.
// Hit points are compared without the push into the wall: at a corner either face's normal is
// right.
void ExpectFanMatchesPhysics(ShadowCaster& sc, const std::string& where) {
    sc.offset = 0;
    sc.UpdateMe();
    // ViewCast gives world points and the mesh holds local ones, so the expected points are
    // brought into the caster's space before they are compared.
    const glm::mat4 toLocal = sc.transform().WorldToLocal();
    for (int i = 0; i <= sc.stepCount; ++i) {
        const glm::vec3 expected = glm::vec3(toLocal * glm::vec4(sc.ViewCast(i), 1));
        const glm::vec3 got = sc.mesh()->vertices()[static_cast<size_t>(i) + 1];
        // A failed assertion leaves this helper but not the calling test, so the caller goes on
        // with its next yaw or place. The label in the message tells them apart.
        ASSERT_LT(glm::distance(got, expected), 2e-3f)
            << where << " ray " << i << " got " << got.x << "," << got.z << " physics "
            << expected.x << "," << expected.z;
    }
}

TEST_F(VisionTest, RebuildAgreesWithPhysicsRaysForTurnedBoxesAndOtherShapes) {
    engine::GameObject& turned = Wall({3, 1.25f, 3}, {3, 2.5f, 0.4f});
    turned.transform().SetEulerAngles({0, 35, 0});
    engine::GameObject& scaled = app.CreateObject("Scaled");
    scaled.SetLayer(kWallLayer);
    scaled.transform().SetPosition({-4, 1.25f, 1});
    scaled.transform().SetLocalScale({0.5f, 2.5f, 4});
    // The box's size and centre are in local units and get scaled: the unit cube becomes 0.5 by
    // 2.5 by 4, and the centre offset of 0.1 becomes 0.4 along z.
    scaled.AddComponent<engine::BoxCollider>(glm::vec3(1)).SetCenter({0, 0, 0.1f});
    engine::GameObject& round = app.CreateObject("Tank");
    round.SetLayer(kWallLayer);
    round.transform().SetPosition({0, 1, -4});
    round.AddComponent<engine::SphereCollider>(1.2f);
    engine::GameObject& capsule = app.CreateObject("Pipe");
    capsule.SetLayer(kWallLayer);
    capsule.transform().SetPosition({-3, 1, -3});
    capsule.AddComponent<engine::CapsuleCollider>(0.5f, 2.5f);
    Wall({0, 1, 6}, {2, 2, 2}, 9);  // not on the sight layer
    engine::PhysicsWorld::Of(app).SyncTransforms();
    ShadowCaster& sc = Caster({0, 0, 0});
    // Yaws of 17 and 133 turn the rays away from the world axes, so they meet the shapes at other
    // angles than the unturned fan does.
    for (float yaw : {0.0f, 17.0f, 133.0f}) {
        sc.transform().SetEulerAngles({0, yaw, 0});
        ExpectFanMatchesPhysics(sc, "yaw " + std::to_string(yaw));
    }
    // From inside a box: that box does not block, as for the physics rays.
    sc.transform().SetPosition({3, 0, 3});
    ExpectFanMatchesPhysics(sc, "inside");
}

TEST_F(VisionTest, RebuildAgreesWithPhysicsRaysAllOverTheBaseMap) {
    MatchMapLoadOptions load;
    // The fan needs only the map's colliders and its marker objects, so drawing and navigation
    // data are left out of the load.
    load.visuals = false;
    load.navigation = false;
    MatchMapScene& map = LoadMatchMapScene(app, load);
    app.RunFor(0.1f, kFrame);
    ShadowCaster& sc = Caster({0, 0, 0});
    sc.Mask = Layers::SightMask;
    int places = 0;
    for (const auto* list : {&map.spawnPoints, &map.freeplayspawnPoints, &map.triggers})
        for (engine::GameObject* o : *list) {
            sc.transform().SetPosition(o->transform().position());
            // Gives successive places different headings: place 1 looks along 37 degrees, and
            // place 10 along 370 - 360 = 10.
            sc.transform().SetEulerAngles({0, static_cast<float>(places * 37 % 360), 0});
            ExpectFanMatchesPhysics(sc, o->name());
            ++places;
        }
    // Without this check, empty lists would let the test pass without casting a single ray.
    EXPECT_GT(places, 40);
}

// One marker with its arrow, circle and text, already active and aimed at a target. The tests move
// the target and call ExecuteIndicator themselves.
struct IndicatorTest : CharacterFixture {
    engine::Camera* camera = nullptr;
    OffScreenIndicator* osi = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* body = nullptr;

    IndicatorTest() {
        // This size puts the screen centre at (500, 250), and the marker bounds are 0.9 of each
        // half, (450, 225). The numbers expected in the tests follow from these.
        engine::Screen::Of(app).Set(1000, 500);
        engine::GameObject& c = app.CreateObject("Main Camera");
        c.SetTag("MainCamera");
        camera = &c.AddComponent<engine::Camera>();  // at the origin looking along +Z
        engine::ui::Canvas& canvas = engine::ui::MakeCanvas(app, "HUD");
        auto& o = app.CreateObject("Indicators");
        osi = &o.AddComponent<OffScreenIndicator>();
        auto make = [&](const char* name) {
            engine::GameObject& g = engine::ui::CreateUiObject(app, name, &canvas.gameObject());
            return g.GetComponent<engine::ui::RectTransform>();
        };
        osi->indicator1.main = make("Marker");
        osi->indicator1.img = make("Arrow");
        osi->indicator1.circle = make("Circle");
        osi->indicator1.text =
            &engine::ui::MakeText(osi->indicator1.main->gameObject(), "Distance", "");
        target = &app.CreateObject("Target");
        body = &app.CreateObject("Body");
        osi->body = &body->transform();
        osi->indicator1.IsActive = true;
        osi->indicator1.Target = &target->transform();
        Frames(1);
    }
};

TEST_F(IndicatorTest, OnScreenTargetGetsACircleAndItsDistance) {
    // The body stands at the origin, so the distance is 7.6. The label cuts the fraction off
    // instead of rounding, hence 7 m.
    target->transform().SetPosition({0, 0, 7.6f});
    osi->ExecuteIndicator();
    EXPECT_TRUE(osi->indicator1.main->gameObject().activeSelf());
    EXPECT_TRUE(osi->indicator1.circle->gameObject().activeSelf());
    EXPECT_FALSE(osi->indicator1.img->gameObject().activeSelf());
    EXPECT_EQ(osi->indicator1.text->text, "7 m");
    EXPECT_NEAR(osi->indicator1.main->anchoredPosition.x, 500, 0.5f);
}

TEST_F(IndicatorTest, TargetBehindTheCameraPointsTheOtherWay) {
    // Behind and to the right: its projection lands on the left, the arrow must point right.
    target->transform().SetPosition({3, 0, -5});
    const glm::vec3 s = camera->WorldToScreenPoint(target->transform().position());
    ASSERT_LT(s.z, 0);
    osi->ExecuteIndicator();
    EXPECT_TRUE(osi->indicator1.img->gameObject().activeSelf());
    EXPECT_FALSE(osi->indicator1.circle->gameObject().activeSelf());
    float angle = 0;
    const glm::vec3 edge = OffScreenIndicator::GetArrowIndicatorPositionAndAngle(
        s, osi->screenCentre, osi->screenBounds, angle);
    // For a target behind the camera the projection is mirrored through the screen centre, so the
    // offset from (500, 250) is negated before its angle is taken.
    const glm::vec2 expected = -glm::vec2(s.x - 500, s.y - 250);
    EXPECT_NEAR(angle, std::atan2(expected.y, expected.x), 1e-4);
    EXPECT_GT(edge.x, 500);  // on the right-hand side
    // The arrow sits on the right bound, the centre plus the half-width of 450.
    EXPECT_NEAR(edge.x, 500 + 450, 1e-2);
    // The angle comes back in radians while the arrow's rotation is in degrees, and 57.29578 is
    // 180 / pi.
    EXPECT_NEAR(osi->indicator1.img->rotation, angle * 57.29578f, 1e-3);
}

TEST_F(IndicatorTest, EdgePositionClampsToTheBounds) {
    const glm::vec3 centre(500, 250, 0), bounds(450, 225, 0);
    // Positions are clamped relative to the centre along the line to the target. In the last row
    // the offset is (-1500, -1250) with slope 0.833; y clamps to -225, x becomes -225 / 0.833 =
    // -270, and the result is (230, 25).
    struct Case {
        glm::vec3 s;
        glm::vec2 edge;
    } cases[] = {
        {{2000, 250, 1}, {950, 250}},    // far right
        {{500, 2000, 1}, {500, 475}},    // straight up: y clamps, x = y / m
        {{-1000, -1000, 1}, {230, 25}},  // down-left: y clamps to the bottom, x = y / m
    };
    for (const Case& c : cases) {
        float a = 0;
        const glm::vec3 e =
            OffScreenIndicator::GetArrowIndicatorPositionAndAngle(c.s, centre, bounds, a);
        EXPECT_NEAR(e.x, c.edge.x, 0.5f) << c.s.x << "," << c.s.y;
        EXPECT_NEAR(e.y, c.edge.y, 0.5f) << c.s.x << "," << c.s.y;
    }
}

TEST_F(IndicatorTest, TargetExactlyOnTheEdgeCountsAsOffScreen) {
    // An orthographic view 10 units half-wide: x = -10 projects to the left edge exactly.
    camera->orthographic = true;
    // The size is half the view's height. The 1000 by 500 screen doubles it for the width, which
    // gives the 10 units.
    camera->orthographicSize = 5;
    target->transform().SetPosition({-10, 0, 5});
    // The comparison is exact on purpose: a projection slightly inside or outside the edge would
    // no longer test the boundary itself.
    ASSERT_EQ(camera->WorldToScreenPoint(target->transform().position()).x, 0.0f);
    osi->ExecuteIndicator();
    EXPECT_TRUE(osi->indicator1.img->gameObject().activeSelf());
}

TEST_F(IndicatorTest, InactiveUntargetedOrImposterMarkersHide) {
    target->transform().SetPosition({0, 0, 5});
    // The marker's active flag and target stay as the fixture set them, so the local player's role
    // alone accounts for the first hidden result.
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    Frames(1);
    me.SetimImposter(true);
    osi->ExecuteIndicator();
    EXPECT_FALSE(osi->indicator1.main->gameObject().activeSelf());
    GameData::mode() = NetworkMode::Missions;  // mission goals are for imposters too
    osi->ExecuteIndicator();
    EXPECT_TRUE(osi->indicator1.main->gameObject().activeSelf());
    osi->indicator1.Target = nullptr;
    osi->ExecuteIndicator();
    EXPECT_FALSE(osi->indicator1.main->gameObject().activeSelf());
}

TEST_F(IndicatorTest, TurningTheScreenRecentresTheBounds) {
    // The bounds follow only when UpdateScreenSize is called. Half of 500 by 1000 is (250, 500),
    // and 0.9 of that is (225, 450).
    engine::Screen::Of(app).Set(500, 1000);
    osi->UpdateScreenSize(false);
    EXPECT_EQ(osi->screenCentre, glm::vec3(250, 500, 0));
    EXPECT_EQ(osi->screenBounds, glm::vec3(225, 450, 0));
}

}  // namespace
