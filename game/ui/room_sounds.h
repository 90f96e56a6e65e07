#pragma once
// Sounds of the base made in code: one ambience loop per room look (hum,
// bubbles, pumps, sonar pings, drips, beeps, the generator, creaking hull,
// water), footsteps per floor kind, and the cues for doors and lights out.
// `RoomAmbience` follows the local listener from room to room and crossfades
// between the loops its rooms' looks name.

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {
class App;
class AudioSource;
}  // namespace engine

namespace room_sounds {
/// Ambience loop by name ("hum", "bubbles", "pumps", "sonar", "drip", "beeps", "generator",
/// "creak", "water"); unknown names are logged and give the hum. Cached per App.
engine::AudioClipPtr Ambience(engine::App& app, std::string_view name);
/// A footstep on a floor kind ("metal", "wood", "tile", "rubber", "soft", "wet"); unknown kinds
/// give the metal step. Cached per App.
engine::AudioClipPtr Step(engine::App& app, std::string_view kind);
/// The step for whatever floor lies under a world point (the map's room look), or null off-map.
engine::AudioClipPtr StepAt(engine::App& app, glm::vec3 world);
/// A door sliding ("door") and the power failing ("lights-out").
engine::AudioClipPtr Cue(engine::App& app, std::string_view name);
/// Synthesises without caching (tests).
engine::AudioClipPtr MakeAmbience(std::string_view name);
engine::AudioClipPtr MakeStep(std::string_view kind);
}  // namespace room_sounds

class RoomAmbience : public engine::Component {
public:
    /// Quieter than effects and music: it sits under everything.
    float volume = 0.35f;
    /// Seconds of a crossfade between rooms.
    float fade = 1.2f;
    /// Whose room is heard; the camera's when null.
    engine::GameObject* listener = nullptr;

    const std::string& current() const { return m_current; }

    void Awake() override;
    void Update() override;

private:
    engine::AudioSource* m_a = nullptr;
    engine::AudioSource* m_b = nullptr;
    std::string m_current;
    float m_mix = 1;  // 1: all of m_a
};
