// The match scene as the game builds it carries its look: the dressed map, the
// atmosphere, the characters' motion, the room ambience and floor steps.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "game/map/map_dressing.h"
#include "game/map/match_map_scene.h"
#include "game/map/room_looks.h"
#include "game/player/avatar_changer.h"
#include "game/player/character_hooks.h"
#include "game/player/character_pose.h"
#include "game/player/foot_step.h"
#include "game/ui/room_sounds.h"
#include "match_flow_support.h"

namespace matchtest {
namespace {

CharacterPose& PoseOf(PlayerController& pc) {
    auto* p = pc.MainBody->GetComponent<CharacterPose>();
    EXPECT_NE(p, nullptr);
    return *p;
}

TEST(MatchLook, TheSceneIsDressedLitAndHeard) {
    LocalMatch m(NetworkMode::Offline, 10, 2);
    m.Seconds(1);
    const engine::RenderSettings& rs = engine::SceneRegistry::Of(m.app).settings;
    const MapAtmosphere& a = RoomLooks::Of(m.app).atmosphere;
    EXPECT_GT(rs.fogDensity, 0);
    EXPECT_EQ(rs.groundColor, a.ground);

    MatchMapScene* map = MatchMapScene::Find(m.app);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->root->Find("Dressing/Dressing glow"), nullptr);
    // Bubbles rise from the moon pool and the sand outside.
    const auto columns = m.app.FindObjectsOfType<BubbleColumn>();
    ASSERT_GT(columns.size(), 3u);
    int bubbles = 0;
    for (BubbleColumn* b : columns)
        bubbles += static_cast<int>(b->gameObject().GetComponent<engine::ParticleBurst>()->particles().size());
    EXPECT_GT(bubbles, static_cast<int>(columns.size()));
    int shadowCasters = 0;
    for (auto* r : m.app.FindObjectsOfType<engine::MeshRenderer>()) shadowCasters += r->castShadows;
    EXPECT_GE(shadowCasters, 10 * 2 + 1) << "each body and head, the table and props throw shadows";

    // The ambience follows the local character's room; the steps its floor.
    auto* amb = m.app.FindObjectOfType<RoomAmbience>();
    ASSERT_NE(amb, nullptr);
    m.Seconds(0.5f);
    PlayerController* me = PlayerController::manager();
    ASSERT_NE(me, nullptr);
    const std::string room = map->map().RoomAt(me->MainBody->transform().position());
    ASSERT_FALSE(room.empty());
    EXPECT_EQ(amb->current(), RoomLooks::Of(m.app).For(*map->map().FindRoom(room)).ambience);
    auto& hook = CharacterHooks::Of(m.app).stepSoundAt;
    ASSERT_TRUE(hook);
    const auto step = hook(me->MainBody->transform().position());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step, room_sounds::Step(m.app, RoomLooks::Of(m.app).For(*map->map().FindRoom(room)).steps));
    EXPECT_EQ(hook(glm::vec3(500, 0, 500)), nullptr) << "off the map the character's own step plays";
}

TEST(MatchLook, CharactersWalkSquashLungeSinkAndFloat) {
    LocalMatch m(NetworkMode::Offline, 4, 1);
    m.Seconds(0.5f);
    PlayerController* me = PlayerController::manager();
    ASSERT_NE(me, nullptr);
    CharacterPose& pose = PoseOf(*me);
    engine::CharacterModel* model = me->myavatar->current();
    ASSERT_NE(model, nullptr);

    // Walking: legs swing, the body bobs.
    float maxSwing = 0;
    for (int i = 0; i < 40; ++i) {
        me->MainBody->transform().SetPosition(me->MainBody->transform().position() +
                                              glm::vec3(0.04f, 0, 0));
        m.app.Step(1.0f / 60.0f);
        maxSwing = std::max(maxSwing, std::abs(model->leftLeg->transform().localEulerAngles().x));
    }
    EXPECT_GT(pose.walkAmount(), 0.7f);
    EXPECT_GT(maxSwing, 15.0f);
    // Stopping squashes the body, which springs back within a second.
    float minSquash = 0;
    for (int i = 0; i < 12; ++i) {
        m.app.Step(1.0f / 60.0f);
        minSquash = std::min(minSquash, pose.squash());
    }
    EXPECT_LT(minSquash, -0.05f);
    m.Seconds(1.0f);
    EXPECT_NEAR(pose.squash(), 0, 0.02f);
    EXPECT_LT(std::abs(model->leftLeg->transform().localEulerAngles().x), maxSwing / 3);

    // Kill: a lunge forward; vent: the model sinks into the hatch; ghost: it floats. The
    // controller would reset the parameters each tick, so it sits this part out.
    me->SetEnabled(false);
    engine::Animator& anim = *me->_anim;
    anim.SetBool("Kill", true);
    m.Seconds(0.25f);
    EXPECT_TRUE(anim.IsInState("Kill"));
    EXPECT_GT(model->transform().localPosition().z, 0.3f);
    anim.SetBool("Kill", false);
    anim.SetBool("vent", true);
    m.Seconds(0.6f);
    EXPECT_TRUE(anim.IsInState("Vent"));
    EXPECT_LT(pose.sink(), -1.0f);
    anim.SetBool("vent", false);
    anim.SetBool("ventoff", true);
    m.Seconds(0.5f);
    EXPECT_NEAR(pose.sink(), 0, 1e-3f) << "back out of the hatch";
    anim.SetLayerWeight(anim.GetLayerIndex("Ghost"), 1);
    m.Seconds(2);
    EXPECT_GT(model->transform().localPosition().y, 0.15f);
}

}  // namespace
}  // namespace matchtest
