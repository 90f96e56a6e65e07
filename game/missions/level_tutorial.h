#pragma once
// The level tutorial: a pointer above the HUD button the current mission
// needs, moving into the sabotage panel or onto the vote-confirm button when
// those missions complete, and shown only while its button can be pressed.
// It follows the mission driver's events and never changes game state.

#include <map>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
class Mission;
class MissionManager;
class TutorialPointerUI;

class LevelTutorial : public engine::Component {
public:
    MissionManager* missionManager = nullptr;
    TutorialPointerUI* pointer = nullptr;
    std::map<engine::ui::Button*, engine::ui::RectTransform*> ButtonsToCheck;

    void OnNewMission(Mission* mission);
    void OnMissionCompleted(Mission* mission);
    void OnMissionEnded(Mission* mission);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Clear();
    void Point(engine::ui::Button* key, engine::ui::Button* at, float offsetY,
               engine::ui::Button* fallback = nullptr);
    engine::SubscriptionId m_new = 0, m_completed = 0, m_ended = 0;
};
