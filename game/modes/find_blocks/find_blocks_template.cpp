/*
 * Builds the networked character and registers it as a template under kName. One object tree
 * carries the avatar, a hidden enemy figure, the navigation agent and the player components, so
 * the same template can serve either side. The components on the root are added first because the
 * child objects are then wired to them, and the root wakes only once all links are set.
 */
#include "game/modes/find_blocks/find_blocks_template.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/character_model.h"
#include "game/map/layers.h"
#include "game/match/game_data.h"
#include "game/modes/find_blocks/agent.h"
#include "game/modes/find_blocks/character_locomotion.h"
#include "game/modes/find_blocks/character_nickname.h"
#include "game/modes/find_blocks/enemy_trigger.h"
#include "game/modes/find_blocks/find_blocks_character.h"
#include "game/modes/find_blocks/player_character.h"
#include "game/player/avatar_changer.h"
#include "game/player/player_template.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"

using engine::GameObject;

namespace {

constexpr float kBodyRadius = 0.35f;
constexpr float kBodyHeight = 1.5f;
// Measured from the centre of the body, so the touch area reaches 0.4 beyond the 0.35 body radius.
constexpr float kEnemyReach = 0.75f;
constexpr glm::vec4 kEnemyColor{0.2f, 0.04f, 0.1f, 1};

}  // namespace

namespace FindBlocksTemplate {

GameObject& Build(engine::App& app) {
    engine::App::Scope scope(app);
    // Prefers the data already shared; otherwise it uses the asset without storing it as the
    // shared data.
    const GameData& d = GameData::data() ? *GameData::data() : GameData::Asset(app);

    // Built inactive so every reference is in place before the components wake.
    GameObject& root = app.CreateObject(std::string(kName));
    root.SetActive(false);
    root.SetLayer(Layers::Player);
    root.SetTag("Player");
    root.AddComponent<net::NetworkView>();
    auto& rb = root.AddComponent<engine::Rigidbody>();
    // With gravity off and the height locked, physics cannot make the character fall or climb.
    // Frozen rotation keeps collisions from tipping it over.
    rb.SetUseGravity(false);
    rb.SetConstraints(engine::kFreezeRotation | engine::kFreezePositionY);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>(kBodyRadius, kBodyHeight);
    // The root's origin is at the feet, so the capsule is raised by half its height, 0.75, to
    // stand on the ground.
    capsule.SetCenter({0, kBodyHeight / 2, 0});
    // Without friction the body slides along walls instead of sticking to them.
    capsule.SetFriction(0);
    root.AddComponent<engine::Animator>();
    root.AddComponent<CharacterLocomotion>();
    auto& nav = root.AddComponent<engine::NavMeshAgent>();
    nav.radius = kBodyRadius;
    nav.height = 1.8f;
    nav.speed = 5.0f;
    nav.stoppingDistance = 0.05f;
    root.AddComponent<Agent>();
    auto& pc = root.AddComponent<PlayerCharacter>();
    auto& fbc = root.AddComponent<FindBlocksCharacter>();
    root.AddComponent<net::TransformView>();

    AvatarChanger& avatars = PlayerTemplate::BuildAvatars(app, root, "Avatar", d, false);
    // The avatars drive the root's Animator, which therefore has to be added before this point.
    avatars._anim = root.GetComponent<engine::Animator>();
    pc.m_Avatar = &avatars;

    // The enemy: a bigger, dark red figure that replaces the avatar models.
    GameObject& enemy = app.CreateObject("Enemy", &root);
    // Scales only the figure; the capsule and the touch sphere keep their size.
    enemy.transform().SetLocalScale(glm::vec3(1.7f));
    enemy.AddComponent<engine::CharacterModel>().Build(engine::AvatarShape::Crested, kEnemyColor);
    enemy.SetActive(false);
    fbc.m_Enemy = &enemy;

    GameObject& container = app.CreateObject("BlockContainer", &root);
    container.transform().SetLocalPosition({0, kBodyHeight + 0.2f, -0.15f});
    fbc.m_BlockContainer = &container.transform();

    GameObject& target = app.CreateObject("CameraTarget", &root);
    target.transform().SetLocalPosition({0, 1.0f, 0});
    pc.m_CameraTarget = &target.transform();

    GameObject& label = app.CreateObject("Name", &root);
    // At 2.1 the name sits above the carried blocks' container, which is at 1.7.
    label.transform().SetLocalPosition({0, kBodyHeight + 0.6f, 0});
    auto& nick = label.AddComponent<CharacterNickname>();
    nick.m_Character = &pc;
    pc.m_CharacterNickname = &nick;

    GameObject& touch = app.CreateObject("EnemyTrigger", &root);
    touch.SetLayer(Layers::Trigger);
    // Centred at 0.75 with a radius of 0.75, the sphere spans from the ground to 1.5, the same
    // height as the body.
    touch.transform().SetLocalPosition({0, kBodyHeight / 2, 0});
    touch.AddComponent<engine::SphereCollider>(kEnemyReach).SetTrigger(true);
    touch.AddComponent<EnemyTrigger>().m_FBCharacter = &fbc;

    root.SetActive(true);
    return root;
}

void Register() {
    // Keeps the first registration, so calling this on every scene build is harmless.
    if (engine::Templates::Has(kName)) return;
    engine::Templates::Register(std::string(kName),
                                [](engine::App& app) -> GameObject& { return Build(app); });
}

}  // namespace FindBlocksTemplate
