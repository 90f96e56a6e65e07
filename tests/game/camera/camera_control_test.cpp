/*
 * Drives a camera rig through simulated frames and checks where its child camera ends up and what
 * angles it holds. A test builds the rig, steps one frame, then hands it a character with
 * Initalize and picks a mode with SetCam_mode. Free look turns input into clamped pitch and yaw
 * and shortens the camera distance at walls, while top-down follows the character at an offset.
 * The last tests reach the rig from outside, through a player's forced mode changes and through
 * drags on a touch pad.
 */
#include "game/camera/camera_control.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "game/camera/touch_pad.h"
#include "game/support/character_fixture.h"

namespace {

// The rig and the camera transform belong to objects in the fixture's app. Both pointers stay null
// until Rig() has run, so a test calls it first.
struct CameraTest : CharacterFixture {
    CameraControl* rig = nullptr;
    engine::Transform* camT = nullptr;

    // Builds the rig with the camera as its child, so the camera's localPosition length is its
    // distance from the rig. No frame is stepped here.
    CameraControl& Rig() {
        engine::GameObject& r = app.CreateObject("Rig");
        rig = &r.AddComponent<CameraControl>();
        engine::GameObject& c = app.CreateObject("cam", &r);
        c.AddComponent<engine::Camera>();
        camT = &c.transform();
        rig->cam = camT;
        // The two limits differ so that a test can tell which orientation supplied the distance.
        rig->maxDistance = 6;
        rig->maxDistance_potrait = 8;
        rig->layers = 1u << kWallLayer;
        return *rig;
    }
};

TEST(CameraClampAngle, FoldsOneTurnThenClamps) {
    // One full turn is removed at most before the clamp: 370 becomes 10, but -720 becomes -360
    // rather than 0. The wide -500..500 limits keep the clamp from hiding that.
    struct Case {
        float in, lo, hi, out;
    } cases[] = {{45, -89, 89, 45},    {120, -89, 89, 89},     {-100, -89, 89, -89},
                 {370, -500, 500, 10}, {-370, -500, 500, -10}, {-720, -500, 500, -360}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.in, c.lo, c.hi), c.out) << c.in;
}

TEST_F(CameraTest, FreeLookPitchStaysWithinLimitsAndYawWraps) {
    CameraControl& r = Rig();
    PlayerController& pc = Character();
    Frames(1);
    r.InDemo(false);
    r.Initalize(pc);
    r.SetCam_mode(CamMode::FreeLook);
    // Negative InputY raises the pitch. A hundred frames are enough to reach the 89 degree stop,
    // and the checks inside the loop also catch a value that overshoots for a single frame.
    for (int i = 0; i < 100; ++i) {
        r.InputY = -10;  // drag up hard
        r.InputX = 40;
        Frames(1);
        ASSERT_LE(r.y, 89.0f);
        ASSERT_GE(r.y, -89.0f);
        ASSERT_LE(std::fabs(r.x), 500.0f);
    }
    EXPECT_FLOAT_EQ(r.y, 89.0f);
    // The input is set once and keeps acting in each following frame, which carries the pitch from
    // 89 down to -89.
    r.InputY = 10;
    r.InputX = 0;
    for (int i = 0; i < 100; ++i) Frames(1);
    EXPECT_FLOAT_EQ(r.y, -89.0f);
}

TEST_F(CameraTest, WallBehindTheCharacterPullsTheCameraInButNotBelowTheMinimum) {
    CameraControl& r = Rig();
    PlayerController& pc = Character();
    Frames(1);
    r.InDemo(false);
    r.Initalize(pc);
    r.SetCam_mode(CamMode::FreeLook);
    app.RunFor(1.0f, kFrame);
    EXPECT_NEAR(r.distance(), 6.0f, 1e-4);  // nothing in the way
    EXPECT_NEAR(glm::length(camT->localPosition()), 6.0f, 0.05f);

    // The camera sits behind the character (-Z); a wall 3 units behind, front face at -2.75.
    engine::GameObject& wall = Wall({0, 1, -3}, {6, 4, 0.5f});
    // Hands the new wall's pose to the physics world before the camera looks for obstacles again.
    engine::PhysicsWorld::Of(app).SyncTransforms();
    app.RunFor(1.0f, kFrame);
    // Only z differs between the two points, so this is the gap from the rig to the wall's front
    // face. With the rig at z = 0 it is 2.75, and the camera is expected at 0.9 of that, 2.475.
    const float hit =
        glm::distance(r.transform().position(),
                      glm::vec3(r.transform().position().x, r.transform().position().y, -2.75f));
    EXPECT_NEAR(r.distance(), hit * 0.9f, 0.02f);
    EXPECT_NEAR(glm::length(camT->localPosition()), r.distance(), 0.05f);

    app.DestroyImmediate(wall);
    // The front face is now at -0.6 + 0.1 = -0.5, close enough that the minimum distance takes
    // over.
    Wall({0, 1, -0.6f}, {6, 4, 0.2f});
    engine::PhysicsWorld::Of(app).SyncTransforms();
    app.RunFor(0.2f, kFrame);
    EXPECT_FLOAT_EQ(r.distance(), r.minDistance);
}

TEST_F(CameraTest, OrientationPicksItsOffsetsAndFreeLookDistanceAtOnce) {
    CameraControl& r = Rig();
    Frames(1);
    r.ChangeOrientation(false);
    EXPECT_EQ(r.currentOffset(), r.TopDownOffset_potrait);
    EXPECT_FLOAT_EQ(r.currentMaxDistance(), 8);
    EXPECT_FLOAT_EQ(r.currentLocalOffset(), r.ToplocalOffset_potrait);
    r.ChangeOrientation(true);
    EXPECT_EQ(r.currentOffset(), r.TopDownOffset);
    EXPECT_FLOAT_EQ(r.currentMaxDistance(), 6);
}

TEST_F(CameraTest, TopDownTrailsTheTargetAndSwitchesTheVisionPieces) {
    CameraControl& r = Rig();
    engine::GameObject& dark = app.CreateObject("shadowcam");
    engine::GameObject& ceiling = app.CreateObject("celling");
    r.shadowcam = &dark;
    r.celling = &ceiling;
    PlayerController& pc = Character({4, 0, 4});
    Frames(1);
    r.InDemo(false);
    r.Initalize(pc);
    std::vector<CamMode> seen;
    // Subscribed just before the two equal calls, so the single recorded entry shows that setting
    // the current mode again raises no event.
    r.OnCamModeChange.Subscribe([&](CamMode m) { seen.push_back(m); });
    r.SetCam_mode(CamMode::TopDown);
    r.SetCam_mode(CamMode::TopDown);
    EXPECT_EQ(seen, std::vector<CamMode>{CamMode::TopDown});
    EXPECT_TRUE(dark.activeSelf());
    EXPECT_FALSE(ceiling.activeSelf());
    EXPECT_TRUE(pc.shadowcaster->activeSelf());
    EXPECT_FALSE(pc.spherecast->activeSelf());
    app.RunFor(3.0f, kFrame);
    EXPECT_LT(
        glm::distance(r.transform().position(), pc.mainlookat->position() + r.currentOffset()),
        0.05f);
    EXPECT_NEAR(glm::length(camT->localPosition()), r.currentLocalOffset(), 1e-4);

    r.SetCam_mode(CamMode::FreeLook);
    EXPECT_FALSE(dark.activeSelf());
    EXPECT_TRUE(ceiling.activeSelf());
    EXPECT_FALSE(pc.shadowcaster->activeSelf());
}

TEST_F(CameraTest, ForcedTopDownRestoresTheRememberedMode) {
    CameraControl& r = Rig();
    PlayerController& pc = Character();
    // ChangeCam and ResetCam on the player act on the rig through this pointer.
    pc.freelookCam = &r;
    Frames(1);
    r.SetCam_mode(CamMode::FreeLook);
    pc.ChangeCam(CamMode::TopDown);  // into a vent
    EXPECT_EQ(r.Cam_mode(), CamMode::TopDown);
    pc.ResetCam();  // out again
    EXPECT_EQ(r.Cam_mode(), CamMode::FreeLook);
    // A second forced change before the restore remembers TopDown.
    pc.ChangeCam(CamMode::TopDown);
    // The mode at this moment is already TopDown, and it replaces the remembered FreeLook.
    pc.ChangecamToTopdown();
    pc.ResetCam();
    EXPECT_EQ(r.Cam_mode(), CamMode::TopDown);
}

TEST_F(CameraTest, TouchPadDragTurnsTheViewAndReleaseHoldsIt) {
    CameraControl& r = Rig();
    app.AddSystem<engine::InputSystem>(app);
    auto& pad = app.CreateObject("pad").AddComponent<TouchPad>();
    pad.cam = &r;
    engine::Input& in = engine::Input::Of(app);
    in.InjectMouseMove({100, 100});
    // This frame lets the input system take in the starting position, so the drag is measured from
    // (100, 100).
    Frames(1);
    engine::ui::PointerData p;
    p.pointerId = -1;
    p.position = {100, 100};
    pad.OnPointerDown(p);
    in.InjectMouseMove({130, 90});
    Frames(1);
    EXPECT_EQ(pad.TouchDist, glm::vec2(30, -10));
    // The drag of 130 - 100 = 30 is scaled by the frame time and by 3. The vertical part, 90 - 100
    // = -10, goes through the same scaling.
    EXPECT_NEAR(r.InputX, 30 * kFrame * 3, 1e-4);
    EXPECT_NEAR(r.InputY, -10 * kFrame * 3, 1e-4);
    pad.OnPointerUp(p);
    // A large move after the release must leave both the pad's distance and the rig's input at
    // zero.
    in.InjectMouseMove({300, 300});
    Frames(1);
    EXPECT_EQ(pad.TouchDist, glm::vec2(0));
    EXPECT_EQ(r.InputX, 0);
    EXPECT_EQ(r.InputY, 0);
}

}  // namespace
