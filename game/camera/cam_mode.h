#pragma once
// The two views of the match camera.

#include <cstdint>

enum class CamMode : std::int32_t {
    TopDown = 0,
    FreeLook = 1,
};
