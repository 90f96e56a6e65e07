#pragma once
// A short banner over the play area for the moments that matter without a
// window of their own: a finished task, the lights going out. It pops in with
// a small eased scale, holds, and fades away; a newer cue replaces an older.

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class HudCue : public engine::Component {
public:
    engine::ui::Image* card = nullptr;
    engine::ui::Text* text = nullptr;
    float holdSeconds = 1.4f;

    void Show(const std::string& message, glm::vec4 colour);
    const std::string& shown() const { return m_message; }

    /// Builds the banner under `parent` (a UI object filling the screen).
    static HudCue& Build(engine::GameObject& parent);

private:
    std::string m_message;
};
