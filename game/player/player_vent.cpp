// The character's side of the vents: the reach, the dive, hiding on every
// client and coming out again.

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/actions/vents_system.h"
#include "game/camera/shadow_caster.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/player/avatar_changer.h"
#include "game/player/player_controller.h"

namespace {
constexpr float kDiveSeconds = 1.3f;
constexpr float kLidSeconds = 0.5f;
// Falls 0.2 s after the 1.3 s dive, and an exit pressed in that gap is what the visit count in
// YouVented guards against.
constexpr float kHideSeconds = 1.5f;
constexpr float kExitSeconds = 0.5f;

// Delayed callbacks test both states, because the character may have gone from one to the other
// while they waited.
bool InVentState(State s) { return s == State::InVent || s == State::VentSwitch; }

void RefreshHud() {
    if (auto& refresh = VentsSystem::hooks().RefreshHud) refresh();
}
}  // namespace

void PlayerController::RegisterVentMessages() {
    ReceiveMessage(*this, Msg::VentRpc, &PlayerController::VentRpcLocal);
    ReceiveMessage(*this, Msg::VentAnim, &PlayerController::VentAnimLocal);
}

// Creates the marker on first use and keeps it in the caller's slot. It hangs under the
// controller's object, not under MainBody, so moving the body leaves it in place.
engine::Transform& PlayerController::VentMarker(engine::Transform*& slot, const char* name) {
    if (!slot) slot = &app().CreateObject(name, &gameObject()).transform();
    return *slot;
}

void PlayerController::CanVent(bool v, glm::vec3 point, int id) {
    // While switching between vents the id and the point stay as they are, so walking-range
    // reports cannot replace them.
    if (!IsLocalHuman() || m_state == State::VentSwitch) return;
    VentMarker(ventpoint, "VentPoint").SetPosition(point);
    Setcanvent(v && imImposter());
    ventId = id;
}

void PlayerController::YouVented() {
    if (!canvent() || !MainBody) return;
    engine::Transform& body = MainBody->transform();
    engine::Transform& point = VentMarker(ventpoint, "VentPoint");
    const glm::vec3 at = point.position();
    // Aiming at the body's own height keeps the look level; the rotation is then rebuilt from yaw
    // alone, and currentYRotation is stored so later turning starts from this heading.
    body.LookAt({at.x, body.position().y, at.z});
    currentYRotation = body.eulerAngles().y;
    body.SetRotation(engine::QuatFromEuler({0, currentYRotation, 0}));
    point.SetRotation(body.rotation());  // the dive ends half a metre past the lid
    if (_anim) _anim->SetBool("vent", true);
    Setcanvent(false);
    timer = kDiveSeconds;
    m_state = State::InVent;
    if (shadowxcaster) shadowxcaster->UpdateMe();
    if (pv) pv->RPC(Msg::VentAnim, MessageTarget::All, static_cast<std::int32_t>(ventId));
    Invoke(kLidSeconds, [this] {
        if (!_anim) return;
        _anim->SetBool("vent", false);
        _anim->SetBool("ventoff", true);
    });
    // The callback holds its own copy of the count. If visit 1 is left (count 2) and a new dive
    // begins (count 3), the first callback finds 3 and does nothing. The state alone would not
    // tell, as it stays a vent state for another half second after an exit.
    const int visit = ++m_ventVisit;
    Invoke(kHideSeconds, [this, visit] {
        if (shadowxcaster) shadowxcaster->UpdateMe();
        // An exit pressed since the dive ended already showed the character: it stays visible.
        if (visit == m_ventVisit && InVentState(m_state) && pv)
            pv->RPC(Msg::VentRpc, MessageTarget::All, false);
    });
    ChangeCam(CamMode::TopDown);
    RefreshHud();
}

void PlayerController::OnVentChange(glm::vec3 position) {
    if (MainBody) {
        engine::Transform& body = MainBody->transform();
        body.SetPosition({position.x, body.position().y, position.z});
    }
    VentMarker(ventcam, "VentCam").SetPosition(position);
    // The move must not be undone by a step that still sees the old pose.
    engine::PhysicsWorld::Of(app()).SyncTransforms();
    if (shadowxcaster) shadowxcaster->UpdateMe();
}

void PlayerController::ExitFromVent() {
    // Raised before anything else so a hide still pending from the dive no longer matches.
    ++m_ventVisit;
    if (pv) pv->RPC(Msg::VentRpc, MessageTarget::All, true);
    if (VentsSystem* vs = VentsSystem::manager()) vs->ExitTheVentSystem();
    // The camera marker exists only once OnVentChange has run; without it the body comes out where
    // it stands.
    if (MainBody && ventcam) {
        engine::Transform& body = MainBody->transform();
        const glm::vec3 p = ventcam->position();
        body.SetPosition({p.x, body.position().y, p.z});
        engine::PhysicsWorld::Of(app()).SyncTransforms();
    }
    ResetCam();
    if (auto& exitBut = VentsSystem::hooks().VentExit) exitBut(false);
    if (pv) pv->RPC(Msg::VentAnim, MessageTarget::All, static_cast<std::int32_t>(ventId));
    if (_anim) _anim->SetBool("ventoff", false);
    Invoke(kExitSeconds, [this] {
        // Only a vent state goes back to Alive, so a Death set during the wait is not undone.
        if (InVentState(m_state)) m_state = State::Alive;
        RefreshHud();
    });
}

void PlayerController::VentRpcLocal(bool visible) {
    m_hiddenInVent = !visible;
    // While hidden, the body is kinematic and its collider only senses, so it is not pushed about
    // and does not block others.
    if (m_rb) m_rb->SetKinematic(!visible);
    if (m_collider) m_collider->SetTrigger(!visible);
    if (myavatar) myavatar->gameObject().SetActive(visible);
    // The name tag would give the hidden character away.
    if (MainBody)
        if (engine::GameObject* label = MainBody->Find("Name")) label->SetActive(visible);
}

void PlayerController::VentAnimLocal(int id) {
    if (VentsSystem* vs = VentsSystem::manager()) vs->PlayAnim(id);
}
