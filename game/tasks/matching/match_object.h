#pragma once
// The matching mini-game: two planets at the bottom, two targets at the top;
// a planet dropped within one unit (each axis) of a free target snaps onto
// it, otherwise it goes back to its start. Done when both sit on targets.
// Successive openings cycle through three pairs.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "game/tasks/matching/matching_planets.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
class MatchObject;
class TaskView;

class DragObject : public engine::Component {
public:
    bool IsFinish = false;
    float StartPosX = 0, StartPosY = 0;  ///< grab offset
    glm::vec3 resetPosition{0};          ///< local start position
    bool isPressed = false;
    int Index = -1;
    MatchObject* matchObject = nullptr;
    engine::Camera* cam = nullptr;
    int templateIndex = 0;  ///< which planet of the board it was made from

    void ResetMe(engine::Camera* camera, glm::vec3 pos);
    /// A press on the object at a screen point.
    void Press(glm::vec2 screen);
    /// The pointer moved while pressed.
    void DragTo(glm::vec2 screen);
    void Release();
    glm::vec3 localPosition() const;
    void SetLocalPosition(glm::vec3 p);
};

class MatchObject : public engine::Component {
public:
    MatchingBoard board;
    std::vector<engine::Transform*> FinishPoints;
    std::vector<DragObject*> objs;
    engine::Camera* cam = nullptr;
    TaskView* view = nullptr;
    bool over = false;
    int lvl = 0;
    float delay = 0.25f;
    double nextActionTime = 0;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();
    /// The targets no object sits on, in order.
    std::vector<engine::Transform*> AvalablePoints() const;
    /// Screen point to the task's local frame at the objects' depth.
    glm::vec3 LocalAt(glm::vec2 screen) const;
    /// World position of a local point of the task.
    glm::vec3 WorldOf(glm::vec3 local) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void NewRound();
    DragObject& MakePlanet(int templateIndex, glm::vec3 local);
    DragObject* m_pressed = nullptr;
};
