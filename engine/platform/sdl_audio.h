#pragma once
// The audio device through SDL_mixer. Open() fails cleanly when no device
// exists; callers then keep the null backend.

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine::platform {

class SdlMixerBackend : public AudioBackend {
public:
    ~SdlMixerBackend() override;
    /// Opens the device; null with a logged reason when none opens.
    static std::unique_ptr<SdlMixerBackend> Open();

    std::string_view name() const override { return "SDL_mixer"; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsAlive(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetDevicePaused(bool paused) override;
    void Update(float dt) override;

private:
    SdlMixerBackend() = default;
    struct Chunk {
        std::vector<std::int16_t> pcm;  // interleaved stereo at the device rate
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        VoiceId voice = 0;
        float position = 0;
        float length = 0;
        bool loop = false;
        bool paused = false;
    };
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int ChannelOf(VoiceId voice) const;
    std::map<std::uint64_t, std::unique_ptr<Chunk>> m_chunks;
    std::vector<Channel> m_channels;
    VoiceId m_next = 0;
    int m_rate = 44100;
    bool m_devicePaused = false;
};

}  // namespace engine::platform
