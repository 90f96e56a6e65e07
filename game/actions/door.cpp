#include "game/actions/door.h"

#include <algorithm>

#include "engine/anim/animator.h"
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
    if (!leaf) leaf = gameObject().Find("Leaf");
}

void Door::Start() {
    if (!sabotage) sabotage = gameObject().GetComponentInParent<Sabotage>();
    if (obstacle) obstacle->SetEnabled(false);
    if (doorlock) doorlock->SetActive(false);
    if (leaf) m_leafShut = leaf->transform().position();
    m_started = true;
}

void Door::Update() {
    if (!leaf || !m_started) return;
    const float target = m_open ? 1.0f : 0.0f;
    if (m_slide == target) return;
    const float step = app().time().deltaTime() / kSlideSeconds;
    m_slide = m_open ? std::min(1.0f, m_slide + step) : std::max(0.0f, m_slide - step);
    leaf->transform().SetPosition(m_leafShut - glm::vec3(0, kSlideDepth * m_slide, 0));
}

bool Door::AnyoneInside() const {
    return std::any_of(triggerPlayer.begin(), triggerPlayer.end(),
                       [](const DoorPassenger& p) { return p.isenter; });
}

void Door::SetOpen(bool open) {
    m_open = open;
    if (anim) anim->SetBool("Open", open);
    // The leaf stops blocking at once; its slide is only the look.
    if (leaf)
        if (auto* c = leaf->GetComponent<engine::Collider>()) c->SetEnabled(!open);
}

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
    if (AnyoneInside()) return;
    if (!IsLocked) SetOpen(false);
}

void Door::SabotageDoor() {
    IsLocked = true;
    SetOpen(false);
    if (doorlock) doorlock->SetActive(true);
    if (obstacle) obstacle->SetEnabled(true);
}

void Door::UnLockDoor() {
    IsLocked = false;
    if (AnyoneInside()) SetOpen(true);
    if (obstacle) obstacle->SetEnabled(false);
    if (doorlock) doorlock->SetActive(false);
}

void DoorPassage(Door& door, engine::Collider& other, bool entering) {
    if (other.gameObject().tag() != "Player") return;
    auto* pc = other.gameObject().GetComponentInParent<PlayerController>();
    if (!pc || !pc->pv) return;
    Sabotage* s = door.sabotage ? door.sabotage : Sabotage::main();
    if (s) s->DoorCall(door, entering, pc->pv->NickName);
}
