#pragma once
// One door of the map. Unlocked, it stands open while anyone is in its
// volume; locked, it stays shut for everyone and carves its gap out of the
// bots' navigation mesh. Every client reports the passages it sees, so each
// passage arrives several times and the handlers are idempotent.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Animator;
class NavMeshObstacle;
}  // namespace engine

namespace engine {
struct AnimatorController;
}
class Sabotage;

/// A character seen in a door's volume, by name.
struct DoorPassenger {
    std::string name;
    bool isenter = false;
};

class Door : public engine::Component {
public:
    std::vector<DoorPassenger> triggerPlayer;
    bool IsLocked = false;
    engine::GameObject* doorlock = nullptr;
    /// The leaf that blocks the gap while shut.
    engine::GameObject* leaf = nullptr;
    engine::Animator* anim = nullptr;
    engine::NavMeshObstacle* obstacle = nullptr;
    Sabotage* sabotage = nullptr;

    /// The door's animator: bool "Open", states "Closed" and "Opened".
    static std::shared_ptr<const engine::AnimatorController> Controller();

    void Awake() override;
    void Start() override;
    void Update() override;

    void openDoor(const std::string& name);
    void closeDoor(const std::string& name);
    void SabotageDoor();
    void UnLockDoor();
    void ResetDoor() { triggerPlayer.clear(); }

    /// The animator's "Open".
    bool IsOpen() const { return m_open; }
    bool AnyoneInside() const;

private:
    void SetOpen(bool open);
    bool m_open = false;
    float m_slide = 0;  ///< 0 shut .. 1 open
    glm::vec3 m_leafShut{0};
    bool m_started = false;
};

/// A passage through a door's volume: a collider tagged "Player" of a character.
void DoorPassage(Door& door, engine::Collider& other, bool entering);
