#pragma once
// The hole mini-game: the player drags a hole across the ground; loose
// objects near it are pulled in while the finger moves and fall through.
// Done when every object tagged "Object" of the board has fallen below the
// ground.

#include <vector>

#include "engine/core/component.h"
#include "game/tasks/hole/hole_boards.h"

namespace engine {
class GameObject;
class ParticleBurst;
class Rigidbody;
}  // namespace engine
class HoleMovement;

class Magnet : public engine::Component {
public:
    float magnetForce = 400;
    std::vector<engine::Rigidbody*> affectedRigidbodies;

    void AddToMagnetField(engine::Rigidbody* rb);
    void RemoveFromMagnetField(engine::Rigidbody* rb);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void FixedUpdate() override;
};

class UndergroundCollision : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class HyperCausalHole : public engine::Component {
public:
    static HyperCausalHole*& Instance();
    /// The player is dragging this frame.
    static bool& isMoving();

    engine::ParticleBurst* winFx = nullptr;
    int objectsInScene = 0;
    int totalObjects = 0;
    std::vector<HoleLayout> Levels;
    engine::GameObject* spawnPoint = nullptr;
    engine::GameObject* lvl = nullptr;
    HoleMovement* movement = nullptr;
    Magnet* magnet = nullptr;
    /// Forces the next board (tests, screenshots); −1 draws at random.
    int forcedBoard = -1;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();
    void PlayWinFx();
    /// An object fell below the ground.
    void Fell(engine::GameObject& object);
    int boardIndex() const { return m_board; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void NewBoard();
    int m_board = -1;
};
