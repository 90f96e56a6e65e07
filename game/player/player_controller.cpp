/*
 * Runs one character from setup to teardown. Start ties it to the camera, the match data and the
 * hooks; after that each Update settles whether this client simulates it, and if so input or bot
 * steering becomes MoveDirection, which the state machine uses to move the body and the late tick
 * to turn it. The input flag gates most of this, and its change event runs ChangeInput, which
 * stops the body and ends vent and kill states. Looks, light radius and spawn resets act on the
 * same object outside the tick.
 */
#include "game/player/player_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "game/actions/input_manager.h"
#include "game/camera/camera_control.h"
#include "game/camera/shadow_caster.h"
#include "game/match/game_data.h"
#include "game/match/game_scene.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/avatar_changer.h"
#include "game/player/character_hooks.h"
#include "game/player/foot_step.h"
#include "game/player/name_look_at.h"
#include "game/player/player_motion.h"
#include "net/view/network_view.h"

namespace {
struct ManagerSlot {
    PlayerController* manager = nullptr;
};

constexpr float kFullShadowDelay = 2.0f;
constexpr float kLightTweenSeconds = 0.5f;
constexpr float kRedrawSpeed = 0.1f;
// Share of the remaining gap closed in each fixed step: a gap of 8 shrinks to 7, then to 6.125, so
// the vision object trails the body and never overshoots it.
constexpr float kVisionTrail = 0.125f;
}  // namespace

CharacterHooks& CharacterHooks::Of(engine::App& app) { return app.Statics<CharacterHooks>(); }

PlayerController*& PlayerController::manager() {
    return engine::App::Current().Statics<ManagerSlot>().manager;
}

bool PlayerController::IsLocalHuman() const { return pv && pv->IsMine && !AI; }

void PlayerController::Awake() {
    if (!pv) pv = gameObject().GetComponent<MyPV>();
    // Off for every copy at first; Start turns it back on only where pv->IsMine holds.
    if (AudioListener) AudioListener->SetActive(false);
    if (MainBody && !_anim) _anim = MainBody->GetComponent<engine::Animator>();
    if (MainBody) {
        m_collider = MainBody->GetComponent<engine::Collider>();
        m_rb = MainBody->GetComponent<engine::Rigidbody>();
    }
    ReceiveMessage(*this, Msg::MakeMeBot, &PlayerController::MakeMeBotLocal);
    RegisterDeathMessages();
    RegisterVentMessages();
}

void PlayerController::Start() {
    engine::App& a = app();
    if (!freelookCam)
        if (GameScene* gs = GameScene::Instance()) freelookCam = gs->CameraController();
    if (!data) data = GameData::data() ? GameData::data() : &GameData::Asset(a);

    if (pv && pv->IsMine) {
        if (!AI) {
            manager() = this;
            // The callback captures this, so it must not outlive the character: OnDestroy clears
            // it together with the manager slot.
            MyNetwork::LocalCharacterAlive() = [this] { return ImAlive(); };
        }
        if (AudioListener) AudioListener->SetActive(true);
        if (freelookCam && freelookCam->cam) cam = freelookCam->cam;
    } else {
        if (shadowcaster) shadowcaster->SetActive(false);
        if (spherecast) spherecast->SetActive(false);
    }

    // Every name label faces the match camera.
    if (freelookCam && freelookCam->cam && MainBody)
        if (engine::GameObject* label = MainBody->Find("Name"))
            if (auto* look = label->GetComponent<NameLookAt>()) look->cam = freelookCam->cam;
    if (Deadbody) Deadbody->SetActive(false);
    if (MainBody) {
        m_collider = MainBody->GetComponent<engine::Collider>();
        m_rb = MainBody->GetComponent<engine::Rigidbody>();
        m_footStep = MainBody->GetComponentInChildren<FootStep>(true);
    }
    // Multiplied in place, so running this twice would apply the factor twice: 5 with a factor of
    // 1.5 gives 7.5, and a second pass 11.25.
    if (const GameSetting* s = GameData::setting()) Speed *= s->speedmultiple;
    if (pv) _name = pv->NickName;

    if (pv && pv->IsMine && !AI) {
        currentskin = GameData::currentSkin();
        currentavatar = GameData::currentAvatar();
    } else if (pv && !pv->IsMine && pv->mode == NetworkMode::Online && !AI) {
        // Lookups fill local copies, so a partial answer is dropped: if OwnerAppearance finds the
        // colour but no avatar, it returns false and both fields keep their old values.
        int skin = currentskin, avatar = currentavatar;
        auto& hooks = CharacterHooks::Of(a);
        const bool known = hooks.ownerAppearance ? hooks.ownerAppearance(*this, skin, avatar)
                                                 : OwnerAppearance(skin, avatar);
        if (known) {
            currentskin = skin;
            currentavatar = avatar;
        } else {
            engine::log::Warn(
                "character '{}': the owner's colour and avatar are unknown; defaults shown", _name);
        }
    }

    if (AI && ai) {
        ai->SetEnabled(true);
        ai->Init(*this);
    }

    // The events fire only on a change, so a flag set before these subscriptions would go
    // unnoticed. Calling both handlers once by hand brings the character in line with the current
    // values.
    OnVariableChange().Subscribe([this](bool v) { ChangeInput(v); });
    OnImposterChange().Subscribe([this](bool v) { ImposterChange(v); });
    ImposterChange(imImposter());
    ChangeInput(CanInput());

    OnSkinchange(currentskin);
    OnAvatarchange(currentavatar);
    SetStencil(freelookCam && freelookCam->Cam_mode() == CamMode::TopDown ? 1 : 0);

    if (!AI)
        if (MyNetwork* net = MyNetwork::net()) net->SetProperty(true);

    LightSabotage(CharacterHooks::Of(a).NormalLight());

    if (pv && pv->IsMine) {
        auto& hooks = CharacterHooks::Of(a);
        if (hooks.bindActionController) hooks.bindActionController(*this);
        if (hooks.meetingPV)
            if (MyPV* meeting = hooks.meetingPV())
                meeting->RPC(Msg::PlayerConnected, MessageTarget::AllBuffered, _name);
    }
}

// A missing view, client, room or owner ends in false with both outputs untouched, so the caller
// needs no checks of its own.
bool PlayerController::OwnerAppearance(int& skin, int& avatar) const {
    const net::NetworkView* view = gameObject().GetComponent<net::NetworkView>();
    const net::Client* client = GameNetwork::Client();
    const net::Room* room = client ? client->CurrentRoom() : nullptr;
    const net::Player* owner = room && view ? room->GetPlayer(view->OwnerActor()) : nullptr;
    if (!owner) return false;
    // Both keys are set by the menu on joining; a missing one leaves the defaults.
    const bool hasSkin =
        PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::color, skin);
    const bool hasAvatar =
        PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::avatar, avatar);
    return hasSkin && hasAvatar;
}

void PlayerController::OnDestroy() {
    if (InputManager* im = InputManager::managerOf(app())) im->Release(*this);
    // Teardown may run outside any App scope: reach this object's own App.
    PlayerController*& slot = app().Statics<ManagerSlot>().manager;
    // Only the character that holds the slot may clear it; destroying a bot or a remote copy must
    // leave the local human's entry and callback in place.
    if (slot == this) {
        slot = nullptr;
        engine::App::Scope scope(app());
        MyNetwork::LocalCharacterAlive() = nullptr;
    }
}

// Worked out afresh in each Update, because the master client can change during a match: the new
// master then starts simulating the online bots, and the old one stops, on its next frame. Bots
// fall to the second branch since MakeMeBotLocal clears IsMine and sets pv->AI.
void PlayerController::RefreshIsMine() {
    if (pv && pv->IsMine)
        m_isMine = true;
    else if (pv && pv->AI)
        m_isMine = MyNetwork::IsMasterClient();
    else
        m_isMine = false;
}

void PlayerController::Update() {
    RefreshIsMine();
    if (!m_isMine) return;
    // The brain steps before the input check, so it keeps running while input is off; AIControl
    // then turns whatever direction it asks for into zero.
    if (AI && AIFollow && ai && ai->isActiveAndEnabled()) ai->Step();
    if (!CanInput()) return;
    if (!AI) {
        glm::vec3 f(0, 0, 1), r(1, 0, 0);
        if (cam) {
            f = cam->forward();
            r = cam->right();
        }
        // Looking straight down leaves no horizontal forward; the camera's up then points ahead.
        glm::vec3 flat(f.x, 0, f.z);
        if (glm::length(flat) < 1e-3f && cam) f = cam->up();
        MoveDirection = PlayerMotion::InputDirection(f, r, InputH, InputV);
    }
    UpdateAnimation();
}

void PlayerController::UpdateAnimation() {
    // Closes 80% of the gap per call, whatever the frame time: from rest towards a length of 1 the
    // animator sees 0.8, 0.96, then 0.992.
    RecentMoveVelocity += (MoveDirection - RecentMoveVelocity) * 0.8f;
    if (_anim) _anim->SetFloat("HorizontalSpeed", glm::length(RecentMoveVelocity));
}

void PlayerController::AIControl(const glm::vec3& move) {
    MoveDirection = CanInput() ? move : glm::vec3(0);
}

void PlayerController::FixedUpdate() {
    if (!m_isMine) return;
    // Placed ahead of the input check, so the vision object still catches up with the body while a
    // window or meeting has input switched off.
    if (shadowcaster && MainBody) {
        engine::Transform& sc = shadowcaster->transform();
        sc.SetPosition(sc.position() +
                       (MainBody->transform().position() - sc.position()) * kVisionTrail);
    }
    if (CanInput()) StateStep(app().time().fixedDeltaTime());
}

// One fixed step of the state machine. It is called only while input is on, so the vent and kill
// timers stand still otherwise. VentSwitch and Death do nothing here and wait for other code to
// end them, as ChangeInput does for VentSwitch.
void PlayerController::StateStep(float dt) {
    const bool human = IsLocalHuman();
    switch (m_state) {
        case State::Alive: {
            if (human && shadowxcaster) {
                shadowxcaster->makeitfullshadow = false;
                // Compares speed, not distance: at Speed 5 a direction of length 0.01 gives 0.05,
                // below the 0.1 limit, so ExecuteMe stays false.
                shadowxcaster->ExecuteMe = glm::length(MoveDirection * Speed) > kRedrawSpeed;
            }
            if (m_rb) m_rb->MovePosition(m_rb->position() + MoveDirection * Speed * dt);
            if (_anim) {
                _anim->SetBool("ventoff", false);
                _anim->SetBool("Kill", false);
            }
            break;
        }
        case State::InVent: {
            if (MainBody && ventpoint) {
                engine::Transform& t = MainBody->transform();
                // The body's own height is added to the vent point's. With a point at height 0 and
                // a level forward the goal is as high as the body, so the slide stays horizontal.
                const glm::vec3 goal = ventpoint->position() + glm::vec3(0, t.position().y, 0) +
                                       ventpoint->forward() * 0.5f;
                // A step of 0.02 s covers 4% of the remaining way. The clamp stops a step longer
                // than half a second from carrying the body past the goal.
                t.SetPosition(t.position() +
                              (goal - t.position()) * std::clamp(2 * dt, 0.0f, 1.0f));
                currentYRotation = t.eulerAngles().y;
            }
            timer -= dt;
            if (human && shadowxcaster) shadowxcaster->makeitfullshadow = true;
            if (timer <= 0) {
                timer = 0;
                auto& hooks = CharacterHooks::Of(app());
                // The hook runs while the state is still InVent, and the assignment after it
                // overwrites any state the hook may set.
                if (hooks.enterVentNetwork) hooks.enterVentNetwork(*this);
                m_state = State::VentSwitch;
            }
            break;
        }
        case State::Kill: {
            if (_anim) _anim->SetBool("Kill", true);
            timer -= dt;
            if (timer <= 0) {
                timer = 0;
                if (AI && ai) ai->KillFinished();
                m_state = State::Alive;
            }
            break;
        }
        case State::Ghost:
            if (MainBody) MainBody->transform().Translate(MoveDirection * Speed * dt);
            break;
        case State::VentSwitch:
        case State::Death:
            break;
    }
}

void PlayerController::LateUpdate() {
    if (!m_isMine || !CanInput() || !MainBody) return;
    // The rotation is written before Turn, because Turn measures its step from the body's actual
    // forward. With a stale facing, a step already added to currentYRotation would be counted
    // again. The new yaw shows on the next frame.
    MainBody->transform().SetRotation(engine::QuatFromEuler({0, currentYRotation, 0}));
    Turn(app().time().deltaTime());
}

void PlayerController::Turn(float frameTime) {
    if (!MainBody) return;
    const engine::Transform& t = MainBody->transform();
    const float step =
        PlayerMotion::TurnStep(t.forward(), t.up(), MoveDirection, frameTime, turnSpeed);
    currentYRotation = PlayerMotion::WrapYaw(currentYRotation + step);
}

// Runs when input goes on as well as off, and on copies this client does not simulate. Either way
// the character stops and an unfinished vent or kill falls back to Alive, while Ghost and Death
// are kept.
void PlayerController::ChangeInput(bool v) {
    if (m_rb) m_rb->Stop();
    MoveDirection = glm::vec3(0);
    if (_anim) {
        _anim->SetFloat("HorizontalSpeed", 0);
        _anim->SetBool("ventoff", false);
        _anim->SetBool("vent", false);
        _anim->SetBool("Kill", false);
        _anim->Play("Idle");
    }
    if (AI && ai) ai->ResetBrain();
    if (_detector) _detector->Clear();
    if (m_state == State::InVent || m_state == State::VentSwitch || m_state == State::Kill)
        m_state = State::Alive;

    if (!IsLocalHuman() || !shadowxcaster) return;
    // Cancels a pending closing of the view first. Otherwise a window opened at 0 s and shut at 1
    // s would still close the view at 2 s, with the player already moving again.
    if (m_hasFullShadowRoutine) {
        StopRoutine(m_fullShadowRoutine);
        m_hasFullShadowRoutine = false;
    }
    if (v) {
        shadowxcaster->ExecuteMe = true;
        return;
    }
    // Windows and meetings cover the map; after a moment the view closes to a plain disc.
    m_hasFullShadowRoutine = true;
    m_fullShadowRoutine = Invoke(kFullShadowDelay, [this] {
        m_hasFullShadowRoutine = false;
        if (!shadowxcaster) return;
        shadowxcaster->ExecuteMe = false;
        shadowxcaster->makeitfullshadow = true;
        shadowxcaster->UpdateMe();
    });
}

void PlayerController::ImposterChange(bool v) {
    auto& hooks = CharacterHooks::Of(app());
    // An imposter gets the normal radius even during a light sabotage. A crewmate gets the reduced
    // one only while a sabotage is on; otherwise the radius is left alone.
    if (v)
        LightSabotage(hooks.NormalLight());
    else if (hooks.lightsSabotaged && hooks.lightsSabotaged())
        LightSabotage(hooks.SabotageLight());
    if (hooks.meetingPV)
        if (MyPV* meeting = hooks.meetingPV())
            meeting->RPC(Msg::PlayerImposter, MessageTarget::All, _name, v, 0);
}

void PlayerController::LightSabotage(float radius) {
    if (!shadowxcaster) return;
    ShadowCaster* sc = shadowxcaster;
    // A newer light change replaces one still running.
    engine::TweenSystem::Of(app()).KillTweensOf(*sc);
    // Starts from the radius of this moment, so replacing a running change causes no jump: one
    // stopped at 3 on its way from 5 to 1 continues from 3. SetTarget is what lets KillTweensOf
    // find this tween next time.
    engine::tween::Value(sc->Radius, radius, kLightTweenSeconds, [sc](float r) {
        sc->Radius = r;
        sc->SetRadius();
        sc->UpdateMe();
    }).SetTarget(*sc);
}

void PlayerController::SetStencil(int val) {
    engine::App& a = app();
    GameData* d = data ? data : &GameData::Asset(a);
    for (const auto& m : CharacterMaterials(a, d->skin)) m->SetInt(engine::kStencilComp, val);
    // Eyes and the floor blob belong to the body too: they must vanish with it.
    const auto& defaults = engine::CharacterMaterials::Defaults(a);
    for (const auto& m : {defaults.eyes, defaults.shadow})
        if (m) m->SetInt(engine::kStencilComp, val);
}

void PlayerController::SetProperties(engine::Component& renderer, const glm::vec4& c) {
    if (auto* r = dynamic_cast<engine::MeshRenderer*>(&renderer)) r->SetColor(c);
}

// The argument is ignored, so currentskin must be set before the call. An index of -1 gives white
// silently; any other index outside the palette gives white with a warning.
void PlayerController::OnSkinchange(int) {
    if (!myavatar) return;
    engine::App& a = app();
    GameData* d = data ? data : &GameData::Asset(a);
    glm::vec4 color(1);
    if (currentskin >= 0 && currentskin < static_cast<int>(d->skincolors.size()))
        color = d->skincolors[static_cast<size_t>(currentskin)].rgba;
    else if (currentskin != -1)
        engine::log::Warn("character '{}': colour {} is not in the palette", _name, currentskin);
    const auto mats = CharacterMaterials(a, d->skin);
    myavatar->SetMat(mats);
    if (deadavatar) deadavatar->SetMat(mats);
    for (size_t i = 0; i < myavatar->rend.size(); ++i) {
        for (AvatarChanger* av : {myavatar, deadavatar}) {
            // The loop counts the living avatar's parts; the dead one may be missing or have
            // fewer, and those entries are skipped.
            if (!av || i >= av->rend.size() || !av->rend[i]) continue;
            for (engine::MeshRenderer* r : av->rend[i]->colored) SetProperties(*r, color);
        }
    }
}

void PlayerController::OnAvatarchange(int avatar) {
    if (myavatar) myavatar->OnAvatarchange(avatar);
    if (deadavatar) deadavatar->OnAvatarchange(avatar);
}

void PlayerController::ResetPlayer() {
    auto& hooks = CharacterHooks::Of(app());
    // Must come before SetCanInput(false): that change runs ChangeInput, which turns both vent
    // states into Alive, and the test would then fail and leaveVent never be called.
    if ((m_state == State::InVent || m_state == State::VentSwitch) && hooks.leaveVent)
        hooks.leaveVent(*this);
    SetCanInput(false);
    if (pv && pv->mode == NetworkMode::Online && hooks.spawnPointOf)
        if (engine::Transform* s = hooks.spawnPointOf(*this)) spawnpoint = s;
    if (spawnpoint && MainBody) {
        MainBody->transform().SetPosition(spawnpoint->position());
        MainBody->transform().SetRotation(spawnpoint->rotation());
        // LateUpdate writes the body's yaw from this field, so without the copy the character
        // would snap back to its old facing once input returns.
        currentYRotation = spawnpoint->eulerAngles().y;
        if (m_rb) m_rb->Stop();
    } else if (!spawnpoint) {
        engine::log::Warn("character '{}' has no spawn point to return to", _name);
    }
    if (_detector) _detector->Clear();
    if (AI && ai) {
        ai->RestartKillCooldown();
        ai->ResetBrain();
    }
}

void PlayerController::ChangeCam(CamMode cm) {
    if (!freelookCam) return;
    // Only one earlier mode is remembered: after two calls in a row, ResetCam returns to the mode
    // set by the first, not to the one before it.
    lastmode = freelookCam->Cam_mode();
    freelookCam->SetCam_mode(cm);
}

void PlayerController::ResetCam() {
    if (freelookCam) freelookCam->SetCam_mode(lastmode);
}

void PlayerController::MakeMeBot(const BotNetworkData& d) {
    if (pv) pv->RPC(Msg::MakeMeBot, MessageTarget::AllBuffered, d);
}

void PlayerController::MakeMeBotLocal(const BotNetworkData& d) {
    GameData* gd = data ? data : &GameData::Asset(app());
    if (pv) {
        if (d.NicknameId >= 0 && d.NicknameId < static_cast<int>(gd->AiNames.size()))
            pv->NickName = gd->AiNames[static_cast<size_t>(d.NicknameId)];
        else
            engine::log::Error("MakeMeBot: bot name {} is not in the list; name kept",
                               d.NicknameId);
    }
    // Only the numbers are stored here. When Start runs afterwards it paints them, and it skips
    // the owner lookup because AI is already set.
    currentskin = d.SkinId;
    currentavatar = d.AvatarId;
    if (pv) pv->IsMine = false;
    AI = true;
    AIFollow = true;
    if (ai) ai->Index = d.ViewId;
    SetCanInput(!MyNetwork::IsMasterClient());
    if (pv) pv->AI = true;
}
