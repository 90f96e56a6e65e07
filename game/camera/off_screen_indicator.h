#pragma once
// Up to three markers that point the local player at world targets (offered
// task stations, the lights-repair station, a mission goal): a circle over a
// target on screen, an arrow at the screen edge toward one off screen, and
// the distance in metres.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

struct Indicator {
    bool IsActive = false;
    engine::Transform* Target = nullptr;
    engine::ui::RectTransform* main = nullptr;
    engine::ui::RectTransform* img = nullptr;
    engine::ui::RectTransform* circle = nullptr;
    engine::ui::Text* text = nullptr;
};

/// Makes one marker's graphics under `parent`: a ring for a target on screen, an arrow for one
/// off screen, the distance below; the answer is an inactive indicator without a target.
Indicator MakeIndicatorMarker(engine::GameObject& parent, const std::string& name,
                              const glm::vec4& color);

class OffScreenIndicator : public engine::Component {
public:
    Indicator indicator1;
    Indicator indicator2;
    Indicator indicator3;
    float screenBoundOffset = 0.9f;
    glm::vec3 screenCentre{0};
    glm::vec3 screenBounds{0};
    engine::Camera* mainCamera = nullptr;
    /// Where distances are measured from; unset, the local character's body.
    engine::Transform* body = nullptr;

    /// Updates markers 1, 2 and 3 in this order.
    void ExecuteIndicator();
    /// Recomputes centre and bounds from the current screen size.
    void UpdateScreenSize(bool landscape);

    /// Edge position (pixels, z 0) and the arrow angle (radians) for a projected point off screen.
    static glm::vec3 GetArrowIndicatorPositionAndAngle(glm::vec3 screenPosition,
                                                       const glm::vec3& centre,
                                                       const glm::vec3& bounds, float& angle);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetIndicator(Indicator& indicator);
    engine::SubscriptionId m_orientationSub = 0;
};
