/*
 * Completes when the meeting panel's voting phase has started, then holds back the next mission
 * until the player can give input again. It also supplies the name of the bot to vote against.
 */
#include "engine/core/game_object.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/player/player_controller.h"

namespace missions {
engine::GameObject* FindEmergencyMeeting();
}

void Vote::OnAwake() { EmergnecyMeeting = missions::FindEmergencyMeeting(); }

bool Vote::IsCompleted() {
    // Without a panel the mission simply stays incomplete.
    const VotingPanel* vp = VotingPanel::main();
    return vp && vp->votingStarted;
}

bool Vote::CanMoveNext() {
    const PlayerController* me = GetPlayer();
    return me && me->CanInput();
}

engine::Transform* Vote::GetIndicatorTarget() {
    return EmergnecyMeeting ? &EmergnecyMeeting->transform() : nullptr;
}

std::string Vote::GetVoteName() const {
    const PlayerController* bot = FindBotById(againstBotId);
    return bot ? bot->_name : std::string();
}
