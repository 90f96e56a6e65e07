/*
 * Runs the PlayerController as a live object: tests spawn characters through the shared fixture,
 * write input, state, timer or network flags straight into them, step the app by frames or
 * simulated seconds, and then read back position, animator, events or the view mesh. Values that a
 * character takes at start, such as the match multiplier, the chosen look and the hooks, have to
 * be set before it is spawned or before its first frame. Time limits are tested from both sides,
 * once just before and once just after the moment of change. Small probe components stand in for a
 * bot's brain and for the meeting panel, so that calls leaving the controller can be counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "game/camera/shadow_caster.h"
#include "game/match/messages.h"
#include "game/player/avatar_changer.h"
#include "game/player/character_hooks.h"
#include "game/player/foot_step.h"
#include "game/player/player_input.h"
#include "game/support/character_fixture.h"

namespace {

// A brain that steers along one fixed direction and counts its callbacks. Step dereferences the
// controller stored by Init, and the tests never call Init themselves, so the controller has to do
// it before the first Step.
class CountingBrain : public CharacterBrain {
public:
    int steps = 0, resets = 0, kills = 0;
    glm::vec3 wish{0, 0, 1};
    PlayerController* owner = nullptr;
    void Init(PlayerController& c) override { owner = &c; }
    void Step() override {
        ++steps;
        owner->AIControl(wish);
    }
    void ResetBrain() override { ++resets; }
    void KillFinished() override { ++kills; }
};

// Reads the transform of the main rigidbody, since that is what physics moves. The result is a
// copy and does not follow later frames.
glm::vec3 Pos(const PlayerController& pc) { return pc.MainBody->transform().position(); }

using PlayerControllerTest = CharacterFixture;

TEST_F(PlayerControllerTest, AnyStickDeflectionWalksAtFullSpeed) {
    // Distance walked in one second for several deflections: all the same.
    std::vector<float> walked;
    // Full deflection comes first because walked[0] is the reference for the two others.
    for (float deflection : {1.0f, 0.5f, 0.1f}) {
        // Spawning at the origin makes the length of the final position equal to the distance
        // walked.
        PlayerController& pc = Character({0, 0, 0});
        pc.SetCanInput(true);
        pc.InputV = deflection;
        Frames(60);
        walked.push_back(glm::length(Pos(pc)));
        // Removed at once, so that the next character does not start inside this one.
        app.DestroyImmediate(pc.gameObject());
    }
    // At 5 units per second a frame covers about 0.083 units, so the tolerance of 0.25 allows for
    // roughly three frames lost to starting up.
    EXPECT_NEAR(walked[0], 5.0f, 0.25f);
    EXPECT_NEAR(walked[1], walked[0], 0.05f);
    EXPECT_NEAR(walked[2], walked[0], 0.05f);
}

TEST_F(PlayerControllerTest, SpeedTakesTheMatchMultiplierOnceAtStart) {
    // Set before the spawn because the character reads the multiplier when it starts.
    setting.speedmultiple = 1.5f;
    PlayerController& pc = Character();
    Frames(3);
    // 5 * 1.5 = 7.5. If the multiplier were applied in each of the three frames, the speed would
    // already be past 16.
    EXPECT_FLOAT_EQ(pc.Speed, 7.5f);
}

TEST_F(PlayerControllerTest, TurnsTwentyFiveDegreesPerFrameUntilNinetyRemainAtSixtyFps) {
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    // One idle frame completes the start-up, so the first recorded yaw is a settled heading.
    Frames(1);
    // Walk backwards (180 degrees away) and watch the yaw frame by frame.
    pc.InputV = -1;
    // Index 0 holds the heading before the turn, so yaw[i] - yaw[i - 1] is the turn made in frame
    // i.
    std::vector<float> yaw{pc.currentYRotation};
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        yaw.push_back(pc.currentYRotation);
    }
    // Absolute values are compared because a target exactly behind can be reached by turning
    // either way.
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(std::fabs(yaw[i] - yaw[i - 1]), 25.0f, 1e-2) << "frame " << i;
    // 105 left after three frames: still 25; then 80 left turns by 0.278 of it.
    EXPECT_NEAR(std::fabs(yaw[4] - yaw[3]), 25.0f, 1e-2);
    // Four turns of 25 leave 180 - 100 = 80 degrees. The next step is then 80 * 25 / 90, about
    // 22.2 degrees.
    const float left = 180 - std::fabs(yaw[4]);
    EXPECT_NEAR(std::fabs(yaw[5] - yaw[4]), left * 25.0f / 90.0f, 0.05f);
    EXPECT_NEAR(25.0f / 90.0f, 0.278f, 1e-3);
    EXPECT_LT(std::fabs(yaw[8]), 180.0f);  // approaches, never overshoots
}

TEST_F(PlayerControllerTest, SwitchingInputOffMidKillReturnsToAliveAndStops) {
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    pc.InputV = 1;
    Frames(5);
    // The kill is forced by writing state and timer directly. With 1.3 s on the timer it cannot
    // run out during the two frames below.
    pc.m_state = State::Kill;
    pc.timer = 1.3f;
    Frames(2);
    EXPECT_TRUE(pc._anim->GetBool("Kill"));
    // No frame is stepped after this call, so state, direction and animator must all be reset
    // inside SetCanInput itself.
    pc.SetCanInput(false);
    EXPECT_EQ(pc.m_state, State::Alive);
    EXPECT_EQ(pc.MoveDirection, glm::vec3(0));
    EXPECT_FALSE(pc._anim->GetBool("Kill"));
    EXPECT_EQ(pc._anim->GetFloat("HorizontalSpeed"), 0);
    // Death and Ghost survive an input change.
    pc.m_state = State::Ghost;
    // Here input is switched on, so this covers the ghost in that direction only; the reset above
    // came from switching it off.
    pc.SetCanInput(true);
    EXPECT_EQ(pc.m_state, State::Ghost);
}

TEST_F(PlayerControllerTest, KillStateEndsWhenItsTimerRunsOut) {
    PlayerController& pc = Character({0, 0, 0}, true, true);
    auto& brain = pc.gameObject().AddComponent<CountingBrain>();
    pc.ai = &brain;
    pc.pv->IsMine = false;  // an offline bot: the only client is master
    pc.SetCanInput(true);
    Frames(1);
    pc.m_state = State::Kill;
    pc.timer = 1.3f;
    // 1.2 s is short of the 1.3 s timer, and the further 0.2 s passes it at 1.4 s in total.
    app.RunFor(1.2f, kFrame);
    EXPECT_EQ(pc.m_state, State::Kill);
    app.RunFor(0.2f, kFrame);
    EXPECT_EQ(pc.m_state, State::Alive);
    // The brain hears about the end of the kill exactly once, although frames continue after the
    // timer has expired.
    EXPECT_EQ(brain.kills, 1);
}

TEST_F(PlayerControllerTest, WallsStopTheLivingAndGhostsPassThem) {
    // The wall is 8 wide and spans x from -4 to 4, so both characters walk straight at it. They
    // start 4 units apart and do not block each other.
    Wall({0, 1.25f, 3}, {8, 2.5f, 0.5f});
    PlayerController& living = Character({-2, 0, 0});
    PlayerController& ghost = Character({2, 0, 0});
    ghost.m_state = State::Ghost;
    ghost.body()->SetKinematic(true);  // as the death turns it
    for (PlayerController* pc : {&living, &ghost}) {
        pc->SetCanInput(true);
        pc->InputV = 1;
    }
    // Two seconds at 5 units per second would carry an unhindered character about 10 units, well
    // beyond the wall.
    app.RunFor(2.0f, kFrame);
    // The near face lies at 3 - 0.25 = 2.75. Another 0.3 is taken off for the body, so the centre
    // has to stay below 2.45.
    EXPECT_LT(Pos(living).z, 3 - 0.25f - 0.3f);
    // The far face is at 3.25, so a z above 5 means that the ghost came out on the other side.
    EXPECT_GT(Pos(ghost).z, 5.0f);
}

TEST_F(PlayerControllerTest, BotOnlyMovesOnTheMasterClient) {
    for (bool master : {false, true}) {
        // Assigned before the spawn, so the bot starts under the role being tested. The loop ends
        // on true and leaves the flag at master.
        MyNetwork::IsMasterClient() = master;
        PlayerController& pc = Character({0, 0, 0}, false, true, "Bot");
        pc.AIFollow = true;
        auto& brain = pc.gameObject().AddComponent<CountingBrain>();
        pc.ai = &brain;
        pc.SetCanInput(true);
        app.RunFor(0.5f, kFrame);
        EXPECT_EQ(pc.IsMine(), master);
        if (master) {
            EXPECT_GT(brain.steps, 0);
            // The brain's wish is +Z. Half a second at full speed gives about 2.5 units, so 1.5
            // leaves room for the start.
            EXPECT_GT(Pos(pc).z, 1.5f);
        } else {
            EXPECT_EQ(brain.steps, 0);
            // An exact comparison is possible because a bot on a client that is not master must
            // not be moved at all.
            EXPECT_EQ(Pos(pc), glm::vec3(0));
        }
        app.DestroyImmediate(pc.gameObject());
    }
}

TEST_F(PlayerControllerTest, StatusEventsFireOncePerRealChange) {
    PlayerController& pc = Character();
    // The first frame sends its own start-up notices, for instance the imposter state, so the
    // subscriptions are made after it.
    Frames(1);
    int alive = 0, kill = 0, vent = 0, input = 0, imp = 0;
    std::vector<bool> aliveValues;
    pc.OnAliveChange().Subscribe([&](bool v) {
        ++alive;
        aliveValues.push_back(v);
    });
    pc.OnCanKillChange().Subscribe([&](bool) { ++kill; });
    pc.OnCanVentChange().Subscribe([&](bool) { ++vent; });
    pc.OnVariableChange().Subscribe([&](bool) { ++input; });
    pc.OnImposterChange().Subscribe([&](bool) { ++imp; });
    // The second round repeats the values of the first and must therefore raise nothing.
    for (int i = 0; i < 2; ++i) {
        pc.SetImAlive(false);
        pc.Setcankill(true);
        pc.Setcanvent(true);
        pc.SetCanInput(true);
        pc.SetimImposter(true);
    }
    // A real change back, which is why alive counts two events while the others count one.
    pc.SetImAlive(true);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(aliveValues, (std::vector<bool>{false, true}));
    EXPECT_EQ(kill, 1);
    EXPECT_EQ(vent, 1);
    EXPECT_EQ(input, 1);
    EXPECT_EQ(imp, 1);
}

TEST_F(PlayerControllerTest, AvatarTwoShowsOnlyModelTwoWithItsRigAndController) {
    PlayerController& pc = Character();
    pc.pv->IsMine = false;  // an offline bot keeps the spawner's appearance
    pc.AI = true;
    pc.pv->AI = true;
    // Avatar and skin are chosen before the first frame, in which the appearance is applied.
    pc.currentavatar = 2;
    pc.currentskin = 3;
    Frames(1);
    const GameData& d = *GameData::data();
    AvatarChanger& av = *pc.myavatar;
    for (size_t i = 0; i < av.avatars.size(); ++i)
        EXPECT_EQ(av.avatars[i]->activeSelf(), i == 2) << i;
    EXPECT_EQ(pc._anim->avatar(), d.charavatar[2]);
    EXPECT_EQ(pc._anim->controller()->name, d.animators[2]);
    // The dead body has its own animator, and its controller is picked with the same avatar index.
    EXPECT_EQ(pc.deadavatar->_anim->controller()->name, d.dead_anim[2]);
    // The colour follows the skin index 3, while the material checked next follows the avatar
    // index 2.
    EXPECT_EQ(av.rend[2]->colored.front()->color(), d.skincolors[3].rgba);
    EXPECT_EQ(av.rend[2]->colored.front()->sharedMaterial->name(), d.skin[2]);
}

TEST_F(PlayerControllerTest, LocalHumanTakesTheChosenLookAndOthersHideTheirVision) {
    // The stored choices must be in place before the local character starts and copies them.
    GameData::currentSkin() = 4;
    GameData::currentAvatar() = 1;
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    PlayerController& bot = Character({3, 0, 0}, false, true, "Bot");
    Frames(1);
    EXPECT_EQ(PlayerController::manager(), &me);
    EXPECT_EQ(me.currentskin, 4);
    EXPECT_EQ(me.currentavatar, 1);
    EXPECT_EQ(me._name, "Me");
    EXPECT_TRUE(me.AudioListener->activeSelf());
    EXPECT_TRUE(me.shadowcaster->activeSelf());
    EXPECT_FALSE(me.Deadbody->activeSelf());
    EXPECT_FALSE(bot.AudioListener->activeSelf());
    EXPECT_FALSE(bot.shadowcaster->activeSelf());
    EXPECT_FALSE(bot.spherecast->activeSelf());
    // LocalCharacterAlive holds a callable. The assertion stops the test before an empty one could
    // be called below.
    ASSERT_TRUE(MyNetwork::LocalCharacterAlive());
    me.SetImAlive(false);
    // The callable reads the character's current state, so the death shows without another frame.
    EXPECT_FALSE(MyNetwork::LocalCharacterAlive()());
}

TEST_F(PlayerControllerTest, InputOffClosesTheViewToAFullDiscAfterTwoSeconds) {
    Wall({0, 1.25f, 3}, {8, 2.5f, 0.5f});
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    app.RunFor(1.0f, kFrame);  // the light tween settles at the normal radius
    ShadowCaster& sc = *pc.shadowxcaster;
    pc.SetCanInput(false);
    // 1.9 s lies just inside the two-second delay, and the next 0.2 s crosses it.
    app.RunFor(1.9f, kFrame);
    EXPECT_FALSE(sc.makeitfullshadow);
    app.RunFor(0.2f, kFrame);
    EXPECT_TRUE(sc.makeitfullshadow);
    EXPECT_FALSE(sc.ExecuteMe);
    // Starts at 1, leaving vertex 0 out of the rim check. Distances are taken in X and Z only, so
    // the height of the mesh does not matter.
    for (size_t i = 1; i < sc.mesh()->vertices().size(); ++i) {
        const glm::vec3 v = sc.mesh()->vertices()[i];
        EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), sc.Radius, 1e-3) << i;
    }
    // Input back: redraw resumes, and walking clears the full disc.
    pc.SetCanInput(true);
    EXPECT_TRUE(sc.ExecuteMe);
    pc.InputV = 1;
    Frames(3);
    EXPECT_FALSE(sc.makeitfullshadow);
}

TEST_F(PlayerControllerTest, ResetPlayerReturnsToTheSpawnPointFacingItsWay) {
    // Starts away from both the origin and the spawn point, so the final position can only come
    // from the reset.
    PlayerController& pc = Character({4, 0, 4});
    engine::GameObject& spawn = app.CreateObject("Spawn");
    spawn.transform().SetPosition({-3, 0, 1});
    spawn.transform().SetEulerAngles({0, 90, 0});
    pc.spawnpoint = &spawn.transform();
    pc.SetCanInput(true);
    Frames(2);
    pc.ResetPlayer();
    EXPECT_FALSE(pc.CanInput());
    // Checked without stepping a frame: the body is moved and turned within ResetPlayer.
    EXPECT_EQ(Pos(pc), glm::vec3(-3, 0, 1));
    EXPECT_NEAR(pc.currentYRotation, 90, 1e-3);
}

TEST_F(PlayerControllerTest, MakeMeBotOfflineTurnsTheCharacterIntoANamedBot) {
    PlayerController& pc = Character({0, 0, 0}, true, false, "Seat");
    // Of these values, 1 selects the name in AiNames, 5 is the skin and 3 the avatar.
    pc.MakeMeBot(BotNetworkData{7, 1, 5, 3});
    EXPECT_TRUE(pc.AI);
    EXPECT_TRUE(pc.AIFollow);
    EXPECT_TRUE(pc.pv->AI);
    EXPECT_FALSE(pc.pv->IsMine);
    EXPECT_EQ(pc.pv->NickName, GameData::data()->AiNames[1]);
    EXPECT_EQ(pc.currentskin, 5);
    EXPECT_EQ(pc.currentavatar, 3);
    EXPECT_FALSE(pc.CanInput());  // the master waits for the role window
    // The capture begins after the valid conversion, so only errors of the second call are
    // counted.
    engine::log::LogCapture cap;
    // A name index far beyond the list must be reported with one error instead of being used to
    // read the list.
    pc.MakeMeBotLocal(BotNetworkData{7, 100000, 5, 3});
    EXPECT_EQ(cap.Count(engine::log::Level::Error), 1);
}

TEST_F(PlayerControllerTest, StencilReachesEveryBodyMaterialAndTheTemplateIsRegistered) {
    PlayerTemplate::Register();
    ASSERT_TRUE(engine::Templates::Has("PlayerController"));
    engine::GameObject* o = engine::Templates::Instantiate(app, "PlayerController", {1, 0, 1});
    ASSERT_NE(o, nullptr);
    auto* pc = o->GetComponent<PlayerController>();
    pc->SetStencil(1);
    // The materials are looked up through the app and not through the character, which shows that
    // SetStencil changes the shared ones.
    for (const auto& m : CharacterMaterials(app, GameData::data()->skin))
        EXPECT_EQ(m->GetInt(engine::kStencilComp), 1);
    EXPECT_EQ(engine::CharacterMaterials::Defaults(app).eyes->GetInt(engine::kStencilComp), 1);
    pc->SetStencil(0);
    EXPECT_EQ(CharacterMaterial(app, GameData::data()->skin[0])->GetInt(engine::kStencilComp), 0);
}

}  // namespace

namespace {

TEST_F(PlayerControllerTest, WalkingPlaysStepsAndAMutedFootStepStaysQuiet) {
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    pc.InputV = 1;
    app.RunFor(1.0f, kFrame);
    ASSERT_NE(pc.footStep(), nullptr);
    EXPECT_TRUE(pc._anim->IsInState("Walk"));
    EXPECT_NE(pc.footStep()->lastPlayed, nullptr);
    // Cleared while the character is still walking, so any later value could only come from a step
    // played after the muting.
    pc.footStep()->lastPlayed = nullptr;
    pc.footStep()->IsActive = false;
    app.RunFor(1.0f, kFrame);
    EXPECT_EQ(pc.footStep()->lastPlayed, nullptr);
}

}  // namespace

namespace {

// Stands in for the meeting panel: records the roster notices it gets.
class RosterProbe : public engine::Component {
public:
    std::vector<TransferMsg> imposters;
    std::vector<std::string> connected;
    // Subscribing in Awake makes the probe ready before the character under test is spawned and
    // sends its first notices.
    void Awake() override {
        ReceiveMessage(*this, Msg::PlayerImposter, &RosterProbe::PlayerImposterLocal);
        ReceiveMessage(*this, Msg::PlayerConnected, &RosterProbe::PlayerConnectedLocal);
    }
    void PlayerImposterLocal(const TransferMsg& m) { imposters.push_back(m); }
    void PlayerConnectedLocal(const std::string& n) { connected.push_back(n); }
};

TEST_F(PlayerControllerTest, ImposterChangeSetsTheLightAndTellsTheRoster) {
    engine::GameObject& meeting = app.CreateObject("Meeting");
    // The view and the probe sit on the same object, so a notice sent through the meeting's view
    // reaches the probe's handlers.
    auto& mpv = meeting.AddComponent<MyPV>();
    mpv.mode = NetworkMode::Offline;
    auto& probe = meeting.AddComponent<RosterProbe>();
    bool lightsOut = false;
    auto& hooks = CharacterHooks::Of(app);
    // Installed before the spawn because the first roster notices go out when the character
    // starts. The lambda below captures lightsOut by reference, so flipping the variable later is
    // enough.
    hooks.meetingPV = [&] { return &mpv; };
    hooks.lightsSabotaged = [&] { return lightsOut; };
    PlayerController& pc = Character({0, 0, 0}, true, false, "Ann");
    // Leaves the light tween time to settle before the radius is read. The same wait follows each
    // change below.
    app.RunFor(0.6f, kFrame);
    EXPECT_EQ(probe.connected, std::vector<std::string>{"Ann"});
    ShadowCaster& sc = *pc.shadowxcaster;
    EXPECT_NEAR(sc.Radius, CharacterHooks::kDefaultLightRadius, 1e-3);
    // Changed before the role is set, since the change of role is what picks the radius.
    lightsOut = true;
    pc.SetimImposter(true);
    app.RunFor(0.6f, kFrame);
    EXPECT_NEAR(sc.Radius, CharacterHooks::kDefaultLightRadius, 1e-3);  // imposters see in the dark
    pc.SetimImposter(false);
    app.RunFor(0.6f, kFrame);
    EXPECT_NEAR(sc.Radius, CharacterHooks::kDefaultSabotageRadius, 1e-3);  // a crewmate does not
    // Asserted first because the entries are then read by index.
    ASSERT_EQ(probe.imposters.size(), 3u);
    EXPECT_EQ(probe.imposters[0], TransferMsg("Ann", false, 0));  // once at start
    EXPECT_EQ(probe.imposters[1], TransferMsg("Ann", true, 0));
    EXPECT_EQ(probe.imposters[2], TransferMsg("Ann", false, 0));
}

TEST_F(PlayerControllerTest, PlayerInputIsCameraRelativeAndNormalised) {
    engine::GameObject& camObj = app.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.AddComponent<engine::Camera>();
    // With a pitch of 60 degrees only cos 60 = 0.5 of the forward vector lies on the floor, so a
    // result of length 1 shows that it is normalised after flattening.
    camObj.transform().SetEulerAngles({60, 90, 0});  // looking down toward +X
    app.AddSystem<engine::InputSystem>(app);
    auto& input = app.CreateObject("Input").AddComponent<PlayerInput>();
    // No key is down, so the zero vector must come back as it is and not be normalised.
    EXPECT_EQ(input.GetInput(), glm::vec2(0));
    engine::Input::Of(app).InjectKey(engine::Key::W, true);
    Frames(20);
    const glm::vec2 d = input.GetInput();
    // The result is in world axes: forward for this camera is +X, hence (1, 0).
    EXPECT_NEAR(d.x, 1, 1e-3);
    EXPECT_NEAR(d.y, 0, 1e-3);
}

}  // namespace

namespace {

TEST_F(PlayerControllerTest, VentDiveSinksTowardTheHatchThenEntersTheNetwork) {
    int entered = 0;
    // The network itself is replaced by a counter, so the test covers the dive and the single
    // hand-over.
    CharacterHooks::Of(app).enterVentNetwork = [&](PlayerController&) { ++entered; };
    engine::GameObject& vent = app.CreateObject("Vent");
    vent.transform().SetPosition({2, 0, 0});
    PlayerController& pc = Character();
    pc.SetCanInput(true);
    Frames(1);
    // Set before the state, because the dive moves the body toward this point.
    pc.ventpoint = &vent.transform();
    pc.m_state = State::InVent;
    pc.timer = 1.3f;
    app.RunFor(1.0f, kFrame);
    EXPECT_EQ(pc.m_state, State::InVent);
    // The dive closes the view within its first second, sooner than the two seconds it takes after
    // input is switched off.
    EXPECT_TRUE(pc.shadowxcaster->makeitfullshadow);
    EXPECT_GT(Pos(pc).x,
              1.5f);  // most of the way to the hatch (plus half a unit along its forward)
    // Brings the total to 1.4 s, past the 1.3 s timer.
    app.RunFor(0.4f, kFrame);
    EXPECT_EQ(pc.m_state, State::VentSwitch);
    EXPECT_EQ(entered, 1);
    app.RunFor(0.5f, kFrame);
    EXPECT_EQ(entered, 1);  // nothing more happens inside the network
}

}  // namespace
