#pragma once
// The find-blocks HUD: the countdown, the delivery counter, the runner list,
// the joystick, the layer the name labels live on, and the finish window
// with its four panels and their buttons.

namespace engine {
class App;
namespace ui {
class Joystick;
}
}  // namespace engine
class FindBlocksGameManager;
class UITimer;

namespace FindBlocksHud {

struct Built {
    UITimer* timer = nullptr;
    engine::ui::Joystick* joystick = nullptr;
};

Built Build(engine::App& app, FindBlocksGameManager& manager);

}  // namespace FindBlocksHud
