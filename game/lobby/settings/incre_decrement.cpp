/*
 * Steps one setting within its bounds, redraws its label and sends the result to the room.
 * SetValue alone just displays, so values arriving from the room are not sent back.
 */
#include "game/lobby/settings/incre_decrement.h"

#include <fmt/format.h>

#include "engine/ui/graphics.h"
#include "game/lobby/launcher.h"

std::string IncreDecrement::Format(float v, bool seconds) {
    return fmt::format("{:.1f}{}", v, seconds ? "s" : "x");
}

void IncreDecrement::SetValue(float v) {
    if (v == _value) return;
    _value = v;
    if (text) text->text = Format(_value, IsSecond);
}

void IncreDecrement::Start() {
    // Draws the starting value, since SetValue skips the redraw for an equal one.
    if (text) text->text = Format(_value, IsSecond);
}

void IncreDecrement::Increment() {
    // At the bound a press neither redraws nor sends.
    if (_value >= max) return;
    SetValue(_value + increment);
    Send();
}

void IncreDecrement::Decrement() {
    if (_value <= min) return;
    SetValue(_value - increment);
    Send();
}

void IncreDecrement::Send() {
    if (Launcher* l = Launcher::Instance()) l->RoomPropertyUpdate(_type, _value);
}
