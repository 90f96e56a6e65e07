// Keyboard axes, keys and touches, injected as a device would.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace {
using namespace engine;

class InputTest : public ::testing::Test {
protected:
    InputTest() : scope(app) { app.AddSystem<InputSystem>(app); }
    // A step of 0.1 s fixes the axis numbers below: at 3 per second an axis moves 0.3 a frame.
    void Frame() { app.Step(0.1f); }
    App app;
    App::Scope scope;
    // Set before the constructor body runs, so it is taken before InputSystem is added, and after
    // app because it is declared later.
    Input& in = Input::Of(app);
};

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
    in.InjectKey(Key::Space, true);
    // An injected event becomes visible through the getters in the next frame, which is why each
    // change here is followed by Frame().
    Frame();
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    Frame();
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    in.InjectKey(Key::Space, true, true);  // key repeat: no second "down"
    Frame();
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
    in.InjectKey(Key::Space, false);
    Frame();
    EXPECT_TRUE(in.GetKeyUp(Key::Space));
    EXPECT_FALSE(in.GetKey(Key::Space));
    Frame();
    EXPECT_FALSE(in.GetKeyUp(Key::Space));
}

TEST_F(InputTest, AxesReadWasdAndArrows) {
    struct Case {
        Key key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {{Key::W, "Vertical", 1},    {Key::Up, "Vertical", 1},
                          {Key::S, "Vertical", -1},   {Key::Down, "Vertical", -1},
                          {Key::D, "Horizontal", 1},  {Key::Right, "Horizontal", 1},
                          {Key::A, "Horizontal", -1}, {Key::Left, "Horizontal", -1}};
    for (const Case& c : cases) {
        in.InjectKey(c.key, true);
        Frame();
        EXPECT_EQ(in.GetAxisRaw(c.axis), c.raw) << c.axis;
        EXPECT_NEAR(in.GetAxis(c.axis), 0.3f * c.raw, 1e-5) << "smoothed at 3 per second";
        // Six frames at 0.3 would give 1.8, so the axis must have stopped at exactly 1.
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(in.GetAxis(c.axis), c.raw);
        in.InjectKey(c.key, false);
        // The axis has to be back at exactly 0, because the next case expects its first frame to
        // start from rest.
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(in.GetAxis(c.axis), 0);
    }
    // Opposite keys cancel; reversing snaps through zero.
    in.InjectKey(Key::A, true);
    in.InjectKey(Key::D, true);
    Frame();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    in.InjectKey(Key::A, false);
    // With only D held, the axis climbs to +1, which gives the reversal below something to snap
    // from.
    for (int i = 0; i < 5; ++i) Frame();
    in.InjectKey(Key::D, false);
    in.InjectKey(Key::Left, true);
    Frame();
    // Smoothing down from +1 would give 0.7 after one frame. Dropping to zero first gives 0 - 0.3
    // = -0.3.
    EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-5);
    log::LogCapture logs;
    // An unknown axis reads as 0 and logs an error, so a misspelt name does not stop the game.
    EXPECT_EQ(in.GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_TRUE(logs.Contains("not defined", log::Level::Error));
}

TEST_F(InputTest, TouchesMoveThroughTheirPhases) {
    in.InjectTouch(4, TouchPhase::Began, {10, 10});
    Frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    Frame();
    // No event arrived for the finger in this frame, so the phase moves on from Began by itself.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.InjectTouch(4, TouchPhase::Moved, {15, 12});
    Frame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the previous position: (15 - 10, 12 - 10).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(5, 2));
    in.InjectTouch(4, TouchPhase::Ended, {15, 12});
    Frame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays readable for one frame and is dropped in the next.
    Frame();
    EXPECT_EQ(in.touchCount(), 0);
    in.InjectTouch(9, TouchPhase::Moved, {1, 1});  // never began: ignored
    Frame();
    EXPECT_EQ(in.touchCount(), 0);
    log::LogCapture logs;
    // With no touches left, index 3 is out of range and yields a touch with finger id 0.
    EXPECT_EQ(in.GetTouch(3).fingerId, 0);
}

TEST_F(InputTest, FocusLossReleasesWhatWasHeld) {
    in.InjectKey(Key::W, true);
    in.InjectMouseButton(0, true, {5, 5});
    Frame();
    in.InjectReleaseAll();
    Frame();
    EXPECT_FALSE(in.GetKey(Key::W));
    // A forced release still gives the one-frame "up", so code that waits for it is not left
    // hanging.
    EXPECT_TRUE(in.GetKeyUp(Key::W));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0);
}

}  // namespace
