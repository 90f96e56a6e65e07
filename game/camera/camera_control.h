#pragma once
// The match camera rig: a top-down view that trails the local character in
// the physics tick, and a free-look orbit steered by the touch pad in the late
// tick that pulls in when geometry stands between the character and the camera.
// The rig object carries this component; its child `cam` is the real camera.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/physics/physics_types.h"
#include "game/camera/cam_mode.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class PlayerController;

class CameraControl : public engine::Component {
public:
    CamMode Cam_mode() const { return _cam_mode; }
    /// Stores the mode; raises OnCamModeChange only on a real change.
    void SetCam_mode(CamMode mode);
    engine::Event<CamMode> OnCamModeChange;

    engine::Transform* Target = nullptr;
    float smoothSpeed = 0.125f;
    glm::vec3 TopDownOffset{0, 3.0f, -1.4f};
    glm::vec3 TopDownOffset_potrait{0, 5.5f, -2.6f};
    float ToplocalOffset = 8;
    float ToplocalOffset_potrait = 8;
    glm::vec3 TopDownRotation{65, 0, 0};
    float rotationSensitivity = 3.5f;
    float yMinLimit = -89;
    float yMaxLimit = 89;
    float x = 0;
    float y = 0;
    float InputX = 0;
    float InputY = 0;
    /// Base yaw of free-look: the character's facing.
    float Xaxis = 0;
    engine::Transform* cam = nullptr;
    float minDistance = 1;
    float maxDistance = 1;
    float maxDistance_potrait = 8;
    float smooth = 10;
    engine::LayerMask layers = 0;

    // Match-scene objects switched with the mode (either may be absent).
    engine::GameObject* shadowcam = nullptr;
    engine::GameObject* celling = nullptr;

    /// The character the rig is bound to (null before Initalize).
    PlayerController* player() const;
    glm::vec3 dollyDir() const { return m_dollyDir; }
    float distance() const { return m_distance; }
    glm::vec3 currentOffset() const { return m_offset; }
    float currentLocalOffset() const { return m_localOffset; }
    float currentMaxDistance() const { return m_maxDistance; }
    bool inDemo() const { return m_demo; }

    /// Clamp after folding one turn: below -360 adds 360, above 360 subtracts 360.
    static float ClampAngle(float angle, float min, float max);
    /// Turns the free-look yaw to the side of the target with the most room behind the camera.
    void OpenView();

    /// Binds to the local character (its `mainlookat` and facing).
    void Initalize(PlayerController& character);
    /// Binds to a bare camera target (the find-blocks player).
    void Initialize(engine::Transform& target);
    void InDemo(bool on);
    void ChangeOrientation(bool landscape);
    /// Applies a mode's camera pose and what is visible in it.
    void ChangeCamDelegete(CamMode mode);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ResetCamLocal();

    CamMode _cam_mode = CamMode::FreeLook;
    PlayerController* m_player = nullptr;
    std::uint64_t m_targetObject = 0;
    std::uint64_t m_playerObject = 0;
    bool TargetAlive();
    glm::vec3 m_dollyDir{0, 0, -1};
    float m_distance = 8;
    glm::vec3 m_offset{0};
    float m_localOffset = 8;
    float m_maxDistance = 1;
    bool m_demo = false;
    bool m_landscape = true;
    engine::SubscriptionId m_orientationSub = 0;
};
