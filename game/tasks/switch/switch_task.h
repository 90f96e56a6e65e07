#pragma once
// The switch mini-game: a random panel of switches, each starting off with its
// lever at a random end; a tap flips a lever and its lamp, and the task
// finishes once every switch is on.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/tasks/switch/switch_panels.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace engine
class TaskView;

/// One lever with its lamp. The lever's position is a weight 0..100 (0 down, 100 up).
class Switch : public engine::Component {
public:
    glm::vec4 Oncolor{0.2f, 0.95f, 0.35f, 1};
    glm::vec4 Offcolor{0.95f, 0.2f, 0.18f, 1};
    float easing = 0.5f;
    bool IsOn = false;
    bool up = false;  ///< the lever started at weight 0
    float weight = 0;
    engine::GameObject* knob = nullptr;
    engine::MeshRenderer* lamp = nullptr;

    /// Random start: off, lever at 0 or 100.
    void StartSwitch();
    void ClickSwitch();
    void SetWeight(float w);
    glm::vec4 lampColor() const;

private:
    engine::Routine Flip(float from, float to, glm::vec4 c0, glm::vec4 c1);
};

class SwitchTask : public engine::Component {
public:
    std::vector<SwitchPanelLayout> Levels;
    engine::GameObject* spawnPoint = nullptr;
    engine::Camera* cam = nullptr;
    unsigned mask = 0;
    std::vector<Switch*> switches;
    bool done = false;
    float delay = 0.1f;
    engine::GameObject* currentPanel = nullptr;
    double nextCheckTime = 0;
    TaskView* view = nullptr;
    /// Forces the next panel (tests, screenshots); −1 draws at random.
    int forcedPanel = -1;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();
    /// A tap at a screen point of the picture: flips the switch under it.
    void TapAt(glm::vec2 screen);
    int panelIndex() const { return m_panel; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void NewPanel();
    engine::GameObject& BuildSwitch(engine::GameObject& parent, glm::vec2 at, int i);
    int m_panel = -1;
};
