#pragma once
// The small trigger volumes of a character and the map: who is in kill reach,
// the report reach of a body, the emergency table, generic enter/exit lists,
// and the kill sound.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/player/character_hooks.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class MyPV;
class PlayerController;

/// One character inside a reach, keyed by its name.
struct TriggerPlayer {
    std::string name;
    bool isenter = false;
    PlayerController* player = nullptr;
    std::uint64_t object = 0;  ///< the character's object id, to tell whether it still exists
    TriggerPlayer(std::string n, bool enter) : name(std::move(n)), isenter(enter) {}
};

/// The kill reach: the characters inside it, and the victim choice on every change.
class KillTrigger : public KillReach {
public:
    std::vector<TriggerPlayer> triggerPlayer;
    PlayerController* playerController = nullptr;

    void EnterPlayer(PlayerController& pc);
    void ExitPlayer(const std::string& name);
    void ResetTrigger();
    void UpdateTrigs();
    void Clear() override { ResetTrigger(); }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

/// On a body: tells the action controller that the local character may report it.
class ReportTrigger : public engine::Component {
public:
    MyPV* pv = nullptr;
    PlayerController* owner = nullptr;
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

/// Around the emergency button: the local living character may call a meeting.
class EmergnecyMeeting : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

/// Designer lists run when this client's own character enters or leaves.
class OnTriggerNetwork : public engine::Component {
public:
    std::vector<std::function<void()>> TriggerEnterEvent;
    std::vector<std::function<void()>> TriggerExitEvent;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

/// Plays a death sound for a kill (never for an ejection).
class KillSound : public engine::Component {
public:
    PlayerController* player = nullptr;
    /// A find-blocks character's killed event, when on one.
    engine::Event<>* killedEvent = nullptr;
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;
    engine::AudioSource* source = nullptr;
    /// The clip played last (null before any).
    std::shared_ptr<engine::AudioClip> lastPlayed;

    void Start() override;
    void OnDestroy() override;
    void OnDeath(bool isAuth);
    void Play();

private:
    engine::SubscriptionId m_death = 0;
    engine::SubscriptionId m_killed = 0;
};

/// The character a collider belongs to (on it or among its parents), or null.
PlayerController* CharacterOf(engine::Collider& c);
