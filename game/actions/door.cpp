/*
 * Runs one door from the names of the characters standing in its volume. DoorPassage filters
 * contacts and hands them to Sabotage::DoorCall; openDoor and closeDoor update the passenger list,
 * and SabotageDoor and UnLockDoor override it. These four change the state through SetOpen, which
 * switches the leaf's collider at once, while Update slides the leaf towards that state over later
 * frames. IsLocked is checked by the callers, not by SetOpen.
 */
#include "game/actions/door.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "game/ui/room_sounds.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "game/actions/sabotage.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"

namespace {
constexpr float kSlideSeconds = 0.3f;
constexpr float kSlideDepth = 2.6f;  // the leaf sinks below the floor when open
}  // namespace

// Built once on the first call and then shared, so it is handed out as const. The two transitions
// test the same bool in opposite senses, so "Open" alone decides the state.
std::shared_ptr<const engine::AnimatorController> Door::Controller() {
    static const std::shared_ptr<const engine::AnimatorController> c = [] {
        using engine::AnimatorCondition;
        auto ctl = std::make_shared<engine::AnimatorController>();
        ctl->name = "Door";
        ctl->parameters = {{"Open", engine::AnimatorParamType::Bool}};
        engine::AnimatorLayer base;
        base.name = "Base";
        base.defaultState = "Closed";
        base.states = {{"Closed", kSlideSeconds, false, 1, "", {}},
                       {"Opened", kSlideSeconds, false, 1, "", {}}};
        base.transitions = {{"Closed", "Opened", {{"Open", AnimatorCondition::Mode::If, 0}}},
                            {"Opened", "Closed", {{"Open", AnimatorCondition::Mode::IfNot, 0}}}};
        ctl->layers = {base};
        return ctl;
    }();
    return c;
}

void Door::Awake() {
    if (!anim) anim = gameObject().GetComponent<engine::Animator>();
    if (!obstacle) obstacle = gameObject().GetComponent<engine::NavMeshObstacle>();
}

// Looked up each time: while the scene unloads, children go first and contacts
// still report.
engine::GameObject* Door::doorlock() const { return gameObject().Find("DoorLock"); }
engine::GameObject* Door::leaf() const { return gameObject().Find("Leaf"); }

void Door::OnDestroy() {
    Sabotage* s = Sabotage::main();
    if (!s) return;
    // Entries are nulled rather than erased, so the other doors keep their positions and readers
    // of these lists must expect null. The cast gives std::replace two values of the same type.
    std::replace(s->doors.begin(), s->doors.end(), this, static_cast<Door*>(nullptr));
    for (RoomDoors& r : s->rooms)
        std::replace(r.doors.begin(), r.doors.end(), this, static_cast<Door*>(nullptr));
}

void Door::Start() {
    if (!sabotage) sabotage = gameObject().GetComponentInParent<Sabotage>();
    if (obstacle) obstacle->SetEnabled(false);
    if (engine::GameObject* lock = doorlock()) lock->SetActive(false);
    // The slide is measured from this position, so the leaf must still be shut here; Update waits
    // for m_started for that reason.
    if (engine::GameObject* l = leaf()) m_leafShut = l->transform().position();
    m_started = true;
}

void Door::Update() {
    const float target = m_open ? 1.0f : 0.0f;
    // The exact float comparison works because the clamps below land on precisely 0 or 1.
    if (!m_started || m_slide == target) return;
    engine::GameObject* l = leaf();
    if (!l) return;
    // A 0.03 s frame gives a step of 0.1, which moves the leaf 0.26 units. Reversing midway
    // continues from the current m_slide.
    const float step = app().time().deltaTime() / kSlideSeconds;
    m_slide = m_open ? std::min(1.0f, m_slide + step) : std::max(0.0f, m_slide - step);
    l->transform().SetPosition(m_leafShut - glm::vec3(0, kSlideDepth * m_slide, 0));
}

bool Door::AnyoneInside() const {
    return std::any_of(triggerPlayer.begin(), triggerPlayer.end(),
                       [](const DoorPassenger& p) { return p.isenter; });
}

void Door::SetOpen(bool open) {
    // Compared before m_open is overwritten, so a repeated report of the same passage plays no
    // second sound.
    if (open != m_open && m_started)
        if (auto* src = gameObject().GetComponent<engine::AudioSource>())
            if (auto clip = room_sounds::Cue(app(), "door")) src->PlayOneShot(clip, 0.6f);
    m_open = open;
    if (anim) anim->SetBool("Open", open);
    // The leaf stops blocking at once; its slide is only the look.
    if (engine::GameObject* l = leaf())
        if (auto* c = l->GetComponent<engine::Collider>()) c->SetEnabled(!open);
}

// Reusing the entry with the same name keeps repeated reports from adding duplicates. The passage
// is recorded even while locked, because UnLockDoor needs it.
void Door::openDoor(const std::string& name) {
    bool found = false;
    for (DoorPassenger& p : triggerPlayer)
        if (p.name == name) {
            p.isenter = true;
            found = true;
        }
    if (!found) triggerPlayer.push_back({name, true});
    if (!IsLocked) SetOpen(true);
}

void Door::closeDoor(const std::string& name) {
    for (DoorPassenger& p : triggerPlayer)
        if (p.name == name) p.isenter = false;
    // With two characters inside, the first to leave only clears its own flag; the door shuts
    // after the second.
    if (AnyoneInside()) return;
    if (!IsLocked) SetOpen(false);
}

void Door::SabotageDoor() {
    IsLocked = true;
    SetOpen(false);
    if (engine::GameObject* lock = doorlock()) lock->SetActive(true);
    if (obstacle) obstacle->SetEnabled(true);
}

void Door::UnLockDoor() {
    IsLocked = false;
    // Someone who entered during the lock and is still inside gets the door opened now, without a
    // new contact.
    if (AnyoneInside()) SetOpen(true);
    if (obstacle) obstacle->SetEnabled(false);
    if (engine::GameObject* lock = doorlock()) lock->SetActive(false);
}

void DoorPassage(Door& door, engine::Collider& other, bool entering) {
    if (door.destroyed()) return;
    if (other.gameObject().tag() != "Player") return;
    auto* pc = other.gameObject().GetComponentInParent<PlayerController>();
    if (!pc || !pc->pv) return;
    // A character hidden in the vents opens nothing; its leaving is still recorded.
    if (entering && pc->HiddenInVent()) return;
    Sabotage* s = Sabotage::main();
    if (s) s->DoorCall(door, entering, pc->pv->NickName);
}
