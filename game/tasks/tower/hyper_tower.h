#pragma once
// The tower mini-game: a block swings left and right above a platform; a
// press drops it (a real rigid body), and half a second later the next block
// swings. The task is done once a block has stayed inside the finish zone for
// `stayTime` seconds without a break.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/contact_receiver.h"
#include "game/tasks/tower/tower_board.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine
class TaskView;

class ObjMover : public engine::Component {
public:
    float targetv = 0;
    float x = 0;
    float Max_X = 2;
    float Speed = 5;
    bool Drop = false;
    float originX = 0;  ///< the stage's x: swings are measured from it
    TaskView* view = nullptr;

    /// Removes the block 0.1 s later.
    void DestroyMe();
    void Start() override;
    void FixedUpdate() override;
};

class FinishLineTower : public engine::Component, public engine::ContactReceiver {
public:
    float stayTime = 5;
    float timer = 0;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    double m_lastStep = -1;
};

class HyperTower : public engine::Component {
public:
    static bool& GameOver();
    static bool& Objhanded();

    TowerBoard board;
    engine::GameObject* Spawntr = nullptr;
    engine::GameObject* blocks = nullptr;  ///< parent of the spawned blocks
    FinishLineTower* finish = nullptr;
    TaskView* view = nullptr;
    std::vector<ObjMover*> objs;
    bool overdone = false;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    ObjMover& SpawnBlock();
};
