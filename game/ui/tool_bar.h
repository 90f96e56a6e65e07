#pragma once
// `ToolBar`: a tab bar; button i shows content panel i and looks pressed.
// Whenever the bar is enabled it returns to the first tab.

#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

class ToolBar : public engine::Component {
public:
    std::vector<engine::GameObject*> obj;
    std::vector<engine::ui::Button*> buts;

    void ActiveButton(int i);

    void OnEnable() override;
    void Start() override;

private:
    bool m_wired = false;
};
