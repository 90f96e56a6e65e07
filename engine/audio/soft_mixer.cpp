/*
 * Mixes the inherited voices into one interleaved stereo buffer. Each voice is read from its own
 * fractional cursor, scaled by its volume and added equally to both channels; the sum is limited
 * at the end. Finished voices stay in the map until Update removes them.
 */
#include "engine/audio/soft_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SoftMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    const size_t n = static_cast<size_t>(frames);
    std::fill(out, out + 2 * n, 0.0f);
    m_rendered += n;
    if (m_devicePaused) return;
    for (auto& [id, v] : m_voices) {
        const std::vector<float>& s = v.clip->samples();
        // The cursor of a skipped voice stands still, so a voice at volume 0 resumes from the same
        // sample.
        if (v.paused || s.empty() || v.volume <= 0) continue;
        const double len = static_cast<double>(s.size());
        // A 44100 Hz clip on a 48000 Hz device advances 0.91875 samples per frame.
        const double step = static_cast<double>(v.clip->sampleRate()) / m_rate;
        double at = v.heard;
        for (size_t i = 0; i < n; ++i) {
            if (at >= len) {
                if (!v.loop) break;
                at = std::fmod(at, len);
            }
            // Linear interpolation; a looping clip wraps to its start for the last sample.
            const auto k = static_cast<size_t>(at);
            const size_t next = k + 1 < s.size() ? k + 1 : (v.loop ? 0 : k);
            const auto f = static_cast<float>(at - static_cast<double>(k));
            const float x = (s[k] + (s[next] - s[k]) * f) * v.volume;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            at += step;
        }
        v.heard = at;
    }
    // Limiting comes after all voices are summed, which also keeps the peak within 1.
    for (size_t i = 0; i < 2 * n; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        m_peak = std::max(m_peak, std::fabs(out[i]));
    }
}

}  // namespace engine
