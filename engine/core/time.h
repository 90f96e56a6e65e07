#pragma once
// Frame clock of one App. Scaled time stops while timeScale is 0; unscaled
// time always runs. Inside a fixed step deltaTime answers the fixed step.

#include <cstdint>

namespace engine {

class Time {
public:
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double time() const { return m_inFixedStep ? m_fixedTime : m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    double fixedTime() const { return m_fixedTime; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    float timeScale() const { return m_timeScale; }
    std::uint64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }

    void SetTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }
    void SetFixedDeltaTime(float dt) { m_fixedDeltaTime = dt > 0 ? dt : m_fixedDeltaTime; }
    /// Longest frame the clock accepts; a longer stall is clamped so physics does not spiral.
    void SetMaximumDeltaTime(float dt) { m_maximumDeltaTime = dt; }
    float maximumDeltaTime() const { return m_maximumDeltaTime; }

private:
    friend class App;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedTime = 0;
    double m_fixedAccumulator = 0;
    float m_fixedDeltaTime = 0.02f;
    float m_timeScale = 1;
    float m_maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
