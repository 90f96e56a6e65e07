#pragma once
// The bots' senses: a sensing volume that keeps, by name, the characters a
// bot can see, and a bump volume that makes bots back off and pause when they
// run into someone.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/player/kill_trigger.h"  // TriggerPlayer: kept by name as the kill reach keeps its list

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine
class AIBehavior;
class PlayerController;


class AiTrigger : public engine::Component {
public:
    AIBehavior* ai = nullptr;
    std::vector<TriggerPlayer> triggerPlayer;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Updates every entry of the character's name, or appends one.
    void EnterPlayer(PlayerController& pc);
    void ExitPlayer(const std::string& name);
    void ResetTrigger();
    void UpdateTrigs();
    /// The sensed characters that still exist (names persist, objects may not).
    std::vector<PlayerController*> Alive() const;
};

class AiAvoidance : public engine::Component {
public:
    float strength = 1.1f;
    AIBehavior* player = nullptr;
    engine::Rigidbody* rigid = nullptr;
    bool hit = false;
    static constexpr float kPause = 0.5f;
    static constexpr float kMovingSpeed = 0.1f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// One bump: pause the brain, push the body back along this volume's forward.
    void Bump();
};
