#pragma once
// The engine's own voice mixer: a device backend fills its output buffer from
// here, so the desktop and the browser mix the same way.
//
// Two clocks, on purpose. A voice's life (position, end, pause) follows the
// game's unscaled frame time through Update(), exactly as in the null backend,
// so code that waits for a clip to end behaves the same whether or not a device
// runs (a browser keeps its audio suspended until the first touch). What is
// heard follows the device: Render() reads each voice from its own cursor,
// resampled to the device rate. Render() may run on the device's thread; the
// caller serialises it with every other call (SDL's device lock).

#include <cstdint>

#include "engine/audio/audio_backend.h"

namespace engine {

class SoftMixer : public NullAudioBackend {
public:
    /// `rate` is the device's frame rate; the output is interleaved stereo floats.
    explicit SoftMixer(int rate) : m_rate(rate > 0 ? rate : AudioClip::kSampleRate) {}

    std::string_view name() const override { return "mixer"; }

    /// Mixes `frames` stereo frames into `out` (overwritten; silence when nothing plays).
    void Render(float* out, int frames);

    int rate() const { return m_rate; }
    /// Frames rendered so far, and the loudest sample since the last TakePeak (0..1).
    std::uint64_t renderedFrames() const { return m_rendered; }
    float TakePeak() {
        const float p = m_peak;
        m_peak = 0;
        return p;
    }

private:
    int m_rate;
    std::uint64_t m_rendered = 0;
    float m_peak = 0;
};

}  // namespace engine
