// The vent reach, the dive, travelling by arrows and leaving, in a real local match.

#include <gtest/gtest.h>

#include "../match/match_flow_support.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/map/match_map_scene.h"
#include "game/match/my_pv.h"
#include "game/player/avatar_changer.h"

namespace {

/// Counts the lid messages as they reach the character's object.
class LidCounter : public engine::Component {
public:
    std::vector<int> lids;
    void Awake() override {
        RegisterMessageOf<int>("VentAnimLocal", [this](const int& id) { lids.push_back(id); });
    }
};

struct VentMatch : ::testing::Test {
    matchtest::LocalMatch match{NetworkMode::Offline, 10, 2};
    VentsSystem& vs = *VentsSystem::manager();
    PlayerController* me = nullptr;
    LidCounter* lids = nullptr;

    VentMatch() {
        match.Seconds(4.5f);  // the role window closes and input is given
        me = PlayerController::manager();
        lids = &me->gameObject().AddComponent<LidCounter>();
    }

    /// Walks the local character onto vent `id` and lets the physics see it.
    void StandOn(int id) {
        const glm::vec3 p = vs.connectedVents[static_cast<size_t>(id)]->transform().position();
        me->MainBody->transform().SetPosition({p.x, 0, p.z});
        engine::PhysicsWorld::Of(match.app).SyncTransforms();
        match.Seconds(0.1f);
    }
    void StandAway() {
        me->MainBody->transform().SetPosition(me->spawnpoint->position());
        engine::PhysicsWorld::Of(match.app).SyncTransforms();
        match.Seconds(0.1f);
    }
    /// A vent whose connection count is `n` in the base map.
    int VentWith(size_t n) {
        for (VentTrigger* v : vs.connectedVents)
            if (v->connectedID.size() == n) return v->VentID;
        return -1;
    }
    bool Shown() const { return me->myavatar->gameObject().activeSelf(); }
};

TEST_F(VentMatch, OnlyALivingImposterInAVentVolumeGetsTheVentButton) {
    me->SetimImposter(false);
    StandOn(0);
    EXPECT_FALSE(me->canvent());
    StandAway();
    me->SetimImposter(true);
    StandOn(2);
    EXPECT_TRUE(me->canvent());
    EXPECT_EQ(me->ventId, 2);
    StandAway();
    EXPECT_FALSE(me->canvent());
    EXPECT_EQ(me->ventId, 0);
}

TEST_F(VentMatch, EnterTravelAndLeaveWithLidsOnlyAtTheEnds) {
    me->SetimImposter(true);
    const int start = VentWith(2);
    ASSERT_GE(start, 0);
    StandOn(start);
    ASSERT_TRUE(me->canvent());
    // The HUD's vent button dives.
    ASSERT_TRUE(InputManager::manager()->VentButton->Press());
    EXPECT_EQ(me->m_state, State::InVent);
    EXPECT_FALSE(me->canvent());
    EXPECT_EQ(lids->lids, std::vector<int>{start});
    engine::GameObject& exitButton = InputManager::manager()->VentExit->gameObject();
    EXPECT_FALSE(exitButton.activeSelf());
    match.Seconds(1.4f);
    EXPECT_EQ(me->m_state, State::VentSwitch);
    EXPECT_EQ(vs.ShownArrows(), 2);
    EXPECT_TRUE(exitButton.activeSelf());
    match.Seconds(0.2f);
    EXPECT_TRUE(me->HiddenInVent());
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(me->body()->isKinematic());
    EXPECT_TRUE(me->bodyCollider()->isTrigger());

    // Arrow 1 takes the character to the first connection, with no lid.
    const int target = vs.connectedVents[static_cast<size_t>(start)]->connectedID[0];
    engine::ui::Button* arrow = vs.arrows[0]->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(arrow->Press());
    match.Seconds(0.1f);
    EXPECT_EQ(me->ventId, target);
    const glm::vec3 at = vs.connectedVents[static_cast<size_t>(target)]->transform().position();
    EXPECT_NEAR(me->MainBody->transform().position().x, at.x, 0.01f);
    EXPECT_NEAR(me->MainBody->transform().position().z, at.z, 0.01f);
    EXPECT_EQ(lids->lids.size(), 1u);
    EXPECT_EQ(me->m_state, State::VentSwitch);

    // The HUD's exit button leaves.
    ASSERT_TRUE(InputManager::manager()->VentExit->Press());
    EXPECT_FALSE(exitButton.activeSelf());
    EXPECT_EQ(lids->lids, (std::vector<int>{start, target}));
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(me->bodyCollider()->isTrigger());
    EXPECT_EQ(vs.ShownArrows(), 0);
    match.Seconds(0.6f);
    EXPECT_EQ(me->m_state, State::Alive);
    // Still in the exit vent's volume: no vent button until a volume is entered again.
    EXPECT_FALSE(me->canvent());
    StandAway();
    StandOn(target);
    EXPECT_TRUE(me->canvent());
}

TEST_F(VentMatch, OneConnectionShowsOneArrowAndThreeShowTwo) {
    me->SetimImposter(true);
    // The base map's vents all have two ways; one gets a single one here.
    const int single = 3;
    vs.connectedVents[single]->connectedID = {4};
    me->ventId = single;
    vs.EnterIntoTheVentSystem();
    EXPECT_EQ(vs.ShownArrows(), 1);
    vs.ResetArrows();

    VentTrigger& v = *vs.connectedVents[0];
    v.connectedID = {1, 2, 3};
    me->ventId = 0;
    vs.EnterIntoTheVentSystem();
    EXPECT_EQ(vs.ShownArrows(), 2);
    EXPECT_EQ(vs.firstTarget, 1);
    EXPECT_EQ(vs.secondTarget, 2);
    vs.ResetArrows();
    EXPECT_EQ(vs.ShownArrows(), 0);
    EXPECT_EQ(vs.arrows[0]->GetComponent<engine::ui::Button>()->onClick.listenerCount(), 0u);
}

TEST_F(VentMatch, AnExitPressedDuringTheDiveLeavesTheCharacterVisible) {
    me->SetimImposter(true);
    StandOn(VentWith(2));
    me->YouVented();
    match.Seconds(1.35f);  // the exit button shows at 1.3 s, the hiding message is due at 1.5 s
    ASSERT_EQ(me->m_state, State::VentSwitch);
    me->ExitFromVent();
    match.Seconds(0.6f);
    EXPECT_FALSE(me->HiddenInVent());
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(me->bodyCollider()->isTrigger());
    EXPECT_EQ(me->m_state, State::Alive);
}

TEST_F(VentMatch, AMeetingResetPullsTheCharacterOutOfTheVent) {
    me->SetimImposter(true);
    StandOn(VentWith(2));
    me->YouVented();
    match.Seconds(2);
    ASSERT_TRUE(me->HiddenInVent());
    me->ResetPlayer();
    EXPECT_FALSE(me->HiddenInVent());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(vs.ShownArrows(), 0);
}

}  // namespace
