#pragma once
// The names over the characters, as the local player may see them: a label
// over every character in sight (line of sight in free-look, inside the vision
// shape seen from above), the dead only to the dead, and the local player's
// own name in the accent colour over a ring at its feet, drawn over the world
// so the player finds itself among thirty and behind any wall.

#include <map>
#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class CameraControl;

class NameLabels : public engine::Component {
public:
    CameraControl* rig = nullptr;
    engine::Camera* camera = nullptr;
    /// Height of the label over the feet, metres.
    float headroom = 2.05f;

    void LateUpdate() override;

    /// The label of a character (by its object id), if it has one yet.
    engine::ui::Text* LabelOf(std::uint64_t characterObject) const;
    engine::ui::Image* ring() const { return m_ring; }

private:
    struct Label {
        engine::ui::Text* text = nullptr;
    };
    std::map<std::uint64_t, Label> m_labels;
    engine::ui::Image* m_ring = nullptr;
};
