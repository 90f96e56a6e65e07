#pragma once
// Seeded random numbers, one generator per App so a headless run replays.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        m_seed = seed;
        m_engine.seed(seed);
    }
    std::uint64_t SeedValue() const { return m_seed; }

    /// A fresh seed for a run that should play differently each time (the clock mixed with the
    /// system's entropy); log it, so the run can be replayed with it.
    static std::uint64_t FreshSeed();

    /// Uniform integer in [min, max); answers min when max <= min.
    int Range(int min, int max);
    /// Uniform float in [min, max], both ends included; answers min when max <= min.
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    /// True with probability p.
    bool Chance(float p) { return Value() < p; }

    std::mt19937_64& Engine() { return m_engine; }

private:
    std::mt19937_64 m_engine;
    std::uint64_t m_seed = 1;
};

}  // namespace engine
