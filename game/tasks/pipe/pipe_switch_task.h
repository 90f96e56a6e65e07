#pragma once
// The pipe mini-game: a random layout of pipe pieces; each tap turns a piece a
// quarter turn, and the task finishes once every piece stands at its solved
// angle, i.e. the water's path from inlet to outlet is connected.

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"
#include "game/tasks/pipe/pipe_layouts.h"

namespace engine {
class GameObject;
}
class PipeSwitchTask;

class PipeScript : public engine::Component, public engine::ui::PointerHandler {
public:
    bool movable = true;
    int rotationDirection = -1;
    float startAngle = 0;   ///< z degrees at creation
    float solvedAngle = 0;  ///< z degrees at which the piece counts as placed
    /// 180 for a straight piece (both ends alike), 360 for a bend.
    float symmetry = 360;
    float currentAngle = 0;
    bool completed = false;
    PipeSwitchTask* owner = nullptr;

    void RotateObj();
    void ResetPiece();
    void UpdateStatus();
    float Angle() const;

    void OnPointerDown(const engine::ui::PointerData&) override;
};

class PipeSwitchTask : public engine::Component {
public:
    std::vector<PipeLayout> lvls;
    engine::GameObject* spawnPoint = nullptr;
    float delay = 0.2f;
    bool levelComplete = false;
    bool rotating = false;
    std::vector<PipeScript*> pieces;
    engine::GameObject* currentLayout = nullptr;
    double nextCheckTime = 0;
    /// Forces the next layout (tests, screenshots); −1 draws at random.
    int forcedLayout = -1;

    /// Builds the panel card with its board under `parent`.
    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    /// A tap reached `piece` (from the pointer); ignored while one is handled or when solved.
    void Tap(PipeScript& piece);
    void Clear();
    void FinishTask();
    int layoutIndex() const { return m_layout; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void NewPuzzle();
    engine::GameObject& BuildLayout(const PipeLayout& l);
    int m_layout = -1;
};
