#pragma once
// One value stepper of the room-settings panel: a label with the value and a
// plus and a minus button. A step sends the new value as a room property
// through the launcher; showing a value (Value) sends nothing.

#include <string>

#include "engine/core/component.h"

namespace engine::ui {
class Text;
}

class IncreDecrement : public engine::Component {
public:
    engine::ui::Text* text = nullptr;
    float increment = 1;
    float min = 0;
    float max = 1;
    bool IsSecond = true;
    /// The room-property key this stepper sends.
    std::string _type;

    float Value() const { return _value; }
    /// Shows `v`; a different value redraws the text.
    void SetValue(float v);
    void Increment();
    void Decrement();
    /// "1.5x" or "30.0s": one decimal place and the unit.
    static std::string Format(float v, bool seconds);

    void Start() override;

private:
    void Send();
    float _value = -5;
};
