#pragma once
// The sponge mini-game: a small grid board; each swipe slides the sponge up,
// down, left or right until it meets a wall, painting every tile it passes.
// Done when every tile is painted. The sponge and the tiles are bodies of the
// 2D physics world: walls stop the slide, tile triggers see the sponge pass.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "game/tasks/sponge/sponge_boards.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class SpongeDrawing;
class SwipeControl;

class BlockTrigger : public engine::Component {
public:
    bool idone = false;
    SpongeDrawing* sponge = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    void OnTriggerEnter(engine::Collider& other) override;
};

class SpongePlayer : public engine::Component {
public:
    bool isMoving = false;
    float TimeTomove = 0.5f;
    SwipeControl* control = nullptr;
    float PForce = 25;
    glm::vec2 Grid{1, 1};
    unsigned mask = 0;
    SpongeDrawing* sponge = nullptr;

    /// Snaps the local position to the nearest cell (halves to even).
    void Snap();
    /// Starts a slide along a unit direction unless one is running.
    void Slide(glm::vec2 d);

    void Start() override;
    void Update() override;

private:
    engine::Routine Move(glm::vec2 d);
};

class SpongeDrawing : public engine::Component {
public:
    glm::vec4 color{0.35f, 0.85f, 1.0f, 1};  ///< a painted tile
    glm::vec4 plain{0.2f, 0.26f, 0.36f, 1};  ///< a tile not painted yet
    std::vector<BlockTrigger*> blocks;
    bool done = false;
    std::vector<SpongeBoard> Levels;
    engine::GameObject* spawnPoint = nullptr;
    engine::GameObject* lvl = nullptr;
    float delay = 0.1f;
    float z_landscape = 13.5f, z_potrait = 14.5f;
    engine::GameObject* trt = nullptr;
    double nextActionTime = 0;
    SwipeControl* control = nullptr;
    SpongePlayer* player = nullptr;
    /// Forces the next board (tests, screenshots); −1 draws at random.
    int forcedBoard = -1;

    static engine::GameObject& BuildPanel(engine::GameObject& parent);

    void Clear();
    void FinishTask();
    bool IsComplete() const;
    void Adaption(bool landscape);
    int boardIndex() const { return m_board; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void NewBoard();
    int m_board = -1;
    engine::SubscriptionId m_orientationSub = 0;
    bool m_watchScreen = false;
};
