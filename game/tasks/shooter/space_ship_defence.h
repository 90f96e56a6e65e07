#pragma once
// The defence game: objects fly in from the four edges of an area toward
// target points; each one tapped away scores one, and the task succeeds at
// ten. Objects that get through fly on and cost nothing.

#include <vector>

#include "game/tasks/shooter/space_shooter.h"

class TaskView;

class SpaceShipDefence : public ShooterField {
public:
    static int& scorecount();

    DefenceBoard board;
    TaskView* view = nullptr;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Spawn() override;
    /// A press at a screen point of the picture.
    void TapAt(glm::vec2 screen);
    void Update() override;

protected:
    int& Score() override { return scorecount(); }
};
