/*
 * Checks the movement arithmetic with plain vectors, without an app or a character. InputDirection
 * turns camera axes and stick values into a unit direction on the floor, TurnStep gives the signed
 * yaw change for one frame, and the caller adds it and passes the sum through WrapYaw.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "game/player/player_motion.h"

using namespace PlayerMotion;

TEST(PlayerMotion, AnyDeflectionWalksAtFullSpeedAndZeroStaysZero) {
    const glm::vec3 f(0, -0.7f, 0.7f), r(1, 0, 0);  // a camera looking down at the floor
    const glm::vec3 half = InputDirection(f, r, 0, 0.5f);
    const glm::vec3 full = InputDirection(f, r, 0, 1.0f);
    EXPECT_NEAR(glm::length(half), 1, 1e-5);
    EXPECT_NEAR(glm::length(half - full), 0, 1e-5);
    EXPECT_EQ(half.y, 0);
    EXPECT_EQ(InputDirection(f, r, 0, 0), glm::vec3(0));
    // Equal deflection on both axes gives a 45 degree diagonal.
    const glm::vec3 diag = InputDirection({0, 0, 1}, r, 0.3f, 0.3f);
    EXPECT_NEAR(diag.x, diag.z, 1e-5);
}

TEST(PlayerMotion, TurnsTwentyFiveDegreesPerFrameThenAFractionOfTheRest) {
    // 60 fps at turnSpeed 1500: 25 degrees per frame while more than 90 remain.
    const float dt = 1.0f / 60.0f;
    const glm::vec3 up(0, 1, 0);
    float yaw = 0;
    const glm::vec3 target = engine::QuatFromEuler({0, 170, 0}) * glm::vec3(0, 0, 1);
    std::vector<float> steps;
    for (int i = 0; i < 8; ++i) {
        // Forward is rebuilt from the new yaw in each pass, so the angles left are 170, 145, 120,
        // 95 and 70.
        const glm::vec3 fwd = engine::QuatFromEuler({0, yaw, 0}) * glm::vec3(0, 0, 1);
        const float s = TurnStep(fwd, up, target, dt, 1500);
        steps.push_back(s);
        yaw = WrapYaw(yaw + s);
    }
    EXPECT_NEAR(steps[0], 25, 1e-3);
    EXPECT_NEAR(steps[2], 25, 1e-3);  // 120 left before the third frame
    // From 95 left: still 25; from 70 left: 70 * 25/90.
    EXPECT_NEAR(steps[3], 25, 1e-3);
    EXPECT_NEAR(steps[4], 70 * 25.0f / 90.0f, 1e-2);
    const float remaining = 170 - (yaw);
    EXPECT_GT(remaining, 0);  // approaches, never passes
    // Turning the other way is negative.
    const glm::vec3 left = engine::QuatFromEuler({0, -40, 0}) * glm::vec3(0, 0, 1);
    EXPECT_LT(TurnStep({0, 0, 1}, up, left, dt, 1500), 0);
    // A target this short counts as no direction, so the yaw stays.
    EXPECT_EQ(TurnStep({0, 0, 1}, up, glm::vec3(0.0005f, 0, 0), dt, 1500), 0);
}

TEST(PlayerMotion, ASmallAngleIsReachedWithoutOvershoot) {
    const glm::vec3 target = engine::QuatFromEuler({0, 2, 0}) * glm::vec3(0, 0, 1);
    // One second at this speed would allow far more than 2 degrees, so the step is limited to the
    // angle left.
    const float s = TurnStep({0, 0, 1}, {0, 1, 0}, target, 1.0f, 1500);  // huge frame
    EXPECT_NEAR(s, 2, 1e-3);
    EXPECT_FLOAT_EQ(WrapYaw(365), 5);
    // Whole turns are removed but the sign is kept: -365 becomes -5, not 355.
    EXPECT_FLOAT_EQ(WrapYaw(-365), -5);
    EXPECT_FLOAT_EQ(WrapYaw(359), 359);
}
