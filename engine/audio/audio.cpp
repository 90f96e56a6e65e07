/*
 * Carries a sound from a gameplay source to the audio backend. A source asks the backend for a
 * voice, passing a gain made of its own volume, a one-shot scale and the mixer's group gain, and
 * keeps the returned id. Awake enters the source in its Audio's list, and the end-of-frame update
 * walks that list to push fresh gains before the backend's clock moves. The list holds raw
 * pointers, so OnDestroy has to take the source out again.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace engine {

AudioMixer::AudioMixer() {
    // Music sits below effects by default, as the mix should.
    m_params.emplace("musicVol", Param{MixerGroup::Music, -6.0f});
    m_params.emplace("sfxVol", Param{MixerGroup::Effects, 0.0f});
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    auto it = m_params.find(name);
    if (it == m_params.end()) {
        log::Warn("audio mixer has no exposed parameter '{}'", name);
        return false;
    }
    // Anything not finite, even plus infinity, becomes silence; std::clamp would let a NaN through
    // into the gains.
    it->second.db = std::isfinite(db) ? std::clamp(db, -80.0f, 20.0f) : -80.0f;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    auto it = m_params.find(name);
    if (it == m_params.end()) return false;
    out = it->second.db;
    return true;
}

float AudioMixer::DecibelsToLinear(float db) {
    // -6 dB gives about 0.501 and 20 dB gives 10. At -80 the formula would still leave 0.0001, so
    // the floor is cut to true zero.
    return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// The first parameter in name order decides for its group; a group without one plays at unity.
float AudioMixer::GroupGain(MixerGroup g) const {
    for (const auto& [name, p] : m_params)
        if (p.group == g) return DecibelsToLinear(p.db);
    return 1;
}

Audio& Audio::Of(App& app) { return app.Statics<Audio>(); }
Audio& Audio::Current() { return Of(App::Current()); }

Audio::Audio() : m_backend(std::make_unique<NullAudioBackend>()) {}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    for (AudioSource* s : m_sources) {
        // Ids belong to the backend that issued them. A kept one could match an unrelated voice of
        // the new backend.
        s->m_voice = 0;
        s->m_oneShots.clear();
    }
    log::Info("audio backend: {}", m_backend->name());
}

// Only found clips are stored, so an unknown name is looked up and logged again on each call.
AudioClipPtr Audio::Clip(const std::string& name) {
    auto it = m_clips.find(name);
    if (it != m_clips.end()) return it->second;
    AudioClipPtr c = synth::ByName(name);
    if (!c) {
        log::Error("no audio clip named '{}'", name);
        return nullptr;
    }
    m_clips.emplace(name, c);
    return c;
}

void Audio::AddClip(const std::string& name, AudioClipPtr clip) { m_clips[name] = std::move(clip); }

void Audio::Update(float dt) {
    for (AudioSource* s : m_sources) s->Reapply();
    m_backend->Update(dt);
}

// Volume 0.5 in a group at 6 dB (about 1.995) gives about 0.998; at volume 1 the outer clamp holds
// the result at 1.
float AudioSource::Gain(float scale) const {
    if (mute || !m_audio) return 0;
    // A louder-than-unity source would clip; the mixer's group gain can still boost to +20 dB.
    return std::clamp(
        std::clamp(volume, 0.0f, 1.0f) * scale * m_audio->mixer().GroupGain(outputGroup), 0.0f,
        1.0f);
}

void AudioSource::Reapply() {
    if (!m_audio) return;
    AudioBackend& b = m_audio->backend();
    if (m_voice && b.IsAlive(m_voice)) b.SetVolume(m_voice, Gain());
    // Ended one-shots leave the list here, so it does not grow with each shot.
    std::erase_if(m_oneShots, [&](const auto& v) { return !b.IsAlive(v.first); });
    for (const auto& [v, scale] : m_oneShots) b.SetVolume(v, Gain(scale));
}

void AudioSource::Awake() {
    m_audio = &Audio::Of(app());
    m_audio->m_sources.push_back(this);
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    if (!m_audio) m_audio = &Audio::Of(app());
    if (!clip) {
        log::Warn("audio source on '{}' has no clip to play", gameObject().name());
        return;
    }
    AudioBackend& b = m_audio->backend();
    // The old voice is stopped before its id is overwritten; otherwise it would play on with
    // nothing left to stop it.
    if (m_voice) b.Stop(m_voice);
    m_voice = b.Play(clip, Gain(), loop);
    m_paused = false;
}

void AudioSource::Stop() {
    if (m_audio && m_voice) m_audio->backend().Stop(m_voice);
    m_voice = 0;
    m_paused = false;
}

void AudioSource::Pause() {
    if (m_audio && m_voice && m_audio->backend().IsAlive(m_voice)) {
        m_audio->backend().SetPaused(m_voice, true);
        m_paused = true;
    }
}

void AudioSource::UnPause() {
    if (m_audio && m_voice && m_paused) m_audio->backend().SetPaused(m_voice, false);
    m_paused = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!m_audio) m_audio = &Audio::Of(app());
    if (!oneShot) {
        log::Warn("PlayOneShot on '{}' without a clip", gameObject().name());
        return;
    }
    // The scale is kept beside the id, so Reapply can work out the gain again when the volume or
    // the group changes.
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    if (VoiceId v = m_audio->backend().Play(oneShot, Gain(scale), false))
        m_oneShots.emplace_back(v, scale);
}

bool AudioSource::isPlaying() const {
    return m_audio && m_voice && m_audio->backend().IsPlaying(m_voice);
}

float AudioSource::time() const {
    return m_audio && m_voice ? m_audio->backend().Position(m_voice) : 0.0f;
}

void AudioSource::OnDisable() {
    if (!m_audio) return;
    Stop();
    for (const auto& v : m_oneShots) m_audio->backend().Stop(v.first);
    m_oneShots.clear();
}

void AudioSource::OnDestroy() {
    // Runs while m_audio is still set, because stopping the voices needs the backend.
    OnDisable();
    if (m_audio) std::erase(m_audio->m_sources, this);
    m_audio = nullptr;
}

// Unscaled time keeps clips running while the game's time scale is 0.
void AudioSystem::OnEndOfFrame() { Audio::Of(m_app).Update(m_app.time().unscaledDeltaTime()); }

}  // namespace engine
