#pragma once
// A sound held in memory as mono float samples in -1..1.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);

    const std::string& name() const { return m_name; }
    std::uint64_t id() const { return m_id; }
    int sampleRate() const { return m_sampleRate; }
    const std::vector<float>& samples() const { return m_samples; }
    float length() const {
        return static_cast<float>(m_samples.size()) / static_cast<float>(m_sampleRate);
    }

private:
    std::string m_name;
    std::uint64_t m_id;
    int m_sampleRate;
    std::vector<float> m_samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Sounds made in code, so the repository carries no recordings.
namespace synth {
AudioClipPtr Click();
AudioClipPtr Step();
/// Two-tone alarm for sabotage and emergencies (about 1.2 s).
AudioClipPtr Alarm();
/// Low thud for a kill.
AudioClipPtr Kill();
/// Metallic clank of a vent hatch.
AudioClipPtr Hatch();
/// Rising three-note chime for a finished task.
AudioClipPtr Success();
/// Falling call for a reported body.
AudioClipPtr Report();
/// Quiet ambient hum that loops seamlessly (match music, 8 s).
AudioClipPtr MatchMusic();
/// Brighter plucked loop for the menu (8 s).
AudioClipPtr MenuMusic();
/// A clip by one of the names "click", "step", "alarm", "kill", "hatch",
/// "success", "report", "music_match", "music_menu"; null for others.
AudioClipPtr ByName(const std::string& name);
}  // namespace synth

}  // namespace engine
