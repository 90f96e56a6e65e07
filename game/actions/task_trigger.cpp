/*
 * Turns the local player's contacts with a station into state changes, and state changes into the
 * look of its outlines. Start gathers the outlines and subscribes Restyle to the state, so whoever
 * sets the state also updates the look. A contact that passes Reacts runs the station's own event,
 * then the shared UseTrig hook, and last sets the state.
 */
#include "game/actions/task_trigger.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/renderers.h"
#include "game/map/match_map.h"
#include "game/player/player_controller.h"

namespace {
struct TaskTriggerStatics {
    std::function<void(bool, int, TaskTrigger*)> useTrig;
};

// Walks the whole subtree depth first. Outlines on the starting object itself are not collected,
// only those on its descendants.
void CollectOutlines(engine::GameObject& o, std::vector<engine::Outline*>& out) {
    for (engine::GameObject* ch : o.children()) {
        for (engine::Outline* ol : ch->GetComponents<engine::Outline>()) out.push_back(ol);
        CollectOutlines(*ch, out);
    }
}
}  // namespace

std::function<void(bool, int, TaskTrigger*)>& TaskTrigger::UseTrig() {
    return engine::App::Current().Statics<TaskTriggerStatics>().useTrig;
}

glm::vec3 TaskTrigger::GetPosition(int i) const {
    // One formula for the map's validation and the bots' standing places.
    MapStation s;
    s.position = gameObject().transform().position();
    s.pos = pos;
    s.rot = rot;
    s.offset = offset;
    s.RadiusAroundTarget = RadiusAroundTarget;
    return s.GetPosition(i);
}

void TaskTrigger::Start() {
    m_outlines.clear();
    CollectOutlines(gameObject(), m_outlines);
    m_sub = m_state.changed.Subscribe([this](TaskTrigState s) { Restyle(s); });
    // The look follows the state the manager may already have set before this start.
    Restyle(m_state);
}

// An id of 0 stands for no subscription, so a station destroyed before its Start has nothing to
// undo.
void TaskTrigger::OnDestroy() {
    if (m_sub) m_state.changed.Unsubscribe(m_sub);
    m_sub = 0;
}

void TaskTrigger::Restyle(TaskTrigState s) {
    const bool on = s == TaskTrigState::InVisible || s == TaskTrigState::Visible;
    for (engine::Outline* ol : m_outlines) {
        ol->color = s == TaskTrigState::Visible ? yellowcolor : whitecolor;
        ol->SetEnabled(on);
    }
}

// Exits pass through here as well as entries. A station set to Finish while the player stands in
// it therefore stays finished when they walk out, instead of falling back to InVisible.
bool TaskTrigger::Reacts(engine::Collider& other) const {
    if (m_state != TaskTrigState::InVisible && m_state != TaskTrigState::Visible) return false;
    if (other.gameObject().tag() != "Player") return false;
    // The tag does not tell whose character touched the volume, so the controller above the
    // collider must be the local one.
    PlayerController* me = PlayerController::manager();
    if (!me || other.gameObject().GetComponentInParent<PlayerController>() != me) return false;
    // Ghost crewmates keep their stations; imposters never get one.
    return !me->imImposter();
}

void TaskTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!Reacts(other)) return;
    if (TriggerEnterEvent) TriggerEnterEvent();
    if (auto& use = UseTrig()) use(true, index, this);
    // Set last, so the callbacks above still see the state from before the contact.
    SetState(TaskTrigState::Visible);
}

void TaskTrigger::OnTriggerExit(engine::Collider& other) {
    if (!Reacts(other)) return;
    if (TriggerExitEvent) TriggerExitEvent();
    if (auto& use = UseTrig()) use(false, index, this);
    SetState(TaskTrigState::InVisible);
}
