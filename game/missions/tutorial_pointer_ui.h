#pragma once
// Makes and removes the level tutorial's pointers: a bobbing marker placed
// one target-height above a HUD rectangle (shifted by an offset), kept there
// while the target moves with the layout.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

class TutorialPointerUI : public engine::Component {
public:
    /// Makes the pointer graphic under a parent; the pointer's look is interface content.
    std::function<engine::ui::RectTransform&(engine::GameObject& parent)> pointer;
    engine::ui::RectTransform* pointerParent = nullptr;

    /// A new pointer one target-height above the centre of `target` (offset in its canvas units).
    /// While `target` is hidden the pointer stands over `fallback` instead, if one is given (the
    /// vote-confirm button shows only once its row has been pressed).
    engine::ui::RectTransform* PointTo(engine::ui::RectTransform& target, glm::vec2 offset,
                                       engine::ui::RectTransform* fallback = nullptr);
    /// Destroys every pointer at once.
    void Clear();
    int count() const { return static_cast<int>(m_placed.size()); }

    void LateUpdate() override;

private:
    struct Placed {
        engine::ui::RectTransform* pointer;
        engine::ui::RectTransform* target;
        glm::vec2 offset;
        engine::ui::RectTransform* fallback;
    };
    void Place(const Placed& p);
    std::vector<Placed> m_placed;
    float m_time = 0;
};
