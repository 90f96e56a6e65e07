#pragma once
// Where sound goes: a device (SDL's audio device fed by the engine's mixer, in
// engine_render) or nowhere (the null backend, used headless and when no device
// opens). The null backend still keeps time, so code that waits for a clip to
// end behaves the same; the mixer keeps the same time and renders on top of it.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    /// Starts a clip at `volume` (linear 0..1); 0 when it cannot play.
    virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    /// Unknown or finished voices are ignored by every call below.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Playing and not paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Still holding the voice (playing or paused).
    virtual bool IsAlive(VoiceId voice) const = 0;
    /// Seconds into the clip.
    virtual float Position(VoiceId voice) const = 0;
    /// Pauses everything (focus loss) or resumes what was not paused on its own.
    virtual void SetDevicePaused(bool paused) = 0;
    /// Once per frame with the unscaled frame time.
    virtual void Update(float dt) = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override { m_voices.erase(voice); }
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsAlive(VoiceId voice) const override { return m_voices.count(voice) != 0; }
    float Position(VoiceId voice) const override;
    void SetDevicePaused(bool paused) override { m_devicePaused = paused; }
    void Update(float dt) override;

    /// Linear volume a voice is playing at (tests); -1 when unknown.
    float VolumeOf(VoiceId voice) const;
    size_t voiceCount() const { return m_voices.size(); }

protected:
    struct Voice {
        AudioClipPtr clip;
        float volume;
        bool loop;
        bool paused = false;
        float position = 0;  ///< seconds, on the game's clock
        double heard = 0;    ///< clip samples a device has rendered (SoftMixer)
    };
    std::map<VoiceId, Voice> m_voices;
    bool m_devicePaused = false;

private:
    VoiceId m_next = 0;
};

}  // namespace engine
