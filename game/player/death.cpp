// Kills, the two kinds of death, bodies, ghosts, reports and the recovery of
// deaths across a dropped connection.

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/character_model.h"
#include "engine/scene/renderers.h"
#include "game/actions/input_manager.h"
#include "game/camera/camera_control.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/player_manager_local.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/avatar_changer.h"
#include "game/player/character_hooks.h"
#include "game/player/foot_step.h"
#include "game/player/kill_trigger.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"
#include "net/view/network_view.h"

namespace {
constexpr float kKillTurnSeconds = 1.3f;
constexpr float kBodyDelay = 0.4f;
constexpr float kGhostDelay = 3.0f;
// CharacterPose looks this layer up by the name "Ghost" and floats the model once its weight
// passes 0.5, so index and name must mean the same layer.
constexpr int kGhostLayer = 1;

// Squared distances are enough to compare. A character without a main body gets the largest float,
// which can't win the strict less-than in PlayerTrig.
float SquaredDistance(const PlayerController& a, const PlayerController& b) {
    if (!a.MainBody || !b.MainBody) return std::numeric_limits<float>::max();
    const glm::vec3 d = a.MainBody->transform().position() - b.MainBody->transform().position();
    return glm::dot(d, d);
}
}  // namespace

// YouKilled and YouKilledAuthority are each registered twice. The plain name runs the full
// handler, with its checks on the sender or on a dropped owner; the suffixed name runs just the
// local half.
void PlayerController::RegisterDeathMessages() {
    RegisterMessage(std::string(Msg::YouKilled) + std::string(Msg::kLocalSuffix),
                    [this](const std::any&) { YouKilledLocal(); });
    RegisterMessage(std::string(Msg::YouKilled), [this](const std::any&) { YouKilled(); });
    ReceiveMessage(*this, Msg::KillRefused, &PlayerController::KillRefusedLocal);
    RegisterMessage(std::string(Msg::YouKilledAuthority) + std::string(Msg::kLocalSuffix),
                    [this](const std::any&) { YouKilledAuthorityLocal(); });
    RegisterMessage(std::string(Msg::YouKilledAuthority),
                    [this](const std::any&) { YouKilledAuthority(); });
    ReceiveMessage(*this, Msg::PlaceDeadBodyRpc, &PlayerController::PlaceDeadBodyRpcLocal);
    ReceiveMessage(*this, Msg::HideDeadBody, &PlayerController::HideDeadBodyLocal);
    ReceiveMessage(*this, Msg::Givemelive, &PlayerController::GivemeliveLocal);
}

// Ownership is refreshed on each call, so callers decide on the current answer and not on an older
// m_isMine.
bool PlayerController::Simulates() {
    RefreshIsMine();
    return m_isMine;
}

// The hook is asked first and the voting panel is the fallback. Both can be missing, so callers
// must check for null.
MyPV* PlayerController::MeetingPV() const {
    auto& hooks = CharacterHooks::Of(engine::App::Current());
    if (hooks.meetingPV)
        if (MyPV* p = hooks.meetingPV()) return p;
    if (VotingPanel* vp = VotingPanel::main()) return vp->pv;
    return nullptr;
}

// True just for an online human character whose owner has dropped out of the room for now. The
// nickname is written only when the result is true, and falls back to _name if the room no longer
// lists the owner.
bool PlayerController::OwnerInactive(std::string* nickname) const {
    if (!pv || pv->mode != NetworkMode::Online || AI) return false;
    const auto* view = gameObject().GetComponent<net::NetworkView>();
    if (!view || view->IsRoomObject() || !view->IsOwnerInactive()) return false;
    if (nickname) {
        const net::Room* room = GameNetwork::CurrentRoom();
        const net::Player* owner = room ? room->GetPlayer(view->OwnerActor()) : nullptr;
        *nickname = owner ? owner->nickName : _name;
    }
    return true;
}

void PlayerController::StepsOn(bool on) {
    if (m_footStep) m_footStep->IsActive = on;
}

void PlayerController::ShowLivingBody(bool show) {
    if (myavatar) myavatar->gameObject().SetActive(show);
}

// A skin index outside the colour table leaves the colour white. The same call serves living and
// ghost looks, which differ in the material list passed in.
void PlayerController::ApplyLook(const std::vector<std::string>& materials) {
    if (!myavatar) return;
    engine::App& a = app();
    GameData* d = data ? data : &GameData::Asset(a);
    myavatar->SetMat(CharacterMaterials(a, materials));
    glm::vec4 color(1);
    if (currentskin >= 0 && currentskin < static_cast<int>(d->skincolors.size()))
        color = d->skincolors[static_cast<size_t>(currentskin)].rgba;
    for (engine::CharacterModel* m : myavatar->rend)
        if (m)
            for (engine::MeshRenderer* r : m->colored) SetProperties(*r, color);
}

void PlayerController::SeeThrough(bool ghost) {
    // A ghost floats half transparent and casts no blob on the floor.
    if (!myavatar) return;
    for (engine::CharacterModel* m : myavatar->rend)
        if (m) m->SetAlpha(ghost ? kGhostAlpha : 1.0f);
}

// Chooses the nearest valid victim in reach. It has to run again whenever the answer may change:
// KillTrigger calls it on each enter, exit and reset, YouKilledLocal when a chosen victim starts
// dying, and KillRefusedLocal after a kill is taken back.
void PlayerController::PlayerTrig() {
    if (!CanInput() || m_state != State::Alive || !imImposter()) return;
    auto* reach = dynamic_cast<KillTrigger*>(_detector);
    PlayerController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    if (reach)
        for (const TriggerPlayer& t : reach->triggerPlayer) {
            PlayerController* c = t.player;
            if (!c || c == this || &c->gameObject() == &gameObject()) continue;
            if (!c->ValidVictim()) continue;
            const float d = SquaredDistance(*this, *c);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    // Assigned even when nothing was found, so a victim who has left the reach does not stay
    // selected.
    canKillcrewmate = best;
    Setcankill(best && best->ImAlive() && !best->imImposter());
}

// The killer's half of a kill. It checks the victim once more, tells all clients, turns to face
// the victim and starts the kill state and cooldown. The victim's death runs separately, in
// YouKilled or MeKilledWhileDisconnected.
void PlayerController::YouKiller() {
    if (!Simulates() || !imImposter()) return;
    if (GameManager::GameEnd()) return;  // the match is decided: nothing counts any more
    PlayerController* victim = canKillcrewmate;
    if (!victim || !victim->pv) return;
    if (!victim->ValidVictim()) {
        // Another kill of this victim has begun (or it died): this one never starts, so the
        // cooldown stays as it was, and the reach chooses again.
        PlayerTrig();
        return;
    }
    // Must be set before the message goes out, because the victim's handler takes it as killedBy.
    // Clients that did not start the kill have no such pointer and look the killer up from the
    // sender.
    victim->m_pendingKiller = this;
    std::string owner;
    // A dropped owner cannot run its own death sequence, so the killer's client runs it in its
    // place.
    if (victim->OwnerInactive(&owner)) {
        victim->MeKilledWhileDisconnected();
        engine::log::Info("{}IsInactive", owner);
    } else {
        victim->pv->RPC(Msg::YouKilled, MessageTarget::All);
    }
    if (MainBody && victim->MainBody) {
        engine::Transform& t = MainBody->transform();
        const glm::vec3 d = victim->MainBody->transform().position() - t.position();
        // With no horizontal offset there is no direction to face, and atan2 would give 0 and snap
        // the killer round. Otherwise yaw 0 looks along +z: a victim straight along +x gives
        // atan2(d, 0), which is 90 degrees.
        if (d.x != 0 || d.z != 0) {
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            const glm::vec3 e = t.eulerAngles();
            t.SetEulerAngles({e.x, yaw, e.z});
            // Kept equal to the new yaw, so the stored heading and the transform agree.
            currentYRotation = yaw;
        }
    }
    m_state = State::Kill;
    timer = kKillTurnSeconds;
    canKillcrewmate = nullptr;
    Setcankill(false);
    // Bots keep their cooldown in their brain, the human's lives in the InputManager;
    // KillRefusedLocal makes the same split when it gives the cooldown back.
    if (AI) {
        if (ai) ai->RestartKillCooldown();
    } else if (InputManager* im = InputManager::manager()) {
        im->StartCoolDown();
    }
}

// Receives the kill on each client and decides whether it counts before YouKilledLocal plays it. A
// call outside any RPC has sender 0 and is treated as coming from this client.
void PlayerController::YouKilled() {
    const auto* view = gameObject().GetComponent<net::NetworkView>();
    const net::RpcInfo* rpc = view ? view->CurrentRpc() : nullptr;
    const int sender = rpc ? rpc->sender : 0;
    const net::Player* local = GameNetwork::LocalPlayer();
    const bool fromHere = !rpc || (local && sender == local->actorNumber);
    if (GameManager::GameEnd()) {
        // Each rejected path clears the pending killer, so that a later death cannot be credited
        // to it.
        m_pendingKiller = nullptr;
        engine::log::Info("a kill of '{}' arrived after the match ended; ignored", _name);
        return;
    }
    // Example: actors 2 and 3 kill the same victim and the master receives 2 first, storing it in
    // m_killActor. When the message of 3 arrives the victim is already dying, 3 differs from 2,
    // and the character of actor 3 is sent KillRefused. A repeat from 2 matches and costs it
    // nothing.
    if (m_dying || !ImAlive()) {
        m_pendingKiller = nullptr;
        // Two kills of one victim crossed on the wire. The master's order decides: the kill it
        // saw first stands, the later killer gets its cooldown back.
        if (MyNetwork::IsMasterClient() && !fromHere && sender != m_killActor)
            if (PlayerController* loser = HumanOfActor(sender); loser && loser->pv)
                loser->pv->RPC(Msg::KillRefused, MessageTarget::All);
        return;
    }
    m_killActor = sender;
    if (!m_pendingKiller && !fromHere) m_pendingKiller = HumanOfActor(sender);
    YouKilledLocal();
}

// Goes by the owner of the network view and passes over room objects, so only a character owned by
// that player is returned. Null for actor numbers of 0 or below, or when no such character is in
// the scene.
PlayerController* PlayerController::HumanOfActor(int actor) const {
    if (actor <= 0) return nullptr;
    for (PlayerController* pc : engine::App::Current().FindObjectsOfType<PlayerController>()) {
        const auto* view = pc->gameObject().GetComponent<net::NetworkView>();
        if (view && !view->IsRoomObject() && view->OwnerActor() == actor) return pc;
    }
    return nullptr;
}

// Plays the start of the death on this client. The pending killer is taken out before the
// duplicate check, so a rejected second kill leaves none behind.
void PlayerController::YouKilledLocal() {
    PlayerController* killer = std::exchange(m_pendingKiller, nullptr);
    // Dying or dead already: a second kill of the same victim, or a late duplicate.
    if (m_dying || (!ImAlive() && m_state != State::Alive)) return;
    // ImAlive turns false only when the body is placed, so for the 0.4 seconds until then this
    // flag is what turns a second kill away.
    m_dying = true;
    killedBy = killer;
    OnDeath.Invoke(false);
    StepsOn(false);
    // From now on nobody may pick this character as a victim.
    for (PlayerController* pc : app().FindObjectsOfType<PlayerController>())
        if (pc != this && pc->canKillcrewmate == this) pc->PlayerTrig();
    // All clients do the steps above, but only the simulating one runs the timers. The others get
    // the body through PlaceDeadBodyRpc, so it is placed once.
    if (!Simulates()) return;
    Invoke(kBodyDelay, [this] { PlaceDeadBody(); });
    SetCanInput(false);
}

// Runs 0.4 seconds after the kill and starts the ghost timer, so the ghost appears 3.4 seconds
// after the kill.
void PlayerController::PlaceDeadBody() {
    PlayerKilled(_name);
    m_state = State::Death;
    Invoke(kGhostDelay, [this] { MadeMeGhost(); });
    if (pv) pv->RPC(Msg::PlaceDeadBodyRpc, MessageTarget::All);
}

void PlayerController::PlayerKilled(const std::string& name) {
    // A human's death is announced by its own client and a bot's by the master, which keeps the
    // roster from hearing of one death from several clients.
    if (!Simulates() || !(IsHuman() || MyNetwork::IsMasterClient())) return;
    if (MyPV* meeting = MeetingPV()) meeting->RPC(Msg::PlayerDead, MessageTarget::All, name);
}

// Swaps the living avatar for the body, on the spot where this client sees the character. Also
// called directly by Rejoin, so it must work without a kill before it.
void PlayerController::PlaceDeadBodyRpcLocal() {
    StepsOn(false);
    if (Deadbody && MainBody) {
        Deadbody->transform().SetPosition(MainBody->transform().position());
        Deadbody->transform().SetRotation(MainBody->transform().rotation());
        Deadbody->SetActive(true);
    }
    ShowLivingBody(false);
    // A ghost already floating (a rejoin replays the body) stays a ghost.
    if (m_state != State::Ghost) m_state = State::Death;
    SetImAlive(false);
    if (Simulates() && IsLocalHuman())
        if (MyNetwork* net = MyNetwork::net()) net->SetAliveStatus();
    // Only the master may write another player's status: it records a dropped victim's death.
    if (OwnerInactive())
        if (const auto* view = gameObject().GetComponent<net::NetworkView>())
            if (const net::Room* room = GameNetwork::CurrentRoom())
                if (const net::Player* owner = room->GetPlayer(view->OwnerActor()))
                    PropertyUtils::SetRemotePlayerProperty(*owner, PropertyKeys::MyStatus, false);
}

void PlayerController::YouKilledAuthority() {
    YouKilledAuthorityLocal();
    std::string owner;
    if (OwnerInactive(&owner) && m_state != State::Ghost) {
        MeKilledWhileDisconnected();
        engine::log::Info("{}IsInactive", owner);
    }
}

// Death by ejection. Unlike a kill it places no body: the avatar vanishes at once, any body is
// hidden, and the ghost follows after 3 seconds.
void PlayerController::YouKilledAuthorityLocal() {
    // Read before SetImAlive(false) below, which would make each announcement look like a repeat.
    // OnDeath gets true here and false for a kill, which is how KillSound stays silent on an
    // ejection.
    const bool first = ImAlive();
    if (first) OnDeath.Invoke(true);
    SetCanInput(false);
    hidebody = true;
    SetImAlive(false);
    if (m_state != State::Ghost) m_state = State::Death;
    ShowLivingBody(false);
    StepsOn(false);
    // Every client announces the ejection, so it arrives once per client: act on the first.
    if (!first || !Simulates()) return;
    if (IsLocalHuman())
        if (MyNetwork* net = MyNetwork::net()) net->SetAliveStatus();
    PlayerKilled(_name);
    if (pv) pv->RPC(Msg::HideDeadBody, MessageTarget::All);
    Invoke(kGhostDelay, [this] { MadeMeGhost(); });
}

void PlayerController::HideDeadBodyLocal() {
    // A living character is left alone, so the death has to be applied before this is called, as
    // Rejoin does.
    if (ImAlive()) return;
    if (Deadbody) Deadbody->SetActive(false);
    hidebody = true;
    if (Simulates() && IsLocalHuman())
        if (MyNetwork* net = MyNetwork::net()) net->SetBodyStatus(true);
}

// Comes from the timers of PlaceDeadBody and the ejection, or at once from Rejoin. The timers are
// not cancelled on a revival, which is why life is checked first.
void PlayerController::MadeMeGhost() {
    if (ImAlive()) return;  // revived before the ghost came
    StepsOn(false);
    m_state = State::Ghost;
    // As a trigger the collider no longer blocks, and a kinematic body is not moved by forces, so
    // the ghost drifts through things. GivemeliveLocal undoes both.
    if (m_collider) m_collider->SetTrigger(true);
    if (m_rb) m_rb->SetKinematic(true);
    GameData* d = data ? data : &GameData::Asset(app());
    ShowLivingBody(true);
    ApplyLook(d->ghostskin);
    SeeThrough(true);
    if (_anim) _anim->SetLayerWeight(kGhostLayer, 1);
    if (IsLocalHuman())
        if (InputManager* im = InputManager::manager()) im->Resetall();
    // While the local game is paused a bot's ghost does not get its input back here.
    if (AI && PlayerManagerLocal::ispause()) return;
    // During a meeting input stays off; the ghost look is already in place by then.
    if (!CharacterHooks::Of(app()).InMeeting() && !CanInput()) SetCanInput(true);
    if (IsLocalHuman() && GameManager::CanShowAd())
        if (MonetizationManager* m = MonetizationManager::Instance()) m->ShowInterstitial();
}

// The refusal goes to all clients, but only the one simulating the killer has a kill to take back.
void PlayerController::KillRefusedLocal() {
    if (!Simulates()) return;
    // The master saw another kill of the same victim first: this one did not happen.
    if (m_state == State::Kill) {
        m_state = State::Alive;
        timer = 0;
        if (ai) ai->KillFinished();
    }
    if (AI) {
        if (ai) ai->CancelKillCooldown();
    } else if (InputManager* im = InputManager::manager()) {
        im->CancelCoolDown();
    }
    engine::log::Info("'{}' was not the first to kill its victim; its cooldown is kept", _name);
    PlayerTrig();
}

// Stands in for the victim's own client. It starts no ghost timer: the status stored below is what
// Rejoin reads when the owner returns, and it makes the ghost then.
void PlayerController::MeKilledWhileDisconnected() {
    m_dying = true;
    killedBy = std::exchange(m_pendingKiller, nullptr);
    StepsOn(false);
    // The body still goes out as a message after the usual 0.4 seconds, so all clients see it
    // appear as in a normal kill.
    Invoke(kBodyDelay, [this] {
        if (pv) pv->RPC(Msg::PlaceDeadBodyRpc, MessageTarget::All);
    });
    engine::log::Info("{} was killed while disconnected", _name);
    if (MyPV* meeting = MeetingPV()) meeting->RPC(Msg::PlayerDead, MessageTarget::All, _name);
    m_state = State::Death;
    SetCanInput(false);
    if (const auto* view = gameObject().GetComponent<net::NetworkView>())
        if (const net::Room* room = GameNetwork::CurrentRoom())
            if (const net::Player* owner = room->GetPlayer(view->OwnerActor()))
                PropertyUtils::SetRemotePlayerProperty(*owner, PropertyKeys::MyStatus, false);
}

void PlayerController::PlayerDisconnect(const std::string& nickname) {
    if (!Simulates() || !(IsHuman() || MyNetwork::IsMasterClient())) return;
    if (MyPV* meeting = MeetingPV())
        meeting->RPC(Msg::PlayerDisconnected, MessageTarget::All, nickname);
}

// Works as a switch: a living character is killed through the normal message, without a pending
// killer, and a dead one is revived on all clients.
void PlayerController::AliveME() {
    if (!pv) return;
    if (ImAlive()) {
        pv->RPC(Msg::YouKilled, MessageTarget::All);
        return;
    }
    pv->RPC(Msg::Givemelive, MessageTarget::All);
    if (InputManager* im = InputManager::manager()) im->Resetall();
    if (Simulates() && (IsHuman() || MyNetwork::IsMasterClient()))
        if (MyPV* meeting = MeetingPV()) meeting->RPC(Msg::PlayerAlive, MessageTarget::All, _name);
}

// Undoes what death and ghost changed: look, alpha, animator layer, physics, steps and flags. A
// new change made on dying needs its reverse here.
void PlayerController::GivemeliveLocal() {
    GameData* d = data ? data : &GameData::Asset(app());
    if (Deadbody) Deadbody->SetActive(false);
    ShowLivingBody(true);
    ApplyLook(d->skin);
    SeeThrough(false);
    if (_anim) _anim->SetLayerWeight(kGhostLayer, 0);
    if (m_collider) m_collider->SetTrigger(false);
    if (m_rb) m_rb->SetKinematic(false);
    StepsOn(true);
    // The ghost may have drifted far away, so the character comes back where its body lies.
    // Switching the body off earlier does not lose its position.
    if (Deadbody && MainBody) {
        MainBody->transform().SetPosition(Deadbody->transform().position());
        MainBody->transform().SetRotation(Deadbody->transform().rotation());
        currentYRotation = Deadbody->transform().eulerAngles().y;
    }
    if (pv && pv->IsMine && freelookCam)
        SetStencil(freelookCam->Cam_mode() == CamMode::TopDown ? 1 : 0);
    hidebody = false;
    m_dying = false;
    killedBy = nullptr;
    // Back to a value that is neither a real actor nor the 0 of a local call, so the next kill is
    // judged afresh.
    m_killActor = -1;
    m_state = State::Alive;
    SetCanInput(true);
    SetImAlive(true);
}

void PlayerController::ReportBody() {
    if (!Simulates() || GameManager::GameEnd()) return;
    if (MyPV* meeting = MeetingPV()) meeting->RPC(Msg::DeadbodyRpc, MessageTarget::All, _name);
}

void PlayerController::EmergencyMeeting() {
    if (!Simulates() || GameManager::GameEnd()) return;
    if (MyPV* meeting = MeetingPV())
        meeting->RPC(Msg::EmergencyMeetingRpc, MessageTarget::All, _name);
}

// Rebuilds a returning player's state from the properties kept in the room. A missing status
// counts as alive. The death steps run in order: placing the body clears the alive flag, which
// HideDeadBodyLocal and MadeMeGhost both require to be false.
void PlayerController::Rejoin() {
    const auto* view = gameObject().GetComponent<net::NetworkView>();
    const net::Room* room = GameNetwork::CurrentRoom();
    const net::Player* owner = view && room ? room->GetPlayer(view->ControllerActor()) : nullptr;
    if (owner) {
        bool status = true, hidden = false, imposter = false;
        if (PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::MyStatus,
                                          status) &&
            !status) {
            PlaceDeadBodyRpcLocal();
            if (PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::HideBody,
                                              hidden) &&
                hidden)
                HideDeadBodyLocal();
            if (VotingPanel* vp = VotingPanel::main()) vp->PlayerDeadLocal(_name);
            if (Simulates()) MadeMeGhost();
        }
        // The imposter role is only added here, never taken away.
        if (PropertyUtils::TryGetProperty(owner->customProperties, PropertyKeys::ImImposter,
                                          imposter) &&
            imposter && !imImposter())
            SetimImposter(true);
    }
    // The roster is told in either case, whether the player came back alive or as a ghost.
    if (Simulates())
        if (MyPV* meeting = MeetingPV())
            meeting->RPC(Msg::PlayerConnected, MessageTarget::All, _name);
}
