#include "engine/core/game_object.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/player_controller.h"

void GoHatch::OnAwake() {
    IndicatorTarget = nullptr;
    const VentsSystem* vents = VentsSystem::manager();
    if (!vents) return;
    // Several vents with the id: the last one in the network's list counts.
    for (VentTrigger* v : vents->connectedVents)
        if (v && v->VentID == hatchId) IndicatorTarget = &v->gameObject().transform();
}

// Hiding in the network is the dive (InVent) and then the stay with the travel arrows
// (VentSwitch); moving to another vent keeps the second, so both count.
bool GoHatch::IsCompleted() {
    const PlayerController* me = GetPlayer();
    return me && me->ventId == hatchId &&
           (me->m_state == State::InVent || me->m_state == State::VentSwitch);
}
