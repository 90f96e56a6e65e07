#pragma once
// Step sounds, played by events of the walk animation.

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class AudioClip;
}

class FootStep : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds;
    bool IsActive = true;
    /// The clip of the last step (for tests and tools); null before any.
    std::shared_ptr<engine::AudioClip> lastPlayed;

    void PlayFootStep();
    void Awake() override;
};
