#pragma once
// The defence game: objects fly in from the four edges of an area toward
// target points; each one tapped away scores one, and the task succeeds at
// ten. Objects that get through fly on and cost nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/tasks/shooter/shooter_boards.h"

namespace engine::ui {
class Text;
}
class TaskView;

class SpaceShipDefence : public engine::Component {
public:
    static int& scorecount();

    DefenceBoard board;
    engine::ui::Text* counter = nullptr;
    engine::GameObject* area = nullptr;
    TaskView* view = nullptr;
    bool over = false;
    float spawnTimer = 0;
    std::vector<engine::ObjectId> spawned;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();
    void Spawn();
    /// A press at a screen point of the picture.
    void TapAt(glm::vec2 screen);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
