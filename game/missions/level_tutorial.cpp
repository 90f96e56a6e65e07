/*
 * Turns the mission driver's events into pointers at UI buttons. A new mission puts a pointer at
 * its HUD button, completing a sabotage or vote mission moves it to the follow-up button, and the
 * end of a mission removes it. Each pointer is kept in ButtonsToCheck under the button that
 * governs its visibility, and Update shows or hides it from that button's state every frame.
 * missionManager and pointer must be set before Awake runs, because that is where the
 * subscriptions are made.
 */
#include "game/missions/level_tutorial.h"

#include <glm/glm.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/room_doors.h"
#include "game/actions/sabotage.h"
#include "game/match/game_data.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/missions/kinds/mission_kinds.h"
#include "game/missions/mission_manager.h"
#include "game/missions/tutorial_pointer_ui.h"

namespace {
constexpr float kButtonOffset = -100;

// Null, for a GoTo mission or when there is no HUD, makes Point do nothing, so that mission simply
// has no pointer.
engine::ui::Button* ButtonFor(const Mission& m) {
    InputManager* hud = InputManager::manager();
    if (!hud) return nullptr;
    switch (m.kind()) {
        case Mission::Kind::MakeSabotage:
            return hud->sabotage;
        case Mission::Kind::HitCrew:
            return hud->KillButton;
        case Mission::Kind::GoHatch:
            return hud->VentButton;
        case Mission::Kind::MakeTask:
            return hud->UseButton;
        case Mission::Kind::ReportBody:
            return hud->ReportButton;
        case Mission::Kind::Emergency:
        case Mission::Kind::Vote:
            return hud->EmergencyButton;
        case Mission::Kind::GoTo:
            return nullptr;
    }
    return nullptr;
}
}  // namespace

void LevelTutorial::Awake() {
    if (GameData::mode() != NetworkMode::Missions) {
        app().Destroy(gameObject());
        return;
    }
    Clear();
    if (!missionManager) return;
    m_new = missionManager->OnNewMission.Subscribe([this](Mission* m) { OnNewMission(m); });
    m_completed =
        missionManager->OnMissionCompleted.Subscribe([this](Mission* m) { OnMissionCompleted(m); });
    m_ended = missionManager->OnMissionEnded.Subscribe([this](Mission* m) { OnMissionEnded(m); });
}

void LevelTutorial::OnDestroy() {
    if (!missionManager) return;
    // The driver lives on the same scene and may go first in the teardown; it is found afresh.
    if (MissionManager::main() == missionManager) {
        missionManager->OnNewMission.Unsubscribe(m_new);
        missionManager->OnMissionCompleted.Unsubscribe(m_completed);
        missionManager->OnMissionEnded.Unsubscribe(m_ended);
    }
}

void LevelTutorial::Clear() {
    ButtonsToCheck.clear();
    if (pointer) pointer->Clear();
}

// `key` is the button whose state shows or hides the pointer, `at` the one it is placed on. They
// differ only for votes, where the row governs a pointer placed on its confirm button. Nothing is
// recorded when PointTo yields no pointer, so Update never meets a null one.
void LevelTutorial::Point(engine::ui::Button* key, engine::ui::Button* at, float offsetY,
                          engine::ui::Button* fallback) {
    if (!pointer || !key || !at) return;
    auto* rect = at->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    auto* alt =
        fallback ? fallback->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if (engine::ui::RectTransform* p = pointer->PointTo(*rect, {0, offsetY}, alt))
        ButtonsToCheck[key] = p;
}

void LevelTutorial::OnNewMission(Mission* mission) {
    Clear();
    if (!mission) return;
    engine::ui::Button* b = ButtonFor(*mission);
    Point(b, b, kButtonOffset);
}

// The driver keeps a completed mission current until CanMoveNext allows the next, and this pointer
// covers that interval. Other kinds keep their HUD pointer until the mission ends.
void LevelTutorial::OnMissionCompleted(Mission* mission) {
    if (!mission) return;
    if (mission->kind() == Mission::Kind::MakeSabotage) {
        Clear();
        auto& s = static_cast<MakeSabotage&>(*mission);
        Sabotage* sab = Sabotage::main();
        if (!sab) return;
        if (s.IsLightSabotage()) {
            Point(sab->lightsabotage, sab->lightsabotage, 0);
        } else {
            // There is no break here: every room with the mission's name gets its own pointer,
            // keyed by its lock button.
            for (RoomDoors& room : sab->rooms)
                if (room.name == s.RoomName()) Point(room.lockbutton, room.lockbutton, 0);
        }
    } else if (mission->kind() == Mission::Kind::Vote) {
        Clear();
        const std::string name = static_cast<Vote&>(*mission).GetVoteName();
        VotingPanel* vp = VotingPanel::main();
        if (!vp) return;
        // Only the first row with the target's name is used.
        for (PlayerUI* row : vp->playerUIs)
            if (row && row->_name == name) {
                // Until the row is pressed its confirm button is hidden: point at the row.
                Point(row->but, row->VoteConfirm, 0, row->but);
                break;
            }
    }
}

void LevelTutorial::OnMissionEnded(Mission*) { Clear(); }

void LevelTutorial::Update() {
    // A button must be both interactable and active in the hierarchy, so closing a panel hides its
    // pointer too. SetActive is called only on a change.
    for (auto& [button, p] : ButtonsToCheck) {
        const bool on = button->interactable && button->gameObject().activeInHierarchy();
        if (p->gameObject().activeSelf() != on) p->gameObject().SetActive(on);
    }
}
