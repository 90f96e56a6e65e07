#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::platform {
namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("no audio device ({}); sound is off", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warn("cannot open the audio device ({}); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    b->m_rate = freq > 0 ? freq : AudioClip::kSampleRate;
    Mix_AllocateChannels(kChannels);
    b->m_channels.resize(kChannels);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    for (auto& [id, c] : m_chunks)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    m_chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    auto& c = m_chunks[clip->id()];
    if (c) return c->chunk;
    c = std::make_unique<Chunk>();
    // Resample (nearest) to the device rate and duplicate to stereo.
    const auto& in = clip->samples();
    const double ratio = static_cast<double>(clip->sampleRate()) / static_cast<double>(m_rate);
    const auto frames = static_cast<size_t>(static_cast<double>(in.size()) / ratio);
    c->pcm.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const size_t src =
            std::min(in.size() - 1, static_cast<size_t>(static_cast<double>(i) * ratio));
        const auto v = static_cast<std::int16_t>(std::clamp(in[src], -1.0f, 1.0f) * 32767.0f);
        c->pcm[2 * i] = c->pcm[2 * i + 1] = v;
    }
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t)));
    if (!c->chunk) log::Error("cannot load sound '{}': {}", clip->name(), Mix_GetError());
    return c->chunk;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
    if (!voice) return -1;
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].voice == voice) return static_cast<int>(i);
    return -1;
}

VoiceId SdlMixerBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip || clip->samples().empty()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(m_channels.size()))
        return 0;  // all channels busy: the sound is skipped
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    const VoiceId id = ++m_next;
    m_channels[static_cast<size_t>(ch)] = Channel{id, 0, clip->length(), loop, false};
    if (m_devicePaused) Mix_Pause(ch);
    return id;
}

void SdlMixerBackend::Stop(VoiceId voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    m_channels[static_cast<size_t>(ch)] = Channel{};
}

void SdlMixerBackend::SetPaused(VoiceId voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    m_channels[static_cast<size_t>(ch)].paused = paused;
    if (paused)
        Mix_Pause(ch);
    else if (!m_devicePaused)
        Mix_Resume(ch);
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    const int ch = ChannelOf(voice);
    if (ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool SdlMixerBackend::IsAlive(VoiceId voice) const { return ChannelOf(voice) >= 0; }

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 && !m_channels[static_cast<size_t>(ch)].paused && !m_devicePaused;
}

float SdlMixerBackend::Position(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch < 0 ? 0.0f : m_channels[static_cast<size_t>(ch)].position;
}

void SdlMixerBackend::SetDevicePaused(bool paused) {
    m_devicePaused = paused;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        if (!m_channels[i].voice) continue;
        if (paused)
            Mix_Pause(static_cast<int>(i));
        else if (!m_channels[i].paused)
            Mix_Resume(static_cast<int>(i));
    }
}

void SdlMixerBackend::Update(float dt) {
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        if (!c.voice) continue;
        if (!Mix_Playing(static_cast<int>(i))) {
            c = Channel{};
            continue;
        }
        if (!c.paused && !m_devicePaused) {
            c.position += std::max(dt, 0.0f);
            if (c.loop && c.length > 0) c.position = std::fmod(c.position, c.length);
        }
    }
}

}  // namespace engine::platform
