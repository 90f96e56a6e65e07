#pragma once
// Camera-relative walking input from the on-screen joystick and the keyboard.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {
class Joystick;
}

class PlayerInput : public engine::Component {
public:
    engine::ui::Joystick* joystick = nullptr;
    void Awake() override;
    /// Normalised (x, z) walking direction; zero stays zero.
    glm::vec2 GetInput() const;
};
