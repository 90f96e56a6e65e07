#pragma once
// The mission driver of a Missions match: walks the current level's missions
// one after another (completion and advancing in different frames), points
// the first off-screen marker at the current goal, passes the level after the
// last mission and restarts the level when the local character dies. Inert
// outside Missions mode.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"

class Level;
class Mission;
class OffScreenIndicator;

class MissionManager : public engine::Component {
public:
    static constexpr float kPassedRestartSeconds = 1.0f;
    static constexpr float kKilledRestartSeconds = 1.0f;
    static constexpr float kEjectedRestartSeconds = 3.0f;

    /// The driver of the current App's match scene (null outside Missions matches).
    static MissionManager*& main();

    OffScreenIndicator* indicatorManager = nullptr;
    engine::Event<Mission*> OnNewMission;
    engine::Event<Mission*> OnMissionCompleted;
    engine::Event<Mission*> OnMissionEnded;

    Mission* CurrentMission() const { return m_current; }
    std::int32_t MissionIndex() const { return m_index; }
    bool CurrentMissionCompleted() const { return m_completed; }
    /// The level being played (null before the start or without levels).
    Level* level() const { return m_level; }
    /// The level was passed; the reload is scheduled.
    bool levelComplete() const { return m_levelComplete; }
    /// A restart (pass or death) is scheduled.
    bool restarting() const { return m_restarting; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CheckMissionComplete();
    void NextMission();
    void SetMission();
    void LevelComplete();
    void RestartMatch(float delay);
    void OnPlayerDead(bool auth);
    void PointIndicator();
    engine::Routine SubscribeAtFrameEnd();
    engine::Routine RestartAfter(float delay);

    Level* m_level = nullptr;
    Mission* m_current = nullptr;
    std::int32_t m_index = 0;
    bool m_completed = false;
    bool m_levelComplete = false;
    bool m_restarting = false;
    bool m_active = false;
    engine::Event<bool>* m_deathEvent = nullptr;
    std::uint64_t m_deathObject = 0;
    engine::SubscriptionId m_deathSub = 0;
};
