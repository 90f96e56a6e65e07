#pragma once
// The dodge game: objects fall from the top; the player drags the ship to
// avoid them. Each object leaving at the bottom scores one, each hit on the
// ship costs one (never below 0); the task succeeds at `Max`.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/tasks/shooter/shooter_boards.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine
class TaskView;

class ShooterShip : public engine::Component {
public:
    float moveSpeed = 10;
    float leftright = 8, updown = 7;
    engine::Camera* cam = nullptr;
    TaskView* view = nullptr;
    glm::vec3 origin{0};  ///< the play area's centre in the world

    void Update() override;
};

/// What both shooter games share: the field of spawned objects, the score read-out, the
/// spawn timer and success once per opening.
class ShooterField : public engine::Component {
public:
    engine::ui::Text* counter = nullptr;
    engine::GameObject* area = nullptr;  ///< parent of the spawned objects
    bool over = false;
    float spawnTimer = 0;
    std::vector<engine::ObjectId> spawned;

    /// Empties the field; score 0, not over.
    virtual void Clear();
    virtual void Spawn() = 0;
    void FinishTask();

    void Awake() override;
    void OnEnable() override;

protected:
    /// One frame: success once the goal is reached, the score text, a spawn when due.
    void Tick(int score, bool goal, int shownGoal, float interval);
    virtual int& Score() = 0;
};

class SpaceShooter : public ShooterField {
public:
    /// Points of the dodge game, one count for the class as the game keeps it.
    static int& scorecount();

    DodgeBoard board;
    engine::GameObject* ship = nullptr;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    /// Also puts the ship back at its start.
    void Clear() override;
    /// One falling object at the top (a random template and x).
    void Spawn() override;
    void Update() override;

protected:
    int& Score() override { return scorecount(); }
};

namespace ShooterParts {
/// A round object of the shooter games under `parent` at a world point: a kinematic 2D body
/// with a trigger circle, drawn as a disc.
engine::GameObject& MakeObject(engine::GameObject& parent, const ShooterPlanet& p, float scale,
                               glm::vec3 at);
/// Destroys the objects of `ids` that still exist and empties the list.
void DestroyAll(engine::App& app, std::vector<engine::ObjectId>& ids);
/// The score read-out at the card's top right.
engine::ui::Text& MakeCounter(engine::GameObject& card);
}  // namespace ShooterParts
