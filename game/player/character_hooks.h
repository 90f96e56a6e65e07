#pragma once
// What a character calls into that other parts of the match build: the bot
// brain, the kill reach, the lights and vents, the meeting roster and the
// action buttons. Each is optional; without it the character does without.

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
}
class MyPV;
class PlayerController;

/// The bot brain on a character's object; the bots build the real one.
class CharacterBrain : public engine::Component {
public:
    /// The bot's view id online (its seat in the bot list).
    int Index = 0;
    virtual void Init(PlayerController& character) = 0;
    /// One frame of thinking; steers through PlayerController::AIControl.
    virtual void Step() = 0;
    /// Forgets the current plan (input switched, reset to spawn).
    virtual void ResetBrain() = 0;
    /// The kill the bot started has played out.
    virtual void KillFinished() {}
    virtual void RestartKillCooldown() {}
    /// A kill the bot started was refused: the cooldown is over again, as before the kill.
    virtual void CancelKillCooldown() {}
};

/// The kill-reach trigger of a character (who is close enough to kill or report).
class KillReach : public engine::Component {
public:
    virtual void Clear() = 0;
};

/// Per-App hooks, installed by the match parts that own them.
struct CharacterHooks {
    /// Light radius in normal light and during a lights sabotage.
    std::function<float()> normalLightRadius;
    std::function<float()> sabotageLightRadius;
    std::function<bool()> lightsSabotaged;
    /// The meeting panel's dispatcher, which keeps the roster.
    std::function<MyPV*()> meetingPV;
    /// The action buttons bind to the local character.
    std::function<void(PlayerController&)> bindActionController;
    /// The vent dive has ended: the character is inside the vent network.
    std::function<void(PlayerController&)> enterVentNetwork;
    /// The vent and vent-exit buttons of the local character.
    std::function<void(PlayerController&)> youVented;
    std::function<void(PlayerController&)> exitFromVent;
    /// Leaves the vent network at once (a meeting pulls everyone out).
    std::function<void(PlayerController&)> leaveVent;
    /// Online: the spawn point of this character, chosen by the match manager.
    std::function<engine::Transform*(PlayerController&)> spawnPointOf;
    /// Online: the owner's chosen colour and avatar; unset, the owner's player properties are read.
    std::function<bool(PlayerController&, int& skin, int& avatar)> ownerAppearance;

    /// A meeting is in progress (intro or panel): the meeting controller's own flag.
    std::function<bool()> meetingInProgress;
    bool InMeeting() const { return meetingInProgress && meetingInProgress(); }

    /// The step sound for the floor under a world point (the room's floor kind); null: the
    /// character's own steps.
    std::function<std::shared_ptr<engine::AudioClip>(glm::vec3)> stepSoundAt;

    static CharacterHooks& Of(engine::App& app);

    static constexpr float kDefaultLightRadius = 10;
    static constexpr float kDefaultSabotageRadius = 3;
    float NormalLight() const {
        return normalLightRadius ? normalLightRadius() : kDefaultLightRadius;
    }
    float SabotageLight() const {
        return sabotageLightRadius ? sabotageLightRadius() : kDefaultSabotageRadius;
    }
};
