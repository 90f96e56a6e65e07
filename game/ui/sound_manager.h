#pragma once
// The match scene's music and the shared clips other parts play: the two
// meeting calls, the sabotage alarm and the vent hatch. The volume panel
// drives the mixer's music and effects levels from two sliders.

#include <memory>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioSource;
namespace ui {
class Slider;
}
}  // namespace engine

class SoundManager : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    static SoundManager*& manager();

    Clip music;
    engine::AudioSource* musicsource = nullptr;
    engine::AudioSource* sfxsource = nullptr;
    Clip hatch;
    Clip emergencycall;
    Clip deadbodycall;
    Clip sabotageclip;

    void PlayClip(const Clip& clip);
    void Music(bool p);
    /// The clips this game makes in code, for a scene built without designer clips.
    void LoadDefaultClips();

    /// A ship's bell struck three times: the emergency meeting call.
    static Clip EmergencyBell();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class SetAudioLevels : public engine::Component {
public:
    engine::AudioMixer* mainMixer = nullptr;
    engine::ui::Slider* music = nullptr;
    engine::ui::Slider* sfx = nullptr;

    void SetMusicLevel(float v);
    void SetSfxLevel(float v);
    void Start() override;
};
