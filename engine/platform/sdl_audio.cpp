/*
 * Connects a software mixer to an SDL audio device. Open starts the audio subsystem, opens the
 * device, builds the mixer at the rate the device reports and then unpauses it; from there SDL's
 * audio thread calls Fill, which renders straight into the device's buffer. The playback and query
 * methods defined here forward to the same mixer under the device lock, so they cannot overlap
 * with a render.
 */
#include "engine/platform/sdl_audio.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine::platform {

// Holds the device lock for a scope. A method that returns a mixer result evaluates it before the
// destructor unlocks, so the read is covered too. The audio callback waits meanwhile, so work
// under the lock has to stay short.
class SdlAudioBackend::Lock {
public:
    explicit Lock(SDL_AudioDeviceID d) : m_d(d) { SDL_LockAudioDevice(m_d); }
    ~Lock() { SDL_UnlockAudioDevice(m_d); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID m_d;
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int frames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("no audio device ({}); sound is off", SDL_GetError());
        return nullptr;
    }
    // From here on each exit with a failure runs the destructor, which balances SDL_InitSubSystem;
    // the return above had nothing to balance.
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(frames);
    want.callback = &SdlAudioBackend::Fill;
    want.userdata = b.get();
    // The mixer resamples to whatever rate the device runs at (a browser's is its own).
    SDL_AudioSpec have{};
    // Only the rate may differ from the request. SDL converts format and channels itself, so Fill
    // can count on stereo 32-bit floats.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        log::Warn("cannot open the audio device ({}); sound is off", SDL_GetError());
        return nullptr;  // the backend's destructor leaves the subsystem
    }
    // A device opens paused, so the callback cannot run before the mixer exists.
    b->m_device = dev;
    b->m_mixer = std::make_unique<SoftMixer>(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    log::Info("audio device: {} Hz, {} frames a buffer ({})", have.freq, have.samples,
              driver ? driver : "unknown driver");
    SDL_PauseAudioDevice(dev, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closed before the mixer member is destroyed, since the callback renders from it.
    if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Fill(void* self, std::uint8_t* stream, int bytes) {
    // SDL holds the device's lock around this call.
    auto* b = static_cast<SdlAudioBackend*>(self);
    // A stereo frame is two floats, 8 bytes: a buffer of 8192 bytes holds 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    b->m_mixer->Render(reinterpret_cast<float*>(stream), frames);
}

VoiceId SdlAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    Lock l(m_device);
    return m_mixer->Play(clip, volume, loop);
}

void SdlAudioBackend::Stop(VoiceId voice) {
    Lock l(m_device);
    m_mixer->Stop(voice);
}

void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
    Lock l(m_device);
    m_mixer->SetPaused(voice, paused);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    Lock l(m_device);
    m_mixer->SetVolume(voice, volume);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    Lock l(m_device);
    return m_mixer->IsPlaying(voice);
}

bool SdlAudioBackend::IsAlive(VoiceId voice) const {
    Lock l(m_device);
    return m_mixer->IsAlive(voice);
}

float SdlAudioBackend::Position(VoiceId voice) const {
    Lock l(m_device);
    return m_mixer->Position(voice);
}

void SdlAudioBackend::SetDevicePaused(bool paused) {
    Lock l(m_device);
    m_mixer->SetDevicePaused(paused);
}

void SdlAudioBackend::Update(float dt) {
    Lock l(m_device);
    m_mixer->Update(dt);
}

std::uint64_t SdlAudioBackend::renderedFrames() const {
    Lock l(m_device);
    return m_mixer->renderedFrames();
}

float SdlAudioBackend::TakePeak() {
    Lock l(m_device);
    return m_mixer->TakePeak();
}

}  // namespace engine::platform
