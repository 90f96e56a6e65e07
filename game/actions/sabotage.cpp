/*
 * Carries sabotage from a button press to shared state and back. LockDoor, LightSabotage,
 * DeActiveLightSabotage and DoorCall mostly just send messages, and the matching Local receivers
 * change the doors, lights and cooldown, so a change belongs in the receiver if every client is to
 * see it. Tick counts the timers down and, on the master, sends the messages that end them. The
 * HUD, task system and characters are reached through optional hooks.
 */
#include "game/actions/sabotage.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "game/ui/room_sounds.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/actions/door.h"
#include "game/match/game_data.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"
#include "game/ui/sound_manager.h"

namespace {
constexpr float kMapCloseSeconds = 0.5f;

struct SabotageStatics {
    Sabotage* main = nullptr;
    Sabotage::Hooks hooks;
};
SabotageStatics& S() { return engine::App::Current().Statics<SabotageStatics>(); }

float DoorLockTime() {
    const GameSetting* s = GameData::setting();
    return s ? s->DoorLockTime : GameSetting{}.DoorLockTime;
}
float SabotageCooldown() {
    const GameSetting* s = GameData::setting();
    return s ? s->SabotageCooldown : GameSetting{}.SabotageCooldown;
}
}  // namespace

Sabotage*& Sabotage::main() { return S().main; }
Sabotage::Hooks& Sabotage::hooks() { return S().hooks; }

void Sabotage::Awake() {
    main() = this;
    if (!pv) pv = gameObject().GetComponent<MyPV>();
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
    ReceiveMessage(*this, Msg::RpcLockDoor, &Sabotage::RpcLockDoorLocal);
    ReceiveMessage(*this, Msg::DoorRpc, &Sabotage::DoorRpcLocal);
    ReceiveMessage(*this, Msg::StartCoolDown, &Sabotage::StartCoolDownLocal);
    ReceiveMessage(*this, Msg::EndCoolDown, &Sabotage::EndCoolDownLocal);
    ReceiveMessage(*this, Msg::LightSabotageRpc, &Sabotage::LightSabotageRpcLocal);
    ReceiveMessage(*this, Msg::DeLightSabotageRpc, &Sabotage::DeLightSabotageRpcLocal);

    // The characters read their light radii and the lights-out flag from here.
    auto& ch = CharacterHooks::Of(app());
    // These capture this, so OnDestroy has to clear them before the characters could call into a
    // destroyed controller.
    ch.normalLightRadius = [this] { return LightRadius; };
    ch.sabotageLightRadius = [this] { return SabotageLightRadius; };
    ch.lightsSabotaged = [this] { return IsLightSabotageActive(); };
}

void Sabotage::OnDestroy() {
    if (main() == this) main() = nullptr;
    auto& ch = CharacterHooks::Of(app());
    ch.normalLightRadius = nullptr;
    ch.sabotageLightRadius = nullptr;
    ch.lightsSabotaged = nullptr;
}

void Sabotage::Start() {
    for (RoomDoors& r : rooms)
        if (r.lockbutton) {
            // The name is captured by value, so the listener does not depend on the room's place
            // in the vector.
            const std::string name = r.name;
            r.lockbutton->onClick.AddListener([this, name] { LockDoor(name, true); });
        }
    if (lightsabotage) lightsabotage->onClick.AddListener([this] { LightSabotage(); });
    if (deActivePanel) deActivePanel->SetActive(CoolDown);
}

RoomDoors* Sabotage::FindRoom(const std::string& name) {
    for (RoomDoors& r : rooms)
        if (r.name == name) return &r;
    return nullptr;
}

// Sends only; the lock takes effect in RpcLockDoorLocal. Locking also starts the shared cooldown,
// while unlocking leaves it alone. The trailing 0 fills the message's third field, which that
// receiver does not read.
void Sabotage::LockDoor(const std::string& room, bool locked) {
    if (!pv) return;
    pv->RPC(Msg::RpcLockDoor, MessageTarget::All, room, locked, 0);
    if (locked) pv->RPC(Msg::StartCoolDown, MessageTarget::All);
}

void Sabotage::LightSabotage() {
    if (!pv) return;
    // Disabled before the message is sent, so that a second press cannot send it again while the
    // first is under way.
    if (lightsabotage) lightsabotage->interactable = false;
    pv->RPC(Msg::LightSabotageRpc, MessageTarget::All);
    pv->RPC(Msg::StartCoolDown, MessageTarget::All);
    PlaySound();
}

void Sabotage::DeActiveLightSabotage() {
    if (lightsabotage) lightsabotage->interactable = true;
    if (pv) pv->RPC(Msg::DeLightSabotageRpc, MessageTarget::All);
}

void Sabotage::ResetDoors() {
    for (Door* d : doors)
        if (d) d->ResetDoor();
}

// A door is identified by its position in doors, so that list must have the same order on every
// client: the fourth door travels as 3 and is looked up as doors[3]. A door not in the list sends
// nothing.
void Sabotage::DoorCall(Door& door, bool entering, const std::string& name) {
    const auto it = std::find(doors.begin(), doors.end(), &door);
    if (it == doors.end() || !pv) return;
    pv->RPC(Msg::DoorRpc, MessageTarget::All, name, entering,
            static_cast<std::int32_t>(it - doors.begin()));
}

// Handles every room with the given name. Null doors are skipped, and each client takes the lock
// time from its own settings.
void Sabotage::RpcLockDoorLocal(TransferMsg m) {
    const bool locked = m.v2;
    if (locked) PlaySound();
    bool found = false;
    for (RoomDoors& r : rooms) {
        if (r.name != m.v1) continue;
        found = true;
        if (r.doors.empty()) continue;  // a room without doors keeps its state
        for (Door* d : r.doors) {
            if (!d) continue;
            if (locked)
                d->SabotageDoor();
            else
                d->UnLockDoor();
        }
        r.IsLocked = locked;
        r.timer = locked ? DoorLockTime() : 0;
    }
    if (!found) engine::log::Warn("sabotage: no lockable room '{}'; lock ignored", m.v1);
}

void Sabotage::DoorRpcLocal(TransferMsg m) {
    // The range is tested before the element is read, as the index comes from a message: with five
    // doors, -1 and 5 are both dropped.
    if (m.v3 < 0 || m.v3 >= static_cast<int>(doors.size()) || !doors[static_cast<size_t>(m.v3)]) {
        engine::log::Error("sabotage: door {} does not exist; passage of '{}' dropped", m.v3, m.v1);
        return;
    }
    Door& d = *doors[static_cast<size_t>(m.v3)];
    if (m.v2)
        d.openDoor(m.v1);
    else
        d.closeDoor(m.v1);
}

void Sabotage::StartCoolDownLocal() {
    CoolDown = true;
    if (deActivePanel) deActivePanel->SetActive(true);
    cooldowntimer = SabotageCooldown();
    // Either the HUD closes the map or this object does, never both.
    if (auto& but = hooks().SabotageBut) {
        but(false);
    } else if (sabotagemap) {
        // Without a HUD the map closes itself, as the HUD's button would.
        Invoke(kMapCloseSeconds, [this] {
            // Tested again because the map may have been cleared during the delay.
            if (sabotagemap) sabotagemap->SetActive(false);
        });
    }
}

void Sabotage::EndCoolDownLocal() {
    CoolDown = false;
    if (auto& but = hooks().SabotageBut) but(true);
    if (deActivePanel) deActivePanel->SetActive(false);
}

void Sabotage::LightSabotageRpcLocal() {
    // Has to be tested before the flag is set below; a repeated message then does not play the cue
    // again.
    if (audio && !IsLightSabotageActive())
        if (auto clip = room_sounds::Cue(app(), "lights-out")) audio->PlayOneShot(clip);
    m_lightsOut.Set(true);
    if (lightsabotage) lightsabotage->interactable = false;
    TweenLocalVision(true);
    if (auto& offer = hooks().SabotageTask) offer();
}

void Sabotage::DeLightSabotageRpcLocal() {
    m_lightsOut.Set(false);
    if (lightsabotage) lightsabotage->interactable = true;
    TweenLocalVision(false);
    if (auto& withdraw = hooks().DeActiveSabotageTask) withdraw();
}

// Imposters keep their sight when the lights go out, but the normal radius is given back to
// everyone, which also covers a player whose role changed in the dark.
void Sabotage::TweenLocalVision(bool dark) {
    PlayerController* me = PlayerController::manager();
    if (!me) return;
    if (dark) {
        if (!me->imImposter()) me->LightSabotage(SabotageLightRadius);
    } else {
        me->LightSabotage(LightRadius);
    }
}

void Sabotage::PlaySound() {
    if (!audio) return;
    // The audio manager's sabotage sound; the engine's alarm without one.
    SoundManager* sm = SoundManager::manager();
    auto clip = sm && sm->sabotageclip ? sm->sabotageclip : engine::Audio::Of(app()).Clip("alarm");
    if (clip) audio->PlayOneShot(clip);
}

void Sabotage::Update() { Tick(app().time().deltaTime()); }

void Sabotage::Tick(float dt) {
    const bool master = MyNetwork::IsMasterClient();
    const float lockTime = DoorLockTime();
    for (RoomDoors& r : rooms) {
        if (!r.IsLocked) {
            // Set on every frame for an unlocked room, so a lock button disabled elsewhere would
            // not stay disabled.
            if (r.lockbutton) r.lockbutton->interactable = true;
            if (r.remainingtime) r.remainingtime->fillAmount = 0;
            continue;
        }
        r.timer -= dt;
        if (r.lockbutton) r.lockbutton->interactable = false;
        // The share of the lock time still left: 2.5 of 10 seconds gives 0.25. The test avoids
        // dividing by zero when the lock time is 0.
        if (r.remainingtime) r.remainingtime->fillAmount = lockTime > 0 ? r.timer / lockTime : 0;
        // On other clients the timer runs on below zero, and the room stays locked until the
        // master's message arrives.
        if (master && r.timer <= 0) {
            // Cleared at once so the unlock is sent once even before it comes back.
            r.IsLocked = false;
            LockDoor(r.name, false);
        }
    }
    if (!CoolDown) return;
    const int whole = static_cast<int>(cooldowntimer);
    if (auto& label = hooks().sabotagecoldown) label(whole);
    // Clamped because a client waiting for the master's message counts past zero: -1.2 becomes -1
    // and is shown as 0. The hook above receives the unclamped number.
    if (cooldownText) cooldownText->text = std::to_string(std::max(0, whole));
    if (master && cooldowntimer <= 0) {
        if (pv) pv->RPC(Msg::EndCoolDown, MessageTarget::All);
        // As with the locks, clearing the flag at once keeps the next frame from sending the end
        // message again.
        CoolDown = false;
    }
    cooldowntimer -= dt;
}
