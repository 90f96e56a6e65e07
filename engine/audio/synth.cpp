/*
 * Computes the built-in sounds sample by sample and wraps them as clips. A generator fills a
 * buffer from sines, noise and decay envelopes, fades the ends unless the sound is a loop, scales
 * the loudest sample to a chosen peak and hands the buffer to Make. The AudioClip constructor then
 * gives the clip its id and forces the samples into range.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {
// Atomic, so clips made on different threads still get distinct ids.
std::atomic<std::uint64_t> g_nextClipId{0};
constexpr float kTau = glm::two_pi<float>();
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// Drops the fraction: 0.035 s is 1543.5 samples and gives 1543.
size_t Samples(float seconds) { return static_cast<size_t>(seconds * kRate); }

// Deterministic noise: the same clip every run.
struct Noise {
    std::uint32_t s = 0x12345678u;
    float Next() {
        // Unsigned arithmetic wraps by definition, which the generator relies on.
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 maps them to
        // -1 up to just below 1. The low bits of such a generator repeat quickly and are dropped.
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// Short fades at both ends keep clips free of clicks.
void Fade(std::vector<float>& x, float inSec = 0.002f, float outSec = 0.01f) {
    // A clip shorter than a fade gets that fade over its whole length. Both ramps start at 0, so
    // the first and last samples become exactly 0.
    const size_t in = std::min(x.size(), Samples(inSec)), out = std::min(x.size(), Samples(outSec));
    for (size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Normalize(std::vector<float>& x, float peak) {
    float m = 0;
    for (float v : x) m = std::max(m, std::abs(v));
    // A silent buffer stays as it is, since there is nothing to scale and the division would blow
    // up.
    if (m > 1e-6f)
        for (float& v : x) v *= peak / m;
}

AudioClipPtr Make(std::string name, std::vector<float> x) {
    return std::make_shared<AudioClip>(std::move(name), std::move(x));
}

// A decaying plucked tone with two harmonics.
void Pluck(std::vector<float>& x, float at, float freq, float dur, float amp) {
    const size_t start = Samples(at), n = Samples(dur);
    for (size_t i = 0; i < n && start + i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The decay reaches e^-6, about 0.0025, at the end of the note, whatever its length. The
        // second factor is a 2.5 ms attack.
        const float env = std::exp(-t * 6.0f / dur) * std::min(1.0f, t * 400.0f);
        // Adding instead of assigning lets notes overlap. A note that runs past the buffer is cut
        // at its end.
        x[start + i] +=
            amp * env * (std::sin(kTau * freq * t) + 0.3f * std::sin(kTau * 2 * freq * t));
    }
}
}  // namespace

// A rate of at least 1 keeps length() from dividing by zero. Samples that are not finite turn into
// 0, the rest are clamped.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : m_name(std::move(name)),
      m_id(++g_nextClipId),
      m_sampleRate(std::max(sampleRate, 1)),
      m_samples(std::move(samples)) {
    for (float& v : m_samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

namespace synth {

AudioClipPtr Click() {
    std::vector<float> x(Samples(0.035f));
    Noise n;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        x[i] = std::exp(-t * 180.0f) * (0.8f * std::sin(kTau * 1800.0f * t) + 0.2f * n.Next());
    }
    Fade(x, 0.0005f, 0.005f);
    Normalize(x, 0.35f);
    return Make("click", std::move(x));
}

AudioClipPtr Step() {
    std::vector<float> x(Samples(0.09f));
    Noise n;
    float lp = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp += 0.08f * (n.Next() - lp);  // one-pole low-pass: a soft scuff
        x[i] = lp * std::exp(-t * 45.0f) * std::min(1.0f, t * 300.0f);
    }
    Fade(x);
    Normalize(x, 0.3f);
    return Make("step", std::move(x));
}

AudioClipPtr Alarm() {
    std::vector<float> x(Samples(1.2f));
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Gives 660, 880, 660, 880 Hz for 0.3 s each. Both tones complete whole cycles in 0.3 s
        // (198 and 264), so the wave is at zero where they change over.
        const float f = std::fmod(t, 0.6f) < 0.3f ? 660.0f : 880.0f;
        x[i] = std::sin(kTau * f * t) + 0.25f * std::sin(kTau * 3 * f * t);
    }
    Fade(x, 0.01f, 0.05f);
    Normalize(x, 0.32f);
    return Make("alarm", std::move(x));
}

AudioClipPtr Kill() {
    std::vector<float> x(Samples(0.4f));
    Noise n;
    float lp = 0, phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 40.0f + 90.0f * std::exp(-t * 12.0f);  // pitch drops like a body blow
        // The phase is summed step by step because the frequency keeps changing, from 130 Hz
        // towards 40 Hz; sin of f times t would bend the pitch wrongly.
        phase += kTau * f / kRate;
        lp += 0.05f * (n.Next() - lp);
        x[i] = std::exp(-t * 9.0f) * (std::sin(phase) + 1.5f * lp * std::exp(-t * 30.0f));
    }
    Fade(x, 0.001f, 0.03f);
    Normalize(x, 0.6f);
    return Make("kill", std::move(x));
}

AudioClipPtr Hatch() {
    std::vector<float> x(Samples(0.5f));
    Noise n;
    // Inharmonic partials ring like struck sheet metal.
    const float partials[] = {523.0f, 1187.0f, 1633.0f, 2281.0f, 2950.0f};
    // Matches `partials` by index: the higher the partial, the faster it dies.
    const float decays[] = {7.0f, 10.0f, 13.0f, 18.0f, 25.0f};
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A noise burst gone within a few hundredths of a second marks the strike; the partials
        // ring on after it.
        float v = 0.6f * n.Next() * std::exp(-t * 120.0f);
        for (int k = 0; k < 5; ++k)
            v += std::sin(kTau * partials[k] * t) * std::exp(-t * decays[k]) /
                 static_cast<float>(k + 1);
        x[i] = v;
    }
    Fade(x, 0.0005f, 0.05f);
    Normalize(x, 0.45f);
    return Make("hatch", std::move(x));
}

AudioClipPtr Success() {
    std::vector<float> x(Samples(0.7f));
    // The notes overlap, each starting 0.12 s after the one before. The last ends at 0.69 s, just
    // inside the 0.7 s buffer.
    Pluck(x, 0.0f, 523.25f, 0.35f, 1);
    Pluck(x, 0.12f, 659.25f, 0.35f, 1);
    Pluck(x, 0.24f, 783.99f, 0.45f, 1);
    Fade(x);
    Normalize(x, 0.4f);
    return Make("success", std::move(x));
}

AudioClipPtr Report() {
    std::vector<float> x(Samples(0.9f));
    Pluck(x, 0.0f, 880.0f, 0.3f, 1);
    Pluck(x, 0.18f, 659.25f, 0.3f, 1);
    Pluck(x, 0.36f, 440.0f, 0.5f, 1.2f);
    Fade(x);
    Normalize(x, 0.45f);
    return Make("report", std::move(x));
}

AudioClipPtr MatchMusic() {
    // Every frequency completes whole cycles in 8 s, so the loop has no seam.
    constexpr float kLen = 8.0f;
    std::vector<float> x(Samples(kLen));
    const float drone[] = {55.0f, 82.5f, 110.0f, 164.75f};
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The slow waves must fit the loop as well: in 8 s this one makes 2 cycles and the 0.125
        // Hz one below makes 1. A new frequency has to be a multiple of 0.125 Hz.
        const float lfo = 0.6f + 0.4f * std::sin(kTau * 0.25f * t);
        float v = 0;
        for (int k = 0; k < 4; ++k) v += std::sin(kTau * drone[k] * t) / static_cast<float>(k + 1);
        v +=
            0.15f * lfo * std::sin(kTau * 329.5f * t) * (0.5f + 0.5f * std::sin(kTau * 0.125f * t));
        x[i] = v * lfo;
    }
    // No Fade here: it would be heard as a dip at each turn of the loop.
    Normalize(x, 0.22f);
    return Make("music_match", std::move(x));
}

AudioClipPtr MenuMusic() {
    constexpr float kLen = 8.0f;
    std::vector<float> x(Samples(kLen));
    // Eighth notes at 120 beats per minute over a four-chord loop.
    const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                                {220.0f, 261.63f, 329.63f},
                                {174.61f, 220.0f, 261.63f},
                                {196.0f, 246.94f, 293.66f}};
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 8; ++k) {
            // A bar lasts 2 s. The last note starts at 7.75 s and ends at 7.99 s, so nothing is
            // cut at the loop point.
            const float at = static_cast<float>(bar) * 2.0f + static_cast<float>(k) * 0.25f;
            // Walks up the chord tones in turn; the last two notes of a bar are the first two
            // tones an octave higher.
            const float f = chords[bar][k % 3] * (k >= 6 ? 2.0f : 1.0f);
            Pluck(x, at, f, 0.24f, 0.8f);
            // A bass note an octave below the chord's first tone; at 1.8 s it ends before the next
            // bar.
            if (k == 0) Pluck(x, at, chords[bar][0] * 0.5f, 1.8f, 0.7f);
        }
    Normalize(x, 0.25f);
    return Make("music_menu", std::move(x));
}

// Each call computes a new clip with its own id. Sharing is up to the caller, as Audio::Clip does
// with its map.
AudioClipPtr ByName(const std::string& name) {
    if (name == "click") return Click();
    if (name == "step") return Step();
    if (name == "alarm") return Alarm();
    if (name == "kill") return Kill();
    if (name == "hatch") return Hatch();
    if (name == "success") return Success();
    if (name == "report") return Report();
    if (name == "music_match") return MatchMusic();
    if (name == "music_menu") return MenuMusic();
    return nullptr;
}

}  // namespace synth
}  // namespace engine
