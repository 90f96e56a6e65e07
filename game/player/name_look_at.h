#pragma once
// Keeps the name label over a character turned toward the camera.

#include "engine/core/component.h"

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class NameLookAt : public engine::Component {
public:
    engine::ui::Text* playerName = nullptr;
    engine::Transform* cam = nullptr;
    void LateUpdate() override;
};
