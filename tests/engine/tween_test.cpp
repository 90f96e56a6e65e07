#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// scope is declared after app because it is built from it and must be destroyed first. Thirty
// frames make 0.5 s, the unit used in most of the timing below.
struct TweenFixture : ::testing::Test {
    App app{AppConfig{.name = "tween"}};
    App::Scope scope{app};
    static constexpr float kFrame = 1.0f / 60.0f;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(kFrame);
    }
};

TEST_F(TweenFixture, UnscaledTweenWithDelayCompletesOnTimeWhileTimeIsStopped) {
    app.time().SetTimeScale(0);
    float unscaled = 0, scaled = 0;
    int completions = 0;
    double completedAt = -1;
    tween::Value(0, 10, 1.0f, [&](float v) { unscaled = v; })
        .SetDelay(0.5f)
        .SetUnscaledTime()
        .SetEase(Ease::Linear)
        .OnComplete([&] {
            ++completions;
            completedAt = app.time().unscaledTime();
        });
    // This tween keeps the default clock and acts as the control: at time scale 0 it must not
    // move.
    tween::Float(scaled, 10, 1.0f);
    Frames(30);  // 0.5 s: the delay has just run out
    EXPECT_NEAR(unscaled, 0, 0.2f);
    Frames(30);  // 1.0 s: half way
    EXPECT_NEAR(unscaled, 5, 0.2f);
    // One frame more than the exact 1.5 s, so that rounding in the summed frame times cannot leave
    // the tween just short of its end.
    Frames(31);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(completedAt, 1.5, kFrame + 1e-3);
    EXPECT_FLOAT_EQ(unscaled, 10);
    EXPECT_FLOAT_EQ(scaled, 0);  // scaled time did not move
    // Extra frames after the end show that the completion callback does not fire again.
    Frames(10);
    EXPECT_EQ(completions, 1);
}

TEST(Ease, CurvesAndNames) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked values: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InOutCubic at 0.75 is 1 - 4
    // * 0.25 * 0.25 * 0.25 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::InElastic, 0.0f, 0.0f},      {Ease::OutElastic, 1.0f, 1.0f},

    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease);
    // Back overshoots past the end, elastic swings around it, flash blinks back to the start.
    float maxBack = 0, minInBack = 0;
    bool elasticAbove = false;
    for (float t = 0; t <= 1; t += 0.01f) {
        maxBack = std::max(maxBack, EaseValue(Ease::OutBack, t));
        minInBack = std::min(minInBack, EaseValue(Ease::InBack, t));
        elasticAbove |= EaseValue(Ease::OutElastic, t) > 1.0f;
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    EXPECT_TRUE(elasticAbove);
    // Four flash strokes: up, down, up, down; an odd count ends at the end value.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.25f, 4), 1.0f, 1e-4f);
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 4), 0.0f, 1e-4f);
    // Each of the four strokes lasts 0.25, so 0.625 is half way up the third one, giving 0.5.
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.625f, 4), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1.0f, 4), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InFlash, 1.0f, 3), 1.0f);
    // With three strokes, 1/6 is half way through the first, and the ease-in squares it: 0.5 * 0.5
    // = 0.25.
    EXPECT_NEAR(EaseValue(Ease::InFlash, 1.0f / 6, 3), 0.25f, 1e-4f);
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("InOutFlash"), Ease::InOutFlash);
    EXPECT_FALSE(EaseFromName("Wobble"));
}

TEST_F(TweenFixture, TransformTweensRotateTheShortWayAndStopWithTheirObject) {
    GameObject& o = app.CreateObject("Panel");
    o.transform().SetEulerAngles({0, 10, 0});
    // From 10 to 350 the short way is 20 degrees backwards, so half way is yaw 0, which may read
    // as just above 0 or just below 360.
    tween::Rotate(o.transform(), QuatFromEuler({0, 350, 0}), 1.0f).SetEase(Ease::Linear);
    Frames(30);
    const float yaw = o.transform().eulerAngles().y;
    EXPECT_TRUE(yaw < 1.0f || yaw > 359.0f) << yaw;  // through 0, not 180
    Frames(31);
    EXPECT_NEAR(o.transform().eulerAngles().y, 350, 0.1f);

    int updates = 0, completions = 0;
    tween::Scale(o.transform(), glm::vec3(0), 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
    });
    tween::Move(o.transform(), {5, 0, 0}, 1.0f);
    Frames(10);
    // OnUpdate runs once per frame, so ten frames give ten calls.
    EXPECT_EQ(updates, 10);
    app.Destroy(o);
    Frames(60);  // the object is gone: the tweens stop silently
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completions, 0);
    // The count also covers the Move tween, which has no callback to reveal that it is still
    // running.
    EXPECT_EQ(TweenSystem::Of(app).ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillByHandleOrTargetAndComplete) {
    GameObject& o = app.CreateObject("Target");
    float a = 0, b = 0, c = 0;
    int aDone = 0, bDone = 0, cDone = 0;
    // This one has no target, so KillTweensOf(o) would not reach it; it has to be stopped through
    // its handle.
    Tween ta = tween::Float(a, 1, 1.0f).OnComplete([&] { ++aDone; });
    tween::Float(b, 1, 1.0f).SetTarget(o).OnComplete([&] { ++bDone; });
    tween::Float(c, 1, 1.0f).SetTarget(o).OnComplete([&] { ++cDone; });
    Frames(6);
    ta.Kill();
    EXPECT_FALSE(ta.IsActive());
    const float frozen = a;
    // Returns the number of tweens hit, here b and c. With complete set they jump to their end
    // values and fire OnComplete, unlike the plain Kill above.
    EXPECT_EQ(TweenSystem::Of(app).KillTweensOf(o, /*complete=*/true), 2);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(c, 1);
    Frames(60);
    EXPECT_FLOAT_EQ(a, frozen);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(cDone, 1);
    ta.Kill(true);  // a finished tween's handle does nothing
    EXPECT_EQ(aDone, 0);

    // Complete jumps to the end; a callback may start the next tween.
    float d = 0;
    // The end value 4 must be written before the callback runs, because the new tween animates the
    // same variable back to 0.
    Tween td = tween::Float(d, 4, 10.0f).OnComplete([&] { tween::Float(d, 0, 0.1f); });
    td.Complete();
    // The tween started by the callback has not advanced yet, so d still holds 4.
    EXPECT_FLOAT_EQ(d, 4);
    Frames(10);
    EXPECT_FLOAT_EQ(d, 0);
}

TEST_F(TweenFixture, LoopsRestartYoyoAndIncrement) {
    float restart = 0, yoyo = 0, inc = 0, forever = 0;
    tween::Float(restart, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3);
    tween::Float(yoyo, 1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    tween::Float(inc, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Tween spin =
        tween::Float(forever, 1, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    Frames(45);  // 0.75 s
    // 0.75 s is one and a half cycles of 0.5 s: restart is half way up again, yoyo is half way
    // back, and inc has added 0.5 to the 1 from its first cycle.
    EXPECT_NEAR(restart, 0.5f, 0.02f);
    EXPECT_NEAR(yoyo, 0.5f, 0.02f);
    EXPECT_NEAR(inc, 1.5f, 0.02f);
    Frames(60);  // 1.75 s
    EXPECT_FLOAT_EQ(restart, 1);
    // Two yoyo loops go out and back, so the final value is the start, not the target.
    EXPECT_FLOAT_EQ(yoyo, 0);
    // Three incremental loops add one unit each.
    EXPECT_FLOAT_EQ(inc, 3);
    EXPECT_NEAR(forever, 1.75f / 0.2f, 0.05f);  // a steady climb, one unit per cycle
    EXPECT_TRUE(spin.IsActive());
}

TEST_F(TweenFixture, IncrementalEulerSpinTurnsSteadily) {
    // A ring spinning a quarter turn every 0.2 s, each turn continuing the last.
    GameObject& ring = app.CreateObject("Ring");
    // From fixes the start at (90, 0, 0), so a cycle adds -90 to z: one and a half cycles make
    // -135.
    tween::LocalEulerAngles(ring.transform(), {90, 0, -90}, 0.2f)
        .From(glm::vec3(90, 0, 0))
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Frames(18);  // 0.3 s: 135 degrees
    const glm::quat want = QuatFromEuler({90, 0, -135});
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components or the angles.
    EXPECT_NEAR(std::fabs(glm::dot(ring.transform().localRotation(), want)), 1.0f, 1e-4f);
    Frames(42);  // 1.0 s: 450 degrees, five quarter turns
    EXPECT_NEAR(std::fabs(glm::dot(ring.transform().localRotation(), QuatFromEuler({90, 0, -450}))),
                1.0f, 1e-4f);
}

TEST_F(TweenFixture, AnyPropertyPlugsInThroughGetterSetterAndAliveCheck) {
    // Stand-in for a widget's anchored position living outside the scene objects.
    struct Widget {
        // The tween sees this object only through the lambdas and the address given to SetTarget.
        // They refer to w itself, so w must outlive any frame that still calls them.
        glm::vec2 anchored{0};
        bool alive = true;
    } w;
    glm::vec2 seenInLateUpdate{-1};
    struct Probe : Component {
        glm::vec2* src = nullptr;
        glm::vec2* seen = nullptr;
        // Copies the position at LateUpdate time, which lets the test tell whether the tween wrote
        // before or after it in the same frame.
        void LateUpdate() override { *seen = *src; }
    };
    auto& probe = app.CreateObject("Probe").AddComponent<Probe>();
    probe.src = &w.anchored;
    probe.seen = &seenInLateUpdate;

    tween::To<glm::vec2>([&] { return w.anchored; }, [&](const glm::vec2& v) { w.anchored = v; },
                         {100, 50}, 0.5f)
        .SetEase(Ease::OutBack)
        .SetTarget(&w, [&] { return w.alive; });
    Frames(1);
    EXPECT_EQ(seenInLateUpdate, glm::vec2(0));  // tweens run after LateUpdate
    EXPECT_GT(w.anchored.x, 0);
    Frames(10);
    // Eleven of the tween's 30 frames have run, so the position would go on changing if the alive
    // check were ignored.
    w.alive = false;
    const glm::vec2 held = w.anchored;
    Frames(30);
    EXPECT_EQ(w.anchored, held);
    // The tween was dropped once its target reported itself dead, which leaves none to kill.
    EXPECT_EQ(TweenSystem::Of(app).KillTweensOf(&w), 0);
}

}  // namespace
