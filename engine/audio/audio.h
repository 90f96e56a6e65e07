#pragma once
// The audio of one App: a backend, a mixer with exposed volume parameters in
// decibels, the clip library, and the sources that play through them.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/system.h"

namespace engine {

class App;
class AudioSource;

/// Output groups of the mixer.
enum class MixerGroup { Music, Effects };

/// Volume per group, driven by exposed parameters ("musicVol", "sfxVol") in decibels.
class AudioMixer {
public:
    AudioMixer();
    /// Sets an exposed parameter, clamped to -80..20 dB (-80 is silence). False for an unknown
    /// name.
    bool SetFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter into `out`; false for an unknown name.
    bool GetFloat(std::string_view name, float& out) const;
    /// Linear gain of a group from its parameter.
    float GroupGain(MixerGroup g) const;
    static float DecibelsToLinear(float db);

private:
    struct Param {
        MixerGroup group;
        float db;
    };
    std::map<std::string, Param, std::less<>> m_params;
};

class Audio {
public:
    static Audio& Of(App& app);
    static Audio& Current();

    Audio();
    /// Replaces the backend; voices of the old one are dropped. Null means the null backend.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }
    AudioMixer& mixer() { return m_mixer; }

    /// A clip from the library by name (synthesised once, then shared); null and a logged error for
    /// unknown names.
    AudioClipPtr Clip(const std::string& name);
    /// Adds or replaces a named clip.
    void AddClip(const std::string& name, AudioClipPtr clip);

    /// Re-applies group gains to playing voices (after a mixer change) and advances the backend.
    void Update(float dt);
    /// Focus loss pauses the device; focus back resumes it.
    void SetDevicePaused(bool paused) { m_backend->SetDevicePaused(paused); }

private:
    friend class AudioSource;
    std::unique_ptr<AudioBackend> m_backend;
    AudioMixer m_mixer;
    std::map<std::string, AudioClipPtr> m_clips;
    std::vector<AudioSource*> m_sources;
};

/// Plays clips through the App's audio. One main voice (Play/Stop/Pause) plus any number of
/// one-shots.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    MixerGroup outputGroup = MixerGroup::Effects;

    void Play();
    void Stop();
    void Pause();
    /// Resumes a paused clip where it stopped.
    void UnPause();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    /// Seconds into the main clip.
    float time() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Audio;
    float Gain(float scale = 1) const;
    void Reapply();
    Audio* m_audio = nullptr;
    VoiceId m_voice = 0;
    bool m_paused = false;
    std::vector<std::pair<VoiceId, float>> m_oneShots;
};

/// Ticks an App's Audio at the end of every frame.
class AudioSystem : public System {
public:
    explicit AudioSystem(App& app) : m_app(app) {}
    void OnEndOfFrame() override;

private:
    App& m_app;
};

}  // namespace engine
