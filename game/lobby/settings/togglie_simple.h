#pragma once
// A radio-button group: pressing one button makes it the chosen one (it
// turns non-interactive, the others interactive) and stores its value.

#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Button;
}

class TogglieSimple : public engine::Component {
public:
    std::vector<engine::ui::Button*> impbuttons;
    int value = 0;

    void SetImpValue(int j) { value = j; }
    void EnableAll(engine::ui::Button& chosen);
    /// Binds every button: its earlier run-time handlers go, the pressed look and its value come.
    /// Button i stands for value `first + i`.
    void Bind(int first);
};
