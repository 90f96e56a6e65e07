#pragma once
// The audio device through SDL's own audio API, fed by the engine's mixer (the
// same on the desktop and in the browser, where SDL speaks Web Audio). Open()
// fails cleanly when no device exists; callers then keep the null backend.

#include <cstdint>
#include <memory>

#include "engine/audio/soft_mixer.h"

namespace engine::platform {

class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override;
    /// Opens the default output device with buffers of `frames` frames (a power of two);
    /// null with a logged reason when none opens.
    static std::unique_ptr<SdlAudioBackend> Open(int frames = 1024);

    std::string_view name() const override { return "SDL audio"; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsAlive(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetDevicePaused(bool paused) override;
    void Update(float dt) override;

    int rate() const { return m_mixer->rate(); }
    /// Frames the device has taken so far and the loudest sample since the last call
    /// (the browser page reports these; a device that never asks stays at 0).
    std::uint64_t renderedFrames() const;
    float TakePeak();

private:
    SdlAudioBackend() = default;
    static void Fill(void* self, std::uint8_t* stream, int bytes);
    // Every call holds the device's lock: the device's thread renders from the mixer.
    class Lock;
    std::uint32_t m_device = 0;
    std::unique_ptr<SoftMixer> m_mixer;  ///< made once the device names its rate
};

}  // namespace engine::platform
