#pragma once
// The lobby's camera: while active it glides after the own avatar, looking
// down at the hall from an offset chosen by the screen's orientation.

#include <glm/glm.hpp>

#include "game/services/adaptive_manager.h"

namespace engine {
class Transform;
}

class LobbyCam : public OrientationFollower {
public:
    engine::Transform* _player = nullptr;
    float smoothSpeed = 0.125f;
    // Off centre, so the own avatar stands in the part of the screen the room page leaves
    // free: left of the side panel in landscape, above the sheet in portrait.
    glm::vec3 TopDownOffset{4, 11, -9};
    glm::vec3 TopDownOffset_potrait{0, 16, -19};
    glm::vec3 TopDownRotation{50, 0, 0};
    glm::vec3 _topdownoffset{0, 11, -9};
    glm::vec3 startrot{0};

    static LobbyCam* main();

    bool Activate() const { return _activate; }
    void SetActivate(bool v);
    void OnStateChange(bool v);
    void ChangeOrientation(bool landscape);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    void ApplyOrientation(bool landscape) override { ChangeOrientation(landscape); }

private:
    bool _activate = false;
};
