/*
 * Runs the missions of the current level in order and restarts the match when the level is passed
 * or the local character dies. Start readies the missions and begins the first; each Update then
 * checks the current one and refreshes the off-screen marker. NextMission either begins the
 * following mission or, after the last, records the pass and schedules the reload. Listeners such
 * as the tutorial follow through the three events.
 */
#include "game/missions/mission_manager.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/camera/off_screen_indicator.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/missions/level_manager.h"
#include "game/missions/mission.h"
#include "game/player/player_controller.h"
#include "game/services/monetization_manager.h"

// Returned by reference so that Awake and OnDestroy can assign the slot, which is held per App.
MissionManager*& MissionManager::main() {
    struct Slot {
        MissionManager* p = nullptr;
    };
    return engine::App::Current().Statics<Slot>().p;
}

void MissionManager::Awake() {
    if (GameData::mode() != NetworkMode::Missions) {
        SetEnabled(false);
        return;
    }
    m_active = true;
    main() = this;
}

void MissionManager::Start() {
    if (!m_active) return;
    m_level = LevelManager::Instance().CurrentLevel();
    if (!m_level) {
        engine::log::Error("missions match without a level; no missions run");
        return;
    }
    // Levels outlive the match in LevelManager, so every mission resets its per-match state before
    // the first one starts.
    for (auto& m : m_level->missions) m->OnAwake();
    m_index = 0;
    SetMission();
    StartRoutine(SubscribeAtFrameEnd());
}

engine::Routine MissionManager::SubscribeAtFrameEnd() {
    co_await engine::NextFrame{};  // the local character is created during the first frame
    PlayerController* me = PlayerController::manager();
    if (!me) {
        engine::log::Error("missions match without a local character; deaths do not restart");
        co_return;
    }
    m_deathEvent = &me->OnDeath;
    // The id lets OnDestroy check that the character still exists before it touches the event
    // inside it.
    m_deathObject = me->gameObject().id();
    m_deathSub = me->OnDeath.Subscribe([this](bool auth) { OnPlayerDead(auth); });
}

void MissionManager::OnDestroy() {
    // The character may already be gone in the same teardown; only a live one is unsubscribed.
    if (m_deathSub && m_deathEvent && app().ObjectById(m_deathObject))
        m_deathEvent->Unsubscribe(m_deathSub);
    m_deathSub = 0;
    m_deathEvent = nullptr;
    // Clears the slot only if it is still this driver's, so another one registered meanwhile is
    // kept.
    if (m_active && main() == this) main() = nullptr;
}

void MissionManager::Update() {
    if (!m_active) return;
    CheckMissionComplete();
    PointIndicator();
}

// Completion and advance are separate steps: if the goal is reached in one Update, CanMoveNext is
// first asked in the next, even when it would return true at once.
void MissionManager::CheckMissionComplete() {
    if (!m_current) return;
    if (m_completed) {
        if (m_current->CanMoveNext()) NextMission();
    } else if (m_current->IsCompleted()) {
        m_completed = true;
        OnMissionCompleted.Invoke(m_current);
    }
}

void MissionManager::SetMission() {
    m_completed = false;
    m_current = m_level->missions[static_cast<size_t>(m_index)].get();
    m_current->OnStart();
    OnNewMission.Invoke(m_current);
    PointIndicator();
}

// Targets that only exist once the characters do (a bot's chest, its body) are picked up as
// soon as they appear.
void MissionManager::PointIndicator() {
    if (!indicatorManager) return;
    Indicator& ind = indicatorManager->indicator1;
    engine::Transform* target = m_current ? m_current->GetIndicatorTarget() : nullptr;
    ind.Target = target;
    ind.IsActive = target != nullptr;
}

void MissionManager::NextMission() {
    // OnEnd and the ended event run before m_index moves, so listeners still see the old mission
    // as current. The reported index counts from 0: the third mission of level 2 gives
    // "LevelMission 2 2".
    m_current->OnEnd();
    OnMissionEnded.Invoke(m_current);
    const std::string event =
        "LevelMission " + std::to_string(m_level->index) + " " + std::to_string(m_index);
    engine::log::Info("{}", event);
    if (MonetizationManager* m = MonetizationManager::Instance()) m->ReportEvent(event);
    ++m_index;
    if (m_index == static_cast<std::int32_t>(m_level->missions.size())) {
        LevelComplete();
        // Null stops CheckMissionComplete and switches the marker off while the reload is pending.
        m_current = nullptr;
        PointIndicator();
    } else {
        SetMission();
    }
}

void MissionManager::LevelComplete() {
    m_levelComplete = true;
    // Progress is stored before the restart, so the reloaded match finds the next level, and a
    // death during the delay does not undo the pass.
    LevelManager::Instance().OnLevelPassed();
    RestartMatch(kPassedRestartSeconds);
}

void MissionManager::OnPlayerDead(bool auth) {
    // `auth` selects the longer ejection delay, 3 seconds against 1 for a kill.
    RestartMatch(auth ? kEjectedRestartSeconds : kKilledRestartSeconds);
}

void MissionManager::RestartMatch(float delay) {
    // One reload per match: a death during the pass delay must not load twice.
    if (m_restarting) return;
    m_restarting = true;
    StartRoutine(RestartAfter(delay));
}

engine::Routine MissionManager::RestartAfter(float delay) {
    co_await engine::WaitSeconds{delay};
    // Looked up after the wait, so a manager that is gone by then is skipped.
    if (GameManager* gm = GameManager::manager()) gm->PlayAgainMatch();
}
