/*
 * Checks dying on a single app: whom an imposter may target, how a kill runs from body to ghost,
 * how an ejection differs, and who may report a body or open the emergency reach. The tests create
 * characters apart, call Begin, then move them with Place and let Frames or Seconds pass so that
 * reach and timers catch up before the checks. Deaths start either from YouKiller or from a
 * YouKilled or YouKilledAuthority message sent to all. The fixture's hud and roster show what the
 * rest of the game is told.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/avatar_changer.h"
#include "game/player/foot_step.h"
#include "game/player/kill_trigger.h"
#include "game/support/actions_fixture.h"

namespace {

using DeathTest = ActionsFixture;

PlayerController* Target(PlayerController& imp) { return imp.canKillcrewmate; }

TEST_F(DeathTest, TheNearerCrewmateIsTargetedAndTheOtherTakesOverWhenItLeaves) {
    PlayerController& imp = Character({0, 0, 0}, true, false, "Imp");
    PlayerController& near = Character({20, 0, 0}, false, true, "Near");
    PlayerController& far = Character({40, 0, 0}, false, true, "Far");
    imp.SetimImposter(true);
    Begin({&imp, &near, &far});
    // Both end up in reach, at 1.5 and 0.9 from the imposter, so distance has to decide.
    Place(far, {1.5f, 0, 0});
    Place(near, {0, 0, 0.9f});
    Frames(3);
    EXPECT_EQ(Target(imp), &near);
    EXPECT_TRUE(imp.cankill());

    // Far does not move here, so the target must be chosen again from those still in reach, not
    // only when someone newly enters it.
    Place(near, {30, 0, 0});
    Frames(3);
    EXPECT_EQ(Target(imp), &far) << "the one left in reach takes over at once";
    Place(far, {-30, 0, 0});
    Frames(3);
    EXPECT_EQ(Target(imp), nullptr);
    EXPECT_FALSE(imp.cankill());
}

TEST_F(DeathTest, ImpostersNeverTargetImpostersTheDeadOrThemselves) {
    PlayerController& imp = Character({0, 0, 0}, true, false, "Imp");
    PlayerController& mate = Character({20, 0, 0}, false, true, "Mate");
    PlayerController& dead = Character({40, 0, 0}, false, true, "Dead");
    PlayerController& crew = Character({60, 0, 0}, false, true, "Crew");
    imp.SetimImposter(true);
    mate.SetimImposter(true);
    Begin({&imp, &mate, &dead, &crew});
    // Only the alive flag is cleared, with no kill sequence, so that flag alone must rule this
    // character out.
    dead.SetImAlive(false);
    // Both unsuitable characters stand at 0.5, closer than the crewmate will at 1.4. A choice by
    // distance alone would pick one of them.
    Place(mate, {0.5f, 0, 0});
    Place(dead, {0, 0, 0.5f});
    Frames(3);
    EXPECT_EQ(Target(imp), nullptr);
    EXPECT_FALSE(imp.cankill());
    Place(crew, {0, 0, -1.4f});
    Frames(3);
    EXPECT_EQ(Target(imp), &crew) << "the farthest, but the only crewmate alive";
    // A crewmate does not choose victims at all.
    EXPECT_EQ(Target(crew), nullptr);
    EXPECT_FALSE(crew.cankill());
}

// The timeline after the kill: input is lost at once, the body appears at about 0.4 s, and the
// ghost follows 3 s later, at about 3.4 s.
TEST_F(DeathTest, AKilledCrewmateLiesStillUntilItBecomesAGhostAfterThreePointFourSeconds) {
    PlayerController& imp = Character({0, 0, 0}, true, false, "Imp");
    PlayerController& victim = Character({20, 0, 0}, false, true, "Vic");
    imp.SetimImposter(true);
    Begin({&imp, &victim});
    Place(victim, {0, 0, 1.0f});
    Frames(3);
    ASSERT_EQ(Target(imp), &victim);
    auto* sound = victim.MainBody->GetComponent<KillSound>();
    ASSERT_NE(sound, nullptr);

    // The checks that follow run before any frame, so they cover what the kill does immediately,
    // including the full 1.3 on the killer's timer.
    imp.YouKiller();
    EXPECT_EQ(imp.m_state, State::Kill);
    EXPECT_FLOAT_EQ(imp.timer, 1.3f);
    EXPECT_NEAR(imp.currentYRotation, 0.0f, 0.01f) << "turned toward the victim (+Z)";
    EXPECT_TRUE(hud->killCoolDown) << "the human's kill restarts the HUD cooldown";
    EXPECT_FALSE(victim.CanInput());
    EXPECT_NE(sound->lastPlayed, nullptr) << "a kill plays the death sound";
    EXPECT_FALSE(victim.footStep()->IsActive);

    const glm::vec3 at = victim.MainBody->transform().position();
    float t = 0;
    bool bodyAt04 = false;
    // The loop stops just after 3.3 s, short of the change at 3.4 s. The 0.2 s after it brings the
    // total to about 3.5 s, when the ghost must exist.
    while (t < 3.3f) {
        // Pushes the victim on every frame, so the position check after the loop proves that
        // movement is refused, not merely that nobody asked for it.
        victim.AIControl({1, 0, 0});
        Frames(1);
        t += kFrame;
        ASSERT_FALSE(victim.CanInput()) << "at " << t << " s";
        ASSERT_NE(victim.m_state, State::Ghost) << "at " << t << " s";
        if (!bodyAt04 && victim.Deadbody->activeSelf()) {
            bodyAt04 = true;
            EXPECT_NEAR(t, 0.4f, 0.05f);
            EXPECT_EQ(victim.m_state, State::Death);
            EXPECT_FALSE(victim.ImAlive());
            EXPECT_FALSE(victim.myavatar->gameObject().activeSelf()) << "living body hidden";
        }
    }
    EXPECT_TRUE(bodyAt04);
    EXPECT_LT(glm::length(victim.MainBody->transform().position() - at), 1e-3f);
    Seconds(0.2f);
    EXPECT_EQ(victim.m_state, State::Ghost);
    EXPECT_TRUE(victim.CanInput());
    // A trigger collider on a kinematic body neither blocks others nor gets pushed by physics.
    EXPECT_TRUE(victim.bodyCollider()->isTrigger());
    EXPECT_TRUE(victim.body()->isKinematic());
    EXPECT_TRUE(victim.myavatar->gameObject().activeSelf()) << "the ghost shows on its own client";
    EXPECT_EQ(roster->dead, std::vector<std::string>{"Vic"});
}

TEST_F(DeathTest, AnEjectionLeavesNoBodyNoSoundAndToleratesRepetition) {
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    PlayerController& out = Character({5, 0, 0}, false, true, "Out");
    Begin({&me, &out});
    int deaths = 0;
    out.OnDeath.Subscribe([&](bool auth) {
        EXPECT_TRUE(auth);
        ++deaths;
    });
    // The message is sent three times, but only the first may count: one OnDeath, with true as its
    // argument, and one roster entry.
    for (int i = 0; i < 3; ++i) out.pv->RPC(Msg::YouKilledAuthority, MessageTarget::All);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(out.MainBody->GetComponent<KillSound>()->lastPlayed, nullptr);
    EXPECT_FALSE(out.Deadbody->activeSelf());
    EXPECT_TRUE(out.hidebody);
    EXPECT_EQ(out.m_state, State::Death);
    EXPECT_FALSE(out.CanInput());
    EXPECT_EQ(roster->dead.size(), 1u);
    // The ejected character is in the Death state at once, without the 0.4 s before a body, so 3.1
    // s is enough here where a kill needs 3.4 s.
    Seconds(3.1f);
    EXPECT_EQ(out.m_state, State::Ghost);
    EXPECT_TRUE(out.CanInput());
    out.pv->RPC(Msg::YouKilledAuthority, MessageTarget::All);
    EXPECT_EQ(out.m_state, State::Ghost) << "a late repeat leaves the ghost a ghost";
    EXPECT_FALSE(out.Deadbody->activeSelf());
}

TEST_F(DeathTest, ABodyIsReportableByOthersOnlyAndALateHideSparesTheRevived) {
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    PlayerController& bot = Character({20, 0, 0}, false, true, "Bot");
    Begin({&me, &bot});
    // The message alone starts the death; no killer is involved.
    bot.pv->RPC(Msg::YouKilled, MessageTarget::All);
    // Past the 0.4 s at which the body appears, but well before the ghost.
    Seconds(0.6f);
    ASSERT_TRUE(bot.Deadbody->activeSelf());
    EXPECT_FALSE(hud->canReport());
    // One unit from the body, which lies where the bot died. Leaving again must clear both the
    // report button and reportbody.
    Place(me, {20, 0, 1});
    Frames(3);
    EXPECT_TRUE(hud->canReport());
    EXPECT_EQ(me.reportbody, &bot);
    Place(me, {0, 0, 0});
    Frames(3);
    EXPECT_FALSE(hud->canReport());
    EXPECT_EQ(me.reportbody, nullptr);

    // My own body, with my ghost standing in it, offers no report.
    me.pv->RPC(Msg::YouKilled, MessageTarget::All);
    // Past the 3.4 s a killed character needs to become a ghost.
    Seconds(3.6f);
    ASSERT_EQ(me.m_state, State::Ghost);
    ASSERT_TRUE(me.Deadbody->activeSelf());
    EXPECT_FALSE(hud->canReport());

    // Practice revive, then a late body removal: the living are not touched.
    me.AliveME();
    EXPECT_TRUE(me.ImAlive());
    EXPECT_EQ(me.m_state, State::Alive);
    EXPECT_FALSE(me.Deadbody->activeSelf());
    EXPECT_FALSE(me.bodyCollider()->isTrigger());
    EXPECT_TRUE(me.footStep()->IsActive);
    EXPECT_EQ(roster->alive, std::vector<std::string>{"Me"});
    // On a living character the message must not even set hidebody. The bot is still dead, so for
    // it the same message removes the body and sets the flag.
    me.pv->RPC(Msg::HideDeadBody, MessageTarget::All);
    EXPECT_FALSE(me.hidebody);
    bot.pv->RPC(Msg::HideDeadBody, MessageTarget::All);
    EXPECT_FALSE(bot.Deadbody->activeSelf());
    EXPECT_TRUE(bot.hidebody);
}

TEST_F(DeathTest, OnlyTheOwnLivingCharacterOpensTheEmergencyReach) {
    engine::GameObject& table = app.CreateObject("EmergencyTable");
    table.SetLayer(Layers::Trigger);
    table.transform().SetPosition({0, 0.5f, 10});
    // The reach is a trigger sphere of radius 1.5, so characters placed at the table's x and z are
    // inside it and those at the origin, 10 away, are not.
    table.AddComponent<engine::SphereCollider>(1.5f).SetTrigger(true);
    table.AddComponent<EmergnecyMeeting>();
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    PlayerController& bot = Character({20, 0, 0}, false, true, "Bot");
    Begin({&me, &bot});
    // The bot goes in alone first, so the HUD staying closed can only be due to who entered.
    Place(bot, {0, 0, 10});
    Frames(3);
    EXPECT_FALSE(hud->emerUse()) << "a bot opens nothing";
    Place(me, {0, 0, 10});
    Frames(3);
    EXPECT_TRUE(hud->emerUse());
    Place(me, {0, 0, 0});
    Frames(3);
    EXPECT_FALSE(hud->emerUse());

    me.pv->RPC(Msg::YouKilled, MessageTarget::All);
    Seconds(3.6f);
    ASSERT_EQ(me.m_state, State::Ghost);
    Place(me, {0, 0, 10});
    Frames(3);
    EXPECT_FALSE(hud->emerUse()) << "ghosts call no meeting";
}

}  // namespace

namespace {

TEST_F(DeathTest, AGhostMadeDuringAMeetingWaitsAndDropOutsReachTheRoster) {
    PlayerController& me = Character({0, 0, 0}, true, false, "Me");
    PlayerController& bot = Character({20, 0, 0}, false, true, "Bot");
    Begin({&me, &bot});
    bot.pv->RPC(Msg::YouKilled, MessageTarget::All);
    // The meeting begins after the death but before the 3.4 s mark, so it is under way when the
    // ghost is made. The state still changes on time; only the input is held back.
    bool inMeeting = true;
    CharacterHooks::Of(app).meetingInProgress = [&inMeeting] { return inMeeting; };
    Seconds(3.6f);
    EXPECT_EQ(bot.m_state, State::Ghost);
    EXPECT_FALSE(bot.CanInput()) << "it stays still until the meeting ends";
    inMeeting = false;
    // The hook refers to a local variable of this test, so it is removed before that variable goes
    // out of scope.
    CharacterHooks::Of(app).meetingInProgress = nullptr;

    me.PlayerDisconnect("Zed");
    EXPECT_EQ(roster->disconnected, std::vector<std::string>{"Zed"});
    me.Rejoin();
    EXPECT_EQ(roster->connected.back(), "Me") << "the roster hears the rejoin";
    EXPECT_TRUE(me.ImAlive()) << "offline there are no stored deaths to restore";
}

}  // namespace
