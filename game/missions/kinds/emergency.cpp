/*
 * Completes its mission once the static in-meeting flag is set, however the meeting began, and
 * points the indicator at the meeting object looked up on awake.
 */
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/kill_trigger.h"

namespace missions {
// Vote's source declares this function itself, so the two signatures must change together.
engine::GameObject* FindEmergencyMeeting() {
    engine::App* app = engine::App::CurrentOrNull();
    if (!app) return nullptr;
    auto* m = app->FindObjectOfType<EmergnecyMeeting>(true);
    return m ? &m->gameObject() : nullptr;
}
}  // namespace missions

void Emergency::OnAwake() { EmergnecyMeeting = missions::FindEmergencyMeeting(); }

bool Emergency::IsCompleted() { return VotingPanel::InMeeting(); }

engine::Transform* Emergency::GetIndicatorTarget() {
    return EmergnecyMeeting ? &EmergnecyMeeting->transform() : nullptr;
}
