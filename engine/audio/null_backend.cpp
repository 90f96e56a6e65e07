/*
 * Keeps voices as timed entries without making a sound. Play hands out an id, Update moves the
 * positions and drops the voices that have run out, and the queries answer from the map. A
 * stopped, finished or unknown voice is simply an id that is not there.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"

namespace engine {

VoiceId NullAudioBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return 0;
    // Ids count up from 1, which leaves 0 free to mean "no voice".
    const VoiceId id = ++m_next;
    m_voices[id] = Voice{clip, std::clamp(volume, 0.0f, 1.0f), loop};
    return id;
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = m_voices.find(voice); it != m_voices.end())
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && !it->second.paused && !m_devicePaused;
}

float NullAudioBackend::Position(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? 0.0f : it->second.position;
}

float NullAudioBackend::VolumeOf(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? -1.0f : it->second.volume;
}

void NullAudioBackend::Update(float dt) {
    // Written as a negation so that a NaN is turned away too.
    if (m_devicePaused || !(dt > 0)) return;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += dt;
        const float len = v.clip->length();
        if (v.position >= len) {
            if (v.loop && len > 0) {
                // Keeps the overshoot: an 8 s loop at 7.99 s plus a 0.03 s frame lands at 0.02 s.
                v.position = std::fmod(v.position, len);
            } else {
                // The erase already yields the next entry, so the increment below must be skipped.
                it = m_voices.erase(it);
                continue;
            }
        }
        ++it;
    }
}

}  // namespace engine
