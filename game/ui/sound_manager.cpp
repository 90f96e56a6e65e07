/*
 * Plays the match music and one-shot effects, and ties two volume sliders to the mixer. The
 * manager registers itself in a per-App slot in Awake and starts the music in Start, so the music
 * clip must be set by then to be heard. The emergency bell is synthesised when no clip is given.
 * SetAudioLevels works on its own, passing slider changes on to mixer parameters.
 */
#include "game/ui/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"

namespace {
struct Slot {
    SoundManager* manager = nullptr;
};
constexpr float kTau = 6.2831853f;
}  // namespace

SoundManager*& SoundManager::manager() { return engine::App::Current().Statics<Slot>().manager; }

void SoundManager::Awake() { manager() = this; }

void SoundManager::OnDestroy() {
    // A later manager may have taken the slot, and its entry must survive this one's destruction.
    if (manager() == this) manager() = nullptr;
}

void SoundManager::Start() { Music(true); }

// Fills only the empty fields, so clips assigned beforehand are kept.
void SoundManager::LoadDefaultClips() {
    engine::Audio& a = engine::Audio::Of(app());
    if (!music) music = a.Clip("music_match");
    if (!hatch) hatch = a.Clip("hatch");
    if (!deadbodycall) deadbodycall = a.Clip("report");
    if (!sabotageclip) sabotageclip = a.Clip("alarm");
    if (!emergencycall) emergencycall = EmergencyBell();
}

// Three strikes 0.45 s apart plus 1.4 s of ringing make 2.3 s. Each row of partials holds
// frequency, strength and decay rate; the higher ones die away sooner.
SoundManager::Clip SoundManager::EmergencyBell() {
    constexpr int rate = engine::AudioClip::kSampleRate;
    constexpr float strikeGap = 0.45f, ring = 1.4f;
    const float length = 2 * strikeGap + ring;
    std::vector<float> x(static_cast<size_t>(length * rate));
    // A bell's partials are not harmonic; that is what makes it a bell and not a tone.
    const float partials[][3] = {{523.0f, 1.0f, 2.2f},
                                 {1046.0f, 0.55f, 3.0f},
                                 {1388.0f, 0.4f, 4.5f},
                                 {1740.0f, 0.3f, 6.0f},
                                 {2490.0f, 0.18f, 9.0f}};
    for (int strike = 0; strike < 3; ++strike) {
        const float at = static_cast<float>(strike) * strikeGap;
        const size_t first = static_cast<size_t>(at * rate);
        for (size_t i = first; i < x.size(); ++i) {
            const float t = static_cast<float>(i - first) / rate;
            float v = 0;
            for (const auto& p : partials)
                v += p[1] * std::exp(-t * p[2]) * std::sin(kTau * p[0] * t);
            // Strikes are added together, so earlier ones ring on under later ones. The ramp
            // reaches full level in half a millisecond, which keeps the attack sharp without a
            // click.
            x[i] += v * std::min(1.0f, t * 2000.0f);
        }
    }
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : x) v *= 0.35f / peak;
    // The last strike is still ringing faintly when the buffer ends, so the final 0.05 s fades to
    // zero at the last sample.
    const size_t tail = static_cast<size_t>(0.05f * rate);
    for (size_t i = 0; i < tail && i < x.size(); ++i)
        x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    return std::make_shared<engine::AudioClip>("emergency_bell", std::move(x));
}

void SoundManager::PlayClip(const Clip& clip) {
    if (!sfxsource || !clip) {
        engine::log::Warn("sound manager: no effects source or clip to play");
        return;
    }
    sfxsource->PlayOneShot(clip);
}

void SoundManager::Music(bool p) {
    if (!musicsource) return;
    // Assigned only when it differs, so asking for the music again leaves the running track alone.
    if (musicsource->clip != music) musicsource->clip = music;
    if (!p) {
        musicsource->Pause();
        return;
    }
    // Paused music resumes first; Play is then needed only if nothing is running, as on the first
    // call.
    if (musicsource->isPaused()) musicsource->UnPause();
    if (!musicsource->isPlaying() && musicsource->clip) musicsource->Play();
}

void SetAudioLevels::Start() {
    if (!mainMixer) mainMixer = &engine::Audio::Of(app()).mixer();
    if (music) {
        // Clears every handler on the slider, including ones added elsewhere, so this one is not
        // added twice.
        music->onValueChanged.RemoveAllListeners();
        music->onValueChanged.AddListener([this](float v) { SetMusicLevel(v); });
    }
    if (sfx) {
        sfx->onValueChanged.RemoveAllListeners();
        sfx->onValueChanged.AddListener([this](float v) { SetSfxLevel(v); });
    }
}

// The argument is ignored and the slider is read instead, so a call without a slider changes
// nothing.
void SetAudioLevels::SetMusicLevel(float) {
    if (mainMixer && music) mainMixer->SetFloat("musicVol", music->value());
}

void SetAudioLevels::SetSfxLevel(float) {
    if (mainMixer && sfx) mainMixer->SetFloat("sfxVol", sfx->value());
}
