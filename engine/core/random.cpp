#include "engine/core/random.h"

#include <cmath>

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(m_engine);
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // Draw on a 2^24 grid of [0, 1] so both ends are reachable.
    constexpr std::uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    const double u = static_cast<double>(d(m_engine)) / static_cast<double>(kSteps);
    const float v = static_cast<float>(min + (max - min) * u);
    return std::fmin(std::fmax(v, min), max);
}

}  // namespace engine
