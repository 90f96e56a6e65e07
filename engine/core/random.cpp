/*
 * Draws seeds and uniform numbers; both ranges use the object's one engine, so the same seed and
 * order of calls repeat the same draws.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>

namespace engine {

std::uint64_t Random::FreshSeed() {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device rd;
    const std::uint64_t entropy = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    // One splitmix64 round, so close clock readings give unrelated seeds.
    std::uint64_t z = now ^ entropy;
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Zero is never returned; it is replaced by 1.
    return z == 0 ? 1 : z;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(m_engine);
}

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    // Draw on a 2^24 grid of [0, 1] so both ends are reachable.
    constexpr std::uint64_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    const double u = static_cast<double>(d(m_engine)) / static_cast<double>(kSteps);
    const float v = static_cast<float>(min + (max - min) * u);
    // Narrowing to float can round past an end, so the result is clamped.
    return std::fmin(std::fmax(v, min), max);
}

}  // namespace engine
