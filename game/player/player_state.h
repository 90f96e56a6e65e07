#pragma once
// Character states; the value travels in the state stream.

#include <cstdint>

enum class State : std::int32_t {
    Alive = 0,
    InVent = 1,
    VentSwitch = 2,
    Kill = 3,
    Death = 4,
    Ghost = 5,
};
