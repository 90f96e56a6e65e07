/*
 * Turns trigger contacts into game actions: who is in kill reach, when the report and emergency
 * buttons light up, and callbacks for a player's own view. The kill reach keeps a list of
 * characters by name and, after each change, has its PlayerController choose a victim again. The
 * button triggers react only to the local human's character and pass the result to the
 * InputManager. The sound part listens to events instead of colliders and plays a random clip when
 * its character is killed.
 */
#include "game/player/kill_trigger.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/actions/input_manager.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"
#include "net/view/network_view.h"

namespace {
constexpr std::string_view kPlayerTag = "Player";

bool IsPlayer(engine::Collider& c) { return c.gameObject().CompareTag(kPlayerTag); }

/// The local human's own character behind a collider, or null.
PlayerController* OwnCharacter(engine::Collider& c) {
    if (!IsPlayer(c)) return nullptr;
    PlayerController* pc = CharacterOf(c);
    return pc && pc->pv && pc->pv->IsMine && !pc->AI ? pc : nullptr;
}
}  // namespace

PlayerController* CharacterOf(engine::Collider& c) {
    return c.gameObject().GetComponentInParent<PlayerController>();
}

void KillTrigger::Start() {
    if (!playerController) playerController = gameObject().GetComponentInParent<PlayerController>();
}

// Entries are keyed by name, so a character that enters again, perhaps with a second collider,
// refreshes its pointer and adds no duplicate.
void KillTrigger::EnterPlayer(PlayerController& pc) {
    const std::string& name = pc.pv ? pc.pv->NickName : pc._name;
    bool found = false;
    for (TriggerPlayer& t : triggerPlayer)
        if (t.name == name) {
            t.player = &pc;
            t.isenter = true;
            found = true;
        }
    if (!found) {
        triggerPlayer.emplace_back(name, true);
        triggerPlayer.back().player = &pc;
    }
    UpdateTrigs();
}

// A name that isn't listed changes nothing, but the victim is still chosen again.
void KillTrigger::ExitPlayer(const std::string& name) {
    auto it = std::find_if(triggerPlayer.begin(), triggerPlayer.end(),
                           [&](const TriggerPlayer& t) { return t.name == name; });
    if (it != triggerPlayer.end()) {
        it->isenter = false;
        triggerPlayer.erase(it);
    }
    UpdateTrigs();
}

void KillTrigger::ResetTrigger() {
    triggerPlayer = {};
    UpdateTrigs();
}

void KillTrigger::UpdateTrigs() {
    // Looked up here too, since a contact or reset may come before Start has run.
    if (!playerController) playerController = gameObject().GetComponentInParent<PlayerController>();
    if (playerController) playerController->PlayerTrig();
}

void KillTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (PlayerController* pc = CharacterOf(other)) EnterPlayer(*pc);
}

void KillTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Uses the MyPV nickname, the same key EnterPlayer prefers, so the entry can be found again.
    if (auto* p = other.gameObject().GetComponentInParent<MyPV>()) ExitPlayer(p->NickName);
}

void ReportTrigger::Awake() {
    if (!pv) pv = gameObject().GetComponentInParent<MyPV>();
    if (!owner) owner = gameObject().GetComponentInParent<PlayerController>();
}

void ReportTrigger::OnTriggerEnter(engine::Collider& other) {
    PlayerController* reporter = OwnCharacter(other);
    // The character this client plays itself offers no report, nor can anyone report their own
    // body. What remains is the local human touching somebody else's trigger, whose owner is
    // passed on.
    if (!reporter || (pv && pv->IsMine && !pv->AI) || reporter == owner) return;
    if (InputManager* im = InputManager::manager()) im->ReportTrig(true, owner);
}

void ReportTrigger::OnTriggerExit(engine::Collider& other) {
    PlayerController* reporter = OwnCharacter(other);
    if (!reporter || (pv && pv->IsMine && !pv->AI) || reporter == owner) return;
    if (InputManager* im = InputManager::manager()) im->ReportTrig(false, nullptr);
}

void EmergnecyMeeting::OnTriggerEnter(engine::Collider& other) {
    PlayerController* me = OwnCharacter(other);
    if (!me || !me->ImAlive()) return;
    InputManager* im = InputManager::manager();
    // Acts only on a real change, so further contacts do not switch the button on twice.
    if (im && !im->emerUse()) im->UseEmergnecyTrig(true);
}

void EmergnecyMeeting::OnTriggerExit(engine::Collider& other) {
    PlayerController* me = OwnCharacter(other);
    if (!me || !me->ImAlive()) return;
    InputManager* im = InputManager::manager();
    if (im && im->emerUse()) im->UseEmergnecyTrig(false);
}

namespace {
// A view id of 0 means the view has no network identity, so ownership then comes from MyPV.
bool OwnView(engine::Collider& c) {
    if (!IsPlayer(c)) return false;
    if (const auto* view = c.gameObject().GetComponentInParent<net::NetworkView>())
        if (view->ViewId() != 0) return view->IsMine();
    const auto* p = c.gameObject().GetComponentInParent<MyPV>();
    return p && p->IsMine;
}
}  // namespace

void OnTriggerNetwork::OnTriggerEnter(engine::Collider& other) {
    if (!OwnView(other)) return;
    for (auto& fn : TriggerEnterEvent)
        if (fn) fn();
}

void OnTriggerNetwork::OnTriggerExit(engine::Collider& other) {
    if (!OwnView(other)) return;
    for (auto& fn : TriggerExitEvent)
        if (fn) fn();
}

void KillSound::Start() {
    if (!source) source = gameObject().GetComponent<engine::AudioSource>();
    if (!player) player = gameObject().GetComponentInParent<PlayerController>();
    // The returned ids are kept because OnDestroy needs them to unsubscribe; the callbacks hold a
    // pointer to this component and must not outlive it.
    if (player) m_death = player->OnDeath.Subscribe([this](bool auth) { OnDeath(auth); });
    if (killedEvent) m_killed = killedEvent->Subscribe([this] { Play(); });
}

void KillSound::OnDestroy() {
    if (player && m_death) player->OnDeath.Unsubscribe(m_death);
    if (killedEvent && m_killed) killedEvent->Unsubscribe(m_killed);
    m_death = m_killed = 0;
}

void KillSound::OnDeath(bool isAuth) {
    // True marks an ejection, which has no kill sound.
    if (!isAuth) Play();
}

void KillSound::Play() {
    // An empty list has to stop here, since there would be no clip to index.
    if (!source || sounds.empty()) return;
    const int i = app().random().Range(0, static_cast<int>(sounds.size()));
    lastPlayed = sounds[static_cast<size_t>(i)];
    source->PlayOneShot(lastPlayed);
}
