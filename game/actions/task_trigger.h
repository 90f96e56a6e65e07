#pragma once
// One task station: its state for the local player, the outline look of each
// state, the enter/exit rules of its volume and the bot standing places.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/observed.h"
#include "game/actions/task_trig_state.h"

namespace engine {
class Outline;
}

class TaskTrigger : public engine::Component {
public:
    TaskTrigState State() const { return m_state; }
    void SetState(TaskTrigState s) { m_state.Set(s); }
    engine::Event<TaskTrigState>& OnStateChange() { return m_state.changed; }

    int index = 0;  ///< mini-game panel this station opens
    glm::vec4 whitecolor{1, 1, 1, 1};
    glm::vec4 yellowcolor{1.0f, 0.85f, 0.2f, 1};
    std::function<void()> TriggerEnterEvent;
    std::function<void()> TriggerExitEvent;
    // Bot standing circle.
    float offset = 0.5f;
    float RadiusAroundTarget = 0.5f;
    glm::vec3 pos{0};
    glm::vec3 rot{0};

    /// The action controller's entry for stations (`UseTrig(t, index, station)`); the HUD installs
    /// it.
    static std::function<void(bool, int, TaskTrigger*)>& UseTrig();

    /// World position of bot standing place i around the station.
    glm::vec3 GetPosition(int i) const;
    const std::vector<engine::Outline*>& outlines() const { return m_outlines; }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool Reacts(engine::Collider& other) const;
    void Restyle(TaskTrigState s);

    engine::Observed<TaskTrigState> m_state{TaskTrigState::InActive};
    std::vector<engine::Outline*> m_outlines;
    engine::SubscriptionId m_sub = 0;
};

/// On a station's trigger-volume child: hands the volume's reports to the station.
class TaskTriggerVolume : public engine::Component {
public:
    TaskTrigger* station = nullptr;
    void OnTriggerEnter(engine::Collider& other) override {
        if (station) station->OnTriggerEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (station) station->OnTriggerExit(other);
    }
};
