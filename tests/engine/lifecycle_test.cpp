/*
 * Drives whole Apps frame by frame and checks the order in which the engine calls components,
 * along with the services around that loop. Most of the lifecycle tests attach probes that write
 * each callback into a shared journal, then compare the journal with the expected order after
 * Step. Adding and activating act at once, while destroying objects and loading scenes wait for
 * the end of the frame, so where a check stands relative to Step matters. The later tests cover
 * messages, events, scenes, separate Apps, random ranges, transforms and observed values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Records every lifecycle call into a shared journal.
struct Journal {
    std::vector<std::string> calls;
    // Entries read "name.Method", for example "a.Start"; the tests search for exactly this form.
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
    int CountOf(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // Gives the position of the first matching call, or -1 if it was never made, so two results
    // can be compared to see which call came first.
    int IndexOf(const std::string& call) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call) return static_cast<int>(i);
        return -1;
    }
};

// Overrides every callback the tests look at and adds one journal entry for each. It keeps only a
// reference to the journal, and OnDestroy writes too, so the journal has to be declared before the
// App and die after it.
class Probe : public Component {
public:
    Probe(Journal& j, std::string name) : m_j(j), m_name(std::move(name)) {}
    void Awake() override { m_j.Add(m_name, "Awake"); }
    void OnEnable() override { m_j.Add(m_name, "OnEnable"); }
    void Start() override { m_j.Add(m_name, "Start"); }
    void Update() override { m_j.Add(m_name, "Update"); }
    void FixedUpdate() override { m_j.Add(m_name, "FixedUpdate"); }
    void LateUpdate() override { m_j.Add(m_name, "LateUpdate"); }
    void OnDisable() override { m_j.Add(m_name, "OnDisable"); }
    void OnDestroy() override { m_j.Add(m_name, "OnDestroy"); }

private:
    Journal& m_j;
    std::string m_name;
};

}  // namespace

TEST(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdateInFrameOrder) {
    Journal j;  // outlives the App: OnDestroy writes to it
    App app;
    GameObject& go = app.CreateObject("a");
    go.AddComponent<Probe>(j, "a");
    // No frame has run yet: AddComponent itself makes both calls when the object is active.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    app.Step(0.02f);  // exactly one fixed step
    // Comparing the whole journal catches extra calls as well as a wrong order. In this engine the
    // fixed steps come after Update and before LateUpdate.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                 "a.FixedUpdate", "a.LateUpdate"}));
    app.Step(0.02f);
    EXPECT_EQ(j.CountOf("a.Start"), 1);
    EXPECT_EQ(j.CountOf("a.Update"), 2);
}

TEST(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    Journal j;  // outlives the App: OnDestroy writes to it
    App app;
    GameObject& parent = app.CreateObject("parent");
    // Switched off before the child exists, so the probe is added under an inactive parent and its
    // Awake has to wait, even though the child itself was never deactivated.
    parent.SetActive(false);
    GameObject& child = app.CreateObject("child", &parent);
    child.AddComponent<Probe>(j, "c");
    app.Step(0.02f);
    EXPECT_TRUE(j.calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // Activation reaches down to the child inside SetActive, without waiting for a frame.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(j.calls.back(), "c.OnDisable");
    parent.SetActive(true);
    // Awake runs once in a component's life, while OnEnable runs again with each activation.
    EXPECT_EQ(j.CountOf("c.Awake"), 1);
    EXPECT_EQ(j.CountOf("c.OnEnable"), 2);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Journal j;  // outlives the App: OnDestroy writes to it
    App app;
    struct Spawner : Component {
        Journal* j;
        bool done = false;
        explicit Spawner(Journal* jj) : j(jj) {}
        // Adds to its own object while the frame loop is calling Update, so the loop has to cope
        // with a component list that grows under it. The done flag keeps it to one probe.
        void Update() override {
            if (done) return;
            done = true;
            gameObject().AddComponent<Probe>(*j, "late");
        }
    };
    GameObject& go = app.CreateObject("s");
    go.AddComponent<Spawner>(&j);
    app.Step(0.01f);
    EXPECT_EQ(j.CountOf("late.Awake"), 1);
    // The new probe was awakened at once but sits out the Update pass that created it.
    EXPECT_EQ(j.CountOf("late.Update"), 0);
    app.Step(0.01f);
    EXPECT_LT(j.IndexOf("late.Start"), j.IndexOf("late.Update"));
}

// The frame loop leaves out what has no per-frame work and objects that sleep; whoever
// wakes up again is called in creation order, as before it slept.
TEST(Lifecycle, SleepingAndIdleComponentsKeepTheirPlaceInTheFrameOrder) {
    struct Idle : Component {};  // no per-frame method of its own
    Journal j;
    App app;
    GameObject& a = app.CreateObject("a");
    a.AddComponent<Probe>(j, "a");
    GameObject& b = app.CreateObject("b");
    b.AddComponent<Idle>();
    b.AddComponent<Probe>(j, "b");
    GameObject& c = app.CreateObject("c");
    c.AddComponent<Probe>(j, "c");
    app.Step(0.02f);
    b.SetActive(false);
    c.SetActive(false);
    // A full frame with both objects asleep lets the loop leave them out, so waking them really
    // tests how they are put back.
    app.Step(0.02f);
    j.calls.clear();
    c.SetActive(true);  // woken in the reverse order of creation
    b.SetActive(true);
    // Waking wrote OnEnable entries; clearing them leaves only the calls of the next frame.
    j.calls.clear();
    app.Step(0.02f);
    std::vector<std::string> updates;
    for (const auto& call : j.calls)
        if (call.ends_with(".Update")) updates.push_back(call);
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));
    // Exactly one call shows that waking did not enter the probe in the loop twice.
    EXPECT_EQ(j.CountOf("b.LateUpdate"), 1);
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameChildrenFirst) {
    Journal j;  // outlives the App: OnDestroy writes to it
    App app;
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            app().Destroy(*victim);
            // Looks the object up right after Destroy, in the same Update, to show that it can
            // still be found until the frame ends.
            sawAliveAfterDestroy = app().ObjectById(victim->id()) != nullptr;
            // Cleared because the object is gone by the next frame and the pointer would then
            // dangle.
            victim = nullptr;
        }
    };
    GameObject& victim = app.CreateObject("victim");
    victim.AddComponent<Probe>(j, "v");
    GameObject& kid = app.CreateObject("kid", &victim);
    kid.AddComponent<Probe>(j, "k");
    // Copied now, since the victim reference is no longer valid once the step has destroyed the
    // object.
    const ObjectId vid = victim.id();
    // Created after the victim, so in creation order the victim's Update has already run when the
    // killer acts. That is the single Update counted at the end.
    GameObject& killerObj = app.CreateObject("killer");
    auto& killer = killerObj.AddComponent<Killer>();
    killer.victim = &victim;

    app.Step(0.02f);
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    // It still got its LateUpdate this frame, then went away.
    EXPECT_LT(j.IndexOf("v.LateUpdate"), j.IndexOf("v.OnDestroy"));
    // Destroying the parent takes the child with it, and the child goes first, so its OnDestroy
    // runs before that of its parent.
    EXPECT_LT(j.IndexOf("k.OnDestroy"), j.IndexOf("v.OnDestroy"));
    EXPECT_LT(j.IndexOf("v.OnDisable"), j.IndexOf("v.OnDestroy"));
    EXPECT_EQ(app.ObjectById(vid), nullptr);
    app.Step(0.02f);
    EXPECT_EQ(j.CountOf("v.Update"), 1);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    Journal j;
    App app;  // fixed step 0.02
    app.CreateObject("a").AddComponent<Probe>(j, "a");
    app.Step(0.1f);
    // 0.1 s of game time holds five fixed steps of 0.02 s.
    EXPECT_EQ(j.CountOf("a.FixedUpdate"), 5);
    app.time().SetTimeScale(0);
    app.Step(0.1f);
    // A time scale of 0 stops game time, so no fixed steps come due; Update still runs, and the
    // unscaled clock moves on.
    EXPECT_EQ(j.CountOf("a.FixedUpdate"), 5);
    EXPECT_EQ(j.CountOf("a.Update"), 2);
    // The float 0.1f is widened to double here, so the game clock must hold that same widened
    // value and not the double 0.1.
    EXPECT_DOUBLE_EQ(app.time().time(), 0.1f);
    EXPECT_NEAR(app.time().unscaledTime(), 0.2, 1e-6);
}

TEST(Messages, CallsRegisteredMethodAndLogsUnknownName) {
    App app;
    struct Receiver : Component {
        int got = 0;
        void Awake() override {
            // Registered in Awake, which AddComponent has already run by the time the first
            // message is sent. The int in the template is the argument type the handler accepts.
            RegisterMessageOf<int>("Init", [this](int v) { got = v; });
        }
    };
    GameObject& go = app.CreateObject("panel");
    auto& r = go.AddComponent<Receiver>();
    log::LogCapture cap;
    EXPECT_TRUE(go.SendMessage("Init", 7));
    EXPECT_EQ(r.got, 7);
    EXPECT_FALSE(go.SendMessage("Nope"));
    EXPECT_TRUE(cap.Contains("'Nope' has no receiver", log::Level::Error));
    // The result says only that a receiver of that name exists. An argument of the wrong type is
    // logged and the handler is not called, so got stays 7.
    EXPECT_TRUE(go.SendMessage("Init", std::string("wrong type")));
    EXPECT_EQ(r.got, 7);
    EXPECT_TRUE(cap.Contains("wrong type", log::Level::Error));
}

TEST(Events, HandlerMayUnsubscribeWhileRaised) {
    Event<int> e;
    int a = 0, b = 0;
    // Needs its own declaration first: the handler captures it by reference and reads it when
    // raised, after Subscribe has returned the id.
    SubscriptionId ida = 0;
    ida = e.Subscribe([&](int v) {
        a += v;
        e.Unsubscribe(ida);
    });
    e.Subscribe([&](int v) { b += v; });
    // The first handler removes itself during this call, and the second must still be reached: b
    // becomes 2 here and 5 after the next, while a stays at 2.
    e.Invoke(2);
    e.Invoke(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Scenes, LoadKeepsSurvivorsAndRaisesLoaded) {
    App app;
    int built = 0, loaded = -1;
    app.RegisterScene(0, "menu", [](App& a) { a.CreateObject("menu-thing"); });
    app.RegisterScene(1, "match", [&](App& a) {
        ++built;
        a.CreateObject("match-thing");
    });
    app.sceneLoaded().Subscribe([&](int i) { loaded = i; });
    app.LoadSceneNow(0);
    GameObject& keep = app.CreateObject("keeper");
    // Marks the object as one that outlives a scene change; menu-thing, created by the scene
    // itself, is left unmarked for contrast.
    app.DontDestroyOnLoad(keep);
    app.LoadScene(1);
    EXPECT_NE(app.Find("menu-thing"), nullptr);  // deferred to end of frame
    // The pending load happens inside this step: the old scene's objects go, the builder runs, and
    // sceneLoaded is raised with index 1.
    app.Step(0.016f);
    EXPECT_EQ(app.Find("menu-thing"), nullptr);
    EXPECT_NE(app.Find("match-thing"), nullptr);
    EXPECT_NE(app.Find("keeper"), nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(app.activeScene(), 1);

    log::LogCapture cap;
    // An unknown index is reported by LoadScene itself, without waiting for the end of the frame.
    app.LoadScene(9);
    EXPECT_TRUE(cap.Contains("no scene with build index 9", log::Level::Error));
}

TEST(Apps, TwoAppsKeepSeparateStaticsAndClocks) {
    struct Counter {
        int value = 0;
    };
    App a({.name = "a", .seed = 1});
    App b({.name = "b", .seed = 1});
    a.Statics<Counter>().value = 3;
    EXPECT_EQ(b.Statics<Counter>().value, 0);
    {
        // While this scope lives, App::Current() means b, so the write through Current must land
        // in b and leave the 3 in a alone.
        App::Scope s(b);
        EXPECT_EQ(&App::Current(), &b);
        App::Current().Statics<Counter>().value = 9;
    }
    EXPECT_EQ(a.Statics<Counter>().value, 3);
    EXPECT_EQ(b.Statics<Counter>().value, 9);
    a.Step(0.5f);
    EXPECT_EQ(b.time().frameCount(), 0u);
    // Same seed, same draws: runs replay.
    EXPECT_EQ(a.random().Range(0, 1000000), b.random().Range(0, 1000000));
}

TEST(RandomRanges, IntExcludesMaxFloatIncludesBoth) {
    Random r(42);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMin);
    // With the maximum excluded this range is empty, and the call returns the lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 2000; ++i) {
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(TransformMath, ParentingAndEulerRoundTrip) {
    App app;
    GameObject& p = app.CreateObject("p");
    GameObject& c = app.CreateObject("c", &p);
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetEulerAngles({0, 90, 0});
    c.transform().SetLocalPosition({0, 0, 1});
    const glm::vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 11, 1e-4);  // yaw 90 turns forward (+Z) to +X
    EXPECT_NEAR(w.z, 0, 1e-4);
    // The second argument keeps the world position: the local offset (0, 0, 1) is replaced so that
    // x stays 11 without the parent.
    c.SetParent(nullptr, true);
    EXPECT_NEAR(c.transform().position().x, 11, 1e-4);
    const glm::vec3 e = QuatFromEuler({20, 130, 10}) * glm::vec3(0, 0, 1);
    const glm::vec3 e2 = QuatFromEuler(EulerFromQuat(QuatFromEuler({20, 130, 10}))) * glm::vec3(0, 0, 1);
    // Compares where the rotations send a vector and not the angles, because different Euler
    // angles can describe the same rotation.
    EXPECT_NEAR(glm::length(e - e2), 0, 1e-4);
    EXPECT_EQ(p.Find("c"), nullptr);
}

#include "engine/core/observed.h"

TEST(Observed, RaisesOnlyOnARealChange) {
    Observed<bool> alive(true);
    std::vector<bool> seen;
    alive.changed.Subscribe([&](bool v) { seen.push_back(v); });
    // Equal to the starting value, so nothing is raised. Of the five writes only the second and
    // the fourth change it, which gives {false, true}.
    alive = true;
    alive = false;
    alive = false;
    EXPECT_TRUE(alive.Set(true));
    EXPECT_FALSE(alive.Set(true));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
