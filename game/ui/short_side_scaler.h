#pragma once
// Scales a HUD canvas by the screen's shorter side, so thumb-sized buttons keep
// their size whichever way the phone is held.

#include "engine/core/component.h"

namespace engine::ui {
class Canvas;
}

class ShortSideScaler : public engine::Component {
public:
    engine::ui::Canvas* canvas = nullptr;
    void Update() override;
};
