/*
 * Can lay the named bot down as a body one frame after awake, then watches for that body being
 * hidden or reported in a meeting.
 */
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/match/game_manager.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"

namespace {
// Run by the match manager: the mission lives longer than the scene, the manager does not.
engine::Routine LayBodyAtFrameEnd(ReportBody* mission) {
    co_await engine::NextFrame{};  // every character exists by then
    // The bot is looked up after the wait, and one already dead gets no second body.
    if (PlayerController* b = mission->Bot(); b && b->ImAlive()) b->PlaceDeadBody();
}
}  // namespace

void ReportBody::OnAwake() {
    if (!deadOnStart) return;
    if (GameManager* gm = GameManager::manager()) gm->StartRoutine(LayBodyAtFrameEnd(this));
}

bool ReportBody::IsCompleted() {
    PlayerController* b = Bot();
    // A hidden body completes the mission without any meeting.
    if (b && b->hidebody) return true;
    const PlayerController* me = GetPlayer();
    const PlayerController* body = me ? me->reportbody : nullptr;
    if (!body || !body->ai) return false;
    // Both tests are needed, as a meeting alone could be about another body.
    return body->ai->Index == botId && VotingPanel::InMeeting();
}

engine::Transform* ReportBody::GetIndicatorTarget() {
    PlayerController* b = Bot();
    if (!b) return nullptr;
    return b->Deadbody ? &b->Deadbody->transform() : &b->gameObject().transform();
}
