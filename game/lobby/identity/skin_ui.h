#pragma once
// One colour button of the appearance panel: its swatch is tinted with the
// colour, and a press chooses that colour (when the button is interactive).

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class PlayerSkinSelector;

class SkinUI : public engine::Component {
public:
    engine::ui::Image* image = nullptr;
    int index = 0;
    glm::vec4 color{1};
    engine::ui::Button* but = nullptr;
    PlayerSkinSelector* selector = nullptr;
    /// The colour's symbol (the colour-blind aid), shown while the setting is on.
    engine::ui::Text* symbol = nullptr;

    void OnClickDone();
    void Start() override;
};
