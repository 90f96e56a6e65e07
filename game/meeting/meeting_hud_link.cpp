/*
 * Fills the hooks through which the meeting panel and the HUD call each other. A meeting first
 * asks the HUD for the matching intro, and the HUD's openMeeting hook then opens the panel.
 */
#include "game/meeting/meeting_hud_link.h"

#include "game/actions/input_manager.h"
#include "game/meeting/voting_panel.h"

namespace MeetingHudLink {

void Connect() {
    VotingPanel::Hooks& meeting = VotingPanel::hooks();
    meeting.meetingIntro = [](bool bodyReported) {
        InputManager* hud = InputManager::manager();
        if (!hud) {
            // No HUD (a headless tool): straight into the meeting.
            if (VotingPanel* vp = VotingPanel::main()) vp->OpenPanel();
            return;
        }
        if (bodyReported)
            hud->DeadBodyReported();
        else
            hud->EmergencyMeeting();
    };
    // Both cooldown hooks do nothing when no HUD exists.
    meeting.restartKillCooldown = [] {
        if (InputManager* hud = InputManager::manager()) hud->StartCoolDown();
    };
    meeting.restartEmergencyCooldown = [] {
        if (InputManager* hud = InputManager::manager()) hud->StartEmergencyDown();
    };
    InputManager::hooks().openMeeting = [] {
        if (VotingPanel* vp = VotingPanel::main()) vp->OpenPanel();
    };
}

}  // namespace MeetingHudLink
