#pragma once
// Portrait and landscape placements of the menu's widgets and of the preview
// camera's viewport, applied whenever the screen turns.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
namespace ui {
class RectTransform;
}
}  // namespace engine

struct MenuPlacement {
    glm::vec2 anchor{0.5f};
    glm::vec2 pos{0};
    glm::vec2 size{100};
};

class MenuLayout : public engine::Component {
public:
    struct Item {
        engine::ui::RectTransform* rect;
        MenuPlacement portrait, landscape;
    };
    std::vector<Item> items;
    engine::Camera* preview = nullptr;
    glm::vec4 previewPortrait{0, 0.45f, 1, 0.45f};
    glm::vec4 previewLandscape{0, 0, 0.45f, 1};

    void Add(engine::ui::RectTransform& rect, MenuPlacement portrait, MenuPlacement landscape);
    /// Places everything for the current screen now.
    void Apply();
    bool landscape() const { return m_landscape; }

    void Start() override { Apply(); }
    void LateUpdate() override;

private:
    bool m_landscape = true;
    bool m_applied = false;
};
