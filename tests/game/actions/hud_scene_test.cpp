// The HUD inside the real match scene: bound to the local character, out of
// demo mode once the role window closes, and a kill played from its button.

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/match/match_flow_support.h"
#include "game/match/my_pv.h"

namespace {

TEST(HudScene, BindsLeavesDemoModeAndKillsFromTheButton) {
    matchtest::LocalMatch m(NetworkMode::Offline, 4, 1, 3);
    InputManager* hud = InputManager::manager();
    ASSERT_NE(hud, nullptr);
    m.Seconds(1.0f);
    PlayerController* me = PlayerController::manager();
    ASSERT_EQ(hud->cont, me);
    EXPECT_TRUE(hud->PreviewPanel->activeSelf()) << "the role window shows: demo mode";
    EXPECT_FALSE(hud->Gameplay->activeSelf());
    m.Seconds(4.5f);
    ASSERT_TRUE(GameManager::GameStart());
    EXPECT_TRUE(hud->Gameplay->activeSelf());
    EXPECT_TRUE(hud->UI->activeSelf());

    // Make the local player the imposter beside a crewmate, with the cooldown over.
    PlayerController* victim = nullptr;
    for (PlayerController* pc : m.characters())
        if (pc != me) victim = pc;
    ASSERT_NE(victim, nullptr);
    for (PlayerController* pc : m.characters()) pc->AIFollow = false;  // bots stand where put
    for (PlayerController* pc : m.characters()) pc->SetimImposter(pc == me);
    victim->MainBody->transform().SetPosition(me->MainBody->transform().position() +
                                              glm::vec3(1, 0, 0));
    engine::PhysicsWorld::Of(m.app).SyncTransforms();
    m.Seconds(0.2f);
    hud->cooldowntimer = 0;
    m.Seconds(0.1f);
    ASSERT_TRUE(hud->KillButton->gameObject().activeSelf());
    ASSERT_TRUE(hud->KillButton->interactable);
    hud->KillButton->onClick.Invoke();
    EXPECT_TRUE(hud->killCoolDown);
    m.Seconds(0.6f);
    EXPECT_FALSE(victim->ImAlive());
    EXPECT_TRUE(victim->Deadbody->activeSelf());
    EXPECT_TRUE(hud->canReport()) << "the imposter stands in the body's report reach";
    EXPECT_TRUE(hud->ReportButton->gameObject().activeSelf());
    EXPECT_FALSE(hud->sabotage->gameObject().activeSelf());
}

}  // namespace
