/*
 * Tests the Animator component by stepping a small App at 60 frames per second and looking at the
 * current state, the parameters and the log. One controller, built in code, serves the tests that
 * need states; its clip lengths and exit rules decide how many frames each test has to step. The
 * tests cover an animator without a controller, a walk through the states with clip events, and
 * the handling of wrong names and of a changed controller.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

using namespace engine;
using Mode = AnimatorCondition::Mode;

namespace {

// Returns a new controller on each call, so tests share no state, and the last test can swap one
// for an equal but separate object.
std::shared_ptr<AnimatorController> CharacterController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Crewmate";
    c->parameters = {{"HorizontalSpeed", AnimatorParamType::Float},
                     {"Kill", AnimatorParamType::Bool},
                     {"vent", AnimatorParamType::Bool},
                     {"ventoff", AnimatorParamType::Bool},
                     {"Hit", AnimatorParamType::Trigger}};
    AnimatorLayer base{"Base", 1, "Idle", {}, {}};
    base.states = {{"Idle", 2.0f, true, 1, "", {}},
                   // The walk cycle runs at the walking speed and steps twice per cycle.
                   {"Walk",
                    1.0f,
                    true,
                    0.2f,
                    "HorizontalSpeed",
                    {{0.25f, "PlayFootStep"}, {0.75f, "PlayFootStep"}}},
                   {"Kill", 1.3f, false, 1, "", {}},
                   {"VentDive", 1.3f, false, 1, "", {}},
                   {"Flinch", 0.5f, false, 1, "", {}}};
    // An empty source name means any state. Where the fourth value is true, the transition waits
    // for the given share of the clip, here 1.0, its end.
    base.transitions = {{"", "Kill", {{"Kill", Mode::If, 0}}, false, 1},
                        {"", "VentDive", {{"vent", Mode::If, 0}}, false, 1},
                        {"Idle", "Walk", {{"HorizontalSpeed", Mode::Greater, 0.1f}}, false, 1},
                        {"Walk", "Idle", {{"HorizontalSpeed", Mode::Less, 0.1f}}, false, 1},
                        {"Kill", "Idle", {{"Kill", Mode::IfNot, 0}}, true, 1.0f},
                        {"Idle", "Flinch", {{"Hit", Mode::If, 0}}, false, 1},
                        {"Flinch", "Idle", {}, true, 1.0f}};
    // Starts at weight 0, unlike the base layer.
    AnimatorLayer ghost{"Ghost", 0, "Float", {{"Float", 1, true, 1, "", {}}}, {}};
    c->layers = {base, ghost};
    return c;
}

class Steps : public Component {
public:
    // Clip events arrive as messages on the same object, so counting them shows how often the walk
    // cycle passed its marks.
    void Awake() override {
        RegisterMessage("PlayFootStep", [this](const std::any&) { ++count; });
    }
    int count = 0;
};

struct AnimFixture : ::testing::Test {
    App app{AppConfig{.name = "anim"}};
    // Declared after app, so it is set up once the app exists and ends before the app does.
    App::Scope scope{app};
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(1.0f / 60.0f);
    }
};

// Without a controller the animator takes any parameter or state name and simply stores it.
TEST_F(AnimFixture, ParameterStoreWithoutController) {
    auto& a = app.CreateObject("Body").AddComponent<Animator>();
    a.SetFloat("HorizontalSpeed", 0.7f);
    a.SetBool("Kill", true);
    a.SetTrigger("Jump");
    a.SetLayerWeight(1, 1);
    a.Play("Idle");
    EXPECT_FLOAT_EQ(a.GetFloat("HorizontalSpeed"), 0.7f);
    EXPECT_TRUE(a.GetBool("Kill"));
    EXPECT_TRUE(a.GetTrigger("Jump"));
    a.ResetTrigger("Jump");
    EXPECT_FALSE(a.GetTrigger("Jump"));
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1);
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_FALSE(a.GetBool("Missing"));
    a.SetAvatar("rig-2");
    EXPECT_EQ(a.avatar(), "rig-2");
    // 30 frames of 1/60 s are 0.5 s; state time runs even without a clip.
    Frames(30);
    EXPECT_NEAR(a.stateTime(), 0.5f, 0.01f);
}

TEST_F(AnimFixture, ControllerStatesFollowParametersAndFireEvents) {
    GameObject& body = app.CreateObject("Body");
    auto& steps = body.AddComponent<Steps>();
    auto& a = body.AddComponent<Animator>(CharacterController());
    std::vector<std::string> entered;
    // Subscribed after the controller has entered Idle, so the list starts with the first change,
    // to Walk.
    a.stateEntered().Subscribe([&](int layer, const std::string& s) {
        if (layer == 0) entered.push_back(s);
    });
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_EQ(a.GetLayerIndex("Ghost"), 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0);

    a.SetFloat("HorizontalSpeed", 5);  // walk speed 5: the cycle runs at 0.2 x 5 = 1 per second
    // One frame more than a second leaves room for the change from Idle. A full cycle passes 0.25
    // and 0.75 once each, hence two steps.
    Frames(61);
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_EQ(steps.count, 2);

    a.SetFloat("HorizontalSpeed", 0);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Idle");

    a.SetBool("Kill", true);  // from any state
    Frames(2);
    EXPECT_EQ(a.currentState(), "Kill");
    a.SetBool("Kill", false);
    // With the 2 frames before, 32 frames are about 0.53 s of the 1.3 s clip, so Kill still holds
    // although its parameter is off. The 60 after that make 92 frames, about 1.53 s, which is past
    // the end.
    Frames(30);  // waits for the clip's end
    EXPECT_EQ(a.currentState(), "Kill");
    Frames(60);
    EXPECT_EQ(a.currentState(), "Idle");

    a.SetTrigger("Hit");  // consumed by the transition it fires
    Frames(1);
    EXPECT_EQ(a.currentState(), "Flinch");
    EXPECT_FALSE(a.GetTrigger("Hit"));
    // 40 frames are about 0.67 s, longer than Flinch's 0.5 s; its way back has no condition but
    // the clip's end.
    Frames(40);
    EXPECT_EQ(a.currentState(), "Idle");
    // Kill appears once although its condition held for two frames: a from-any transition does not
    // enter the state it is already in again.
    EXPECT_EQ(entered,
              (std::vector<std::string>{"Walk", "Idle", "Kill", "Idle", "Flinch", "Idle"}));

    a.SetLayerWeight(1, 1);  // the ghost look
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
    // Play switches at once, with no frame stepped and without the "vent" parameter that the
    // transition needs.
    a.Play("VentDive");
    EXPECT_EQ(a.currentState(), "VentDive");
    a.Play("Idle");
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimFixture, UnknownNamesAreLoggedOnceAndSwitchingControllersResets) {
    auto& a = app.CreateObject("Body").AddComponent<Animator>(CharacterController());
    log::LogCapture capture;
    a.SetBool("Nope", true);
    a.SetBool("Nope", true);
    a.SetBool("HorizontalSpeed", true);  // a float parameter
    a.Play("Dance");
    a.SetLayerWeight(5, 1);
    // Five calls make four different mistakes, 3 warnings and 1 error; the repeated "Nope" adds
    // nothing.
    EXPECT_EQ(capture.Count(log::Level::Warn), 3);
    EXPECT_EQ(capture.Count(log::Level::Error), 1);
    // With a controller an unknown name is not added, and the failed Play leaves the state alone.
    EXPECT_FALSE(a.HasParameter("Nope"));
    EXPECT_EQ(a.currentState(), "Idle");

    a.SetFloat("HorizontalSpeed", 3);
    a.SetLayerWeight(1, 1);
    // The new controller has the same content, yet parameters, layer weights and state go back to
    // their starting values.
    a.SetController(CharacterController());
    EXPECT_FLOAT_EQ(a.GetFloat("HorizontalSpeed"), 0);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0);
    EXPECT_EQ(a.currentState(), "Idle");
}

}  // namespace
