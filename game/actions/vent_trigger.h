#pragma once
// One vent of the map: its place in the vent network, its lid and the reach
// that offers the local imposter the vent button.

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Animator;
class AudioSource;
struct AnimatorController;
}  // namespace engine

class VentTrigger : public engine::Component {
public:
    /// Index in VentsSystem::connectedVents.
    int VentID = 0;
    /// Vents reachable from here; only the first two are offered.
    std::vector<int> connectedID;
    engine::Animator* anim = nullptr;
    engine::AudioSource* audio = nullptr;

    /// The lid's animator: "Idle" and the one-shot "hatch".
    static std::shared_ptr<const engine::AnimatorController> Controller();

    void Awake() override;
    void PlayHatchAnim();
    /// A contact of the vent's volume.
    void Passage(engine::Collider& other, bool entering);
};
