/*
 * Drives coroutine routines through an App by stepping it with fixed frame times and checking what
 * they have written so far. A routine is started on a Host component, runs until it first waits,
 * and is then resumed by later frames. Results go into local variables passed by reference, which
 * must stay alive while the routine can still run. The tests also cover the ways a routine ends
 * early: its handle, its object's destruction and its object's deactivation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Host : Component {};

// The coroutine keeps its own copies of s, unscaled and value, but out stays a reference to the
// caller's variable.
Routine WaitThenMark(float s, bool unscaled, int& out, int value) {
    if (unscaled)
        co_await WaitSecondsRealtime{s};
    else
        co_await WaitSeconds{s};
    out = value;
}

Routine Steps(std::vector<int>& log) {
    log.push_back(1);
    co_await NextFrame{};
    log.push_back(2);
    co_await WaitSeconds{0.1f};
    log.push_back(3);
}

Routine Nested(std::vector<int>& log) {
    log.push_back(10);
    // The child runs up to its own first wait straight away, and 20 is logged after the child has
    // finished.
    co_await Steps(log);
    log.push_back(20);
}

}  // namespace

TEST(Routines, ScaledWaitStopsWithTimeScaleUnscaledDoesNot) {
    App app;
    auto& h = app.CreateObject("h").AddComponent<Host>();
    int scaled = 0, unscaled = 0;
    h.StartRoutine(WaitThenMark(0.5f, false, scaled, 1));
    h.StartRoutine(WaitThenMark(0.5f, true, unscaled, 1));
    // Both routines are already waiting here, so the change of scale must affect waits in
    // progress.
    app.time().SetTimeScale(0);
    app.RunFor(1.0f, 0.05f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    app.time().SetTimeScale(1);
    // The scaled wait still needs its full 0.5 s; the second spent at scale 0 did not count
    // towards it.
    app.RunFor(0.6f, 0.05f);
    EXPECT_EQ(scaled, 1);
}

TEST(Routines, RunToFirstWaitAtOnceThenFrameAndSeconds) {
    App app;
    auto& h = app.CreateObject("h").AddComponent<Host>();
    std::vector<int> log;
    h.StartRoutine(Steps(log));
    EXPECT_EQ(log, std::vector<int>{1});
    app.Step(0.01f);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    app.RunFor(0.05f, 0.01f);
    // Half of the 0.1 s wait has passed; the next 0.1 s brings the total to 0.15 s and clears it.
    EXPECT_EQ(log.size(), 2u);
    app.RunFor(0.1f, 0.01f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST(Routines, AwaitingAChildResumesAfterIt) {
    App app;
    auto& h = app.CreateObject("h").AddComponent<Host>();
    std::vector<int> log;
    h.StartRoutine(Nested(log));
    app.RunFor(0.5f, 0.01f);
    EXPECT_EQ(log, (std::vector<int>{10, 1, 2, 3, 20}));
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST(Routines, StoppedByHandleByDestroyAndByDeactivation) {
    App app;
    GameObject& a = app.CreateObject("a");
    GameObject& b = app.CreateObject("b");
    GameObject& c = app.CreateObject("c");
    int ra = 0, rb = 0, rc = 0;
    const RoutineId id = a.AddComponent<Host>().StartRoutine(WaitThenMark(0.1f, false, ra, 1));
    b.AddComponent<Host>().StartRoutine(WaitThenMark(0.1f, false, rb, 1));
    c.AddComponent<Host>().StartRoutine(WaitThenMark(0.1f, false, rc, 1));
    // The three routines are cut off before any frame runs, so none can reach its 0.1 s mark in
    // the 0.5 s that follow.
    app.routines().Stop(id);
    app.Destroy(b);
    c.SetActive(false);
    app.RunFor(0.5f, 0.01f);
    EXPECT_EQ(ra + rb + rc, 0);
    // Zero marks alone could mean routines that are merely paused; the count shows that they were
    // removed.
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST(Routines, WaitUntilChecksOncePerFrameAndInvokeCalls) {
    App app;
    auto& h = app.CreateObject("h").AddComponent<Host>();
    int frames = 0;
    bool flag = false;
    int reached = 0;
    // The lambda captures nothing and takes references as parameters, because a coroutine's frame
    // holds its parameters but not the captures of the lambda that made it.
    auto r = [](int& fr, bool& f, int& out) -> Routine {
        co_await WaitUntil{[&fr, &f] {
            ++fr;
            return f;
        }};
        out = 1;
    };
    h.StartRoutine(r(frames, flag, reached));
    app.Step(0.01f);
    app.Step(0.01f);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(frames, 3);  // once at start, once per frame
    flag = true;
    app.Step(0.01f);
    EXPECT_EQ(reached, 1);

    int called = 0;
    h.Invoke(0.05f, [&] { ++called; });
    app.RunFor(0.1f, 0.01f);
    EXPECT_EQ(called, 1);
}

TEST(Routines, InactiveComponentDoesNotStartOne) {
    App app;
    GameObject& g = app.CreateObject("g");
    auto& h = g.AddComponent<Host>();
    g.SetActive(false);
    int v = 0;
    log::LogCapture cap;
    // Id 0 stands for a routine that was not started.
    EXPECT_EQ(h.StartRoutine(WaitThenMark(0, false, v, 1)), 0u);
    EXPECT_EQ(app.routines().Count(), 0u);
}
