/*
 * Assembles a complete character as a tree of objects. The root carries the controller and the
 * network components; under it hang the walking body, the dead body, the shadow caster and the
 * free-look piece. Build creates the pieces top down and stores their addresses in the controller,
 * so the controller's pointers refer to objects inside its own tree. Avatar models are made twice
 * by BuildAvatars, upright for the living body and lying for the dead one. Layer numbers and the
 * mask material are kept per App and shared by the characters built there.
 */
#include "game/player/player_template.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "game/camera/shadow_caster.h"
#include "game/map/layers.h"
#include "game/match/game_data.h"
#include "game/match/my_pv.h"
#include "game/player/avatar_changer.h"
#include "game/player/character_pose.h"
#include "game/player/foot_step.h"
#include "game/player/kill_trigger.h"
#include "game/player/name_look_at.h"
#include "game/player/network_stream.h"
#include "game/player/player_controller.h"
#include "net/view/network_view.h"
#include "net/view/transform_view.h"

using engine::GameObject;

namespace {

constexpr float kBodyRadius = 0.35f;
constexpr float kBodyHeight = 1.5f;
constexpr int kShadowSteps = 180;
constexpr float kKillReach = 1.6f;
constexpr float kReportReach = 2.2f;

struct VisionMaterials {
    engine::MaterialPtr mask;
};

// Creates the material on first use and hands the same one to later characters of this App.
VisionMaterials& Vision(engine::App& app) {
    auto& v = app.Statics<VisionMaterials>();
    if (!v.mask) {
        v.mask = engine::Material::Unlit("vision mask", glm::vec4(1));
        // The mask leaves its mark in the stencil buffer alone. With colour and depth writes off
        // it stays unseen and hides nothing, and without the depth test geometry in front does not
        // cut holes in it. Culling is off so triangles of either winding count.
        v.mask->stencilWrite = true;
        v.mask->colorWrite = false;
        v.mask->depthWrite = false;
        v.mask->depthTest = false;
        v.mask->cull = engine::Cull::Off;
        v.mask->renderQueue = engine::render_queue::kMask;
    }
    return v;
}

}  // namespace

namespace PlayerTemplate {

// One model per avatar index, each wearing that index's skin and ghost material.
AvatarChanger& BuildAvatars(engine::App& app, GameObject& parent, const char* name,
                            const GameData& d, bool lying) {
    GameObject& holder = app.CreateObject(name, &parent);
    auto& changer = holder.AddComponent<AvatarChanger>();
    const auto& defaults = engine::CharacterMaterials::Defaults(app);
    for (size_t i = 0; i < d.charavatar.size(); ++i) {
        GameObject& m = app.CreateObject("Model " + d.charavatar[i], &holder);
        if (lying) {
            // The body lies on its back, feet toward the killer.
            m.transform().SetLocalPosition({0, 0.25f, -0.6f});
            m.transform().SetLocalEulerAngles({-90, 0, 0});
        }
        engine::CharacterMaterials mats = defaults;
        // A list shorter than charavatar leaves the remaining models on the defaults: with 12
        // avatars and 10 skins, models 10 and 11 wear the default skin.
        if (i < d.skin.size()) mats.skin = CharacterMaterial(app, d.skin[i]);
        if (i < d.ghostskin.size()) mats.ghost = CharacterMaterial(app, d.ghostskin[i]);
        auto& model = m.AddComponent<engine::CharacterModel>();
        model.Build(AvatarShapeOf(d.charavatar[i]), mats, glm::vec4(1));
        // Both lists grow together, so one index picks the same model in each, and that index
        // matches charavatar.
        changer.avatars.push_back(&m);
        changer.rend.push_back(&model);
    }
    return changer;
}

// Answers a reference, so a caller can change the setup, but Build copies the values into the
// objects it makes: a change affects only characters built afterwards. In this namespace
// `Layers::Trigger` still means the constants from layers.h, because lookup of a name before `::`
// ignores functions.
LayerSetup& Layers(engine::App& app) { return app.Statics<LayerSetup>(); }

GameObject& Build(engine::App& app) {
    engine::App::Scope scope(app);
    // The data already in place wins; the asset is the fallback when none has been set.
    const GameData& d = GameData::data() ? *GameData::data() : GameData::Asset(app);
    const LayerSetup& layers = Layers(app);

    // Built inactive so every reference is in place before the components wake.
    GameObject& root = app.CreateObject(std::string(kName));
    root.SetActive(false);
    // The view comes first: the dispatcher takes its owner and id when it wakes.
    root.AddComponent<net::NetworkView>();
    auto& pv = root.AddComponent<MyPV>();
    pv.mode = GameData::mode();
    auto& pc = root.AddComponent<PlayerController>();
    pc.pv = &pv;

    GameObject& body = app.CreateObject("MainBody", &root);
    body.SetLayer(layers.player);
    body.SetTag("Player");
    auto& rb = body.AddComponent<engine::Rigidbody>();
    // The character moves in the ground plane only: nothing pulls it down, contacts cannot lift
    // it, and they cannot spin it either, so its yaw changes only where code sets it.
    rb.SetUseGravity(false);
    rb.SetConstraints(engine::kFreezeRotation | engine::kFreezePositionY);
    auto& capsule = body.AddComponent<engine::CapsuleCollider>(kBodyRadius, kBodyHeight);
    // Raised by half the height, 0.75, which puts the object's origin at the feet instead of the
    // middle.
    capsule.SetCenter({0, kBodyHeight / 2, 0});
    // Without friction the body slides along a wall it is pushed against instead of sticking to
    // it.
    capsule.SetFriction(0);
    auto& anim = body.AddComponent<engine::Animator>();
    auto& steps = body.AddComponent<FootStep>();
    if (auto clip = engine::Audio::Of(app).Clip("step")) steps.m_FootstepSounds = {clip};
    body.AddComponent<engine::AudioSource>();
    auto& killSound = body.AddComponent<KillSound>();
    if (auto clip = engine::Audio::Of(app).Clip("kill")) killSound.sounds = {clip};
    pc.MainBody = &body;
    pc._anim = &anim;
    // Online the walking body's pose and the state travel to the other copies.
    root.AddComponent<net::TransformView>().target = &body.transform();
    root.AddComponent<NetworkStream>().controller = &pc;

    // The models sit under a holder of their own, so PlayerController::VentRpcLocal can switch
    // them off while the body and its components stay active.
    AvatarChanger& alive = BuildAvatars(app, body, "Avatar", d, false);
    alive._anim = &anim;
    pc.myavatar = &alive;
    auto& pose = body.AddComponent<CharacterPose>();
    pose.anim = &anim;
    pose.avatar = &alive;

    GameObject& look = app.CreateObject("mainlookat", &body);
    look.transform().SetLocalPosition({0, 1.0f, 0});
    pc.mainlookat = &look.transform();

    // VentRpcLocal finds this child by the name "Name"; renaming it here alone would leave the tag
    // showing over a hidden character.
    GameObject& label = app.CreateObject("Name", &body);
    label.transform().SetLocalPosition({0, kBodyHeight + 0.45f, 0});
    label.AddComponent<NameLookAt>();

    // Who stands close enough to be killed; a sensing volume only, walls do not stop it.
    GameObject& reach = app.CreateObject("KillTrigger", &body);
    reach.SetLayer(Layers::Trigger);
    reach.transform().SetLocalPosition({0, kBodyHeight / 2, 0});
    reach.AddComponent<engine::SphereCollider>(kKillReach).SetTrigger(true);
    pc._detector = &reach.AddComponent<KillTrigger>();

    GameObject& listener = app.CreateObject("AudioListener", &body);
    pc.AudioListener = &listener;

    // A child of the root and a sibling of the walking body, so it does not get dragged along when
    // that body moves.
    GameObject& dead = app.CreateObject("Deadbody", &root);
    auto& deadAnim = dead.AddComponent<engine::Animator>();
    AvatarChanger& deadModels = BuildAvatars(app, dead, "Avatar", d, true);
    deadModels._anim = &deadAnim;
    deadModels.second_anim = true;
    pc.Deadbody = &dead;
    GameObject& report = app.CreateObject("ReportTrigger", &dead);
    report.SetLayer(Layers::Trigger);
    report.transform().SetLocalPosition({0, kBodyHeight / 2, 0});
    report.AddComponent<engine::SphereCollider>(kReportReach).SetTrigger(true);
    report.AddComponent<ReportTrigger>();
    pc.deadavatar = &deadModels;

    GameObject& caster = app.CreateObject("shadowcaster", &root);
    auto& sc = caster.AddComponent<ShadowCaster>();
    sc.Mask = layers.sight;
    sc.stepCount = kShadowSteps;
    const VisionMaterials& vm = Vision(app);
    GameObject& mask = app.CreateObject("Mask", &caster);
    sc.meshFilter = &mask.AddComponent<engine::MeshRenderer>(nullptr, vm.mask);
    // The second holder draws the same mask; a colour wash would double up where rays fold at
    // corners.
    GameObject& wash = app.CreateObject("Visual", &caster);
    sc.viusalFilter = &wash.AddComponent<engine::MeshRenderer>(nullptr, vm.mask);
    GameObject& sphere = app.CreateObject("Sphere", &caster);
    sc.sphereshadow = &sphere;
    pc.shadowcaster = &caster;
    pc.shadowxcaster = &sc;

    // Free-look draws every character, so its visibility piece carries no mask.
    GameObject& spherecast = app.CreateObject("spherecast", &root);
    pc.spherecast = &spherecast;

    root.SetActive(true);
    return root;
}

// The factory captures nothing and builds in whichever App it is given, so a single registration
// serves them all.
void Register() {
    if (engine::Templates::Has(kName)) return;
    engine::Templates::Register(std::string(kName),
                                [](engine::App& app) -> GameObject& { return Build(app); });
}

}  // namespace PlayerTemplate
