#pragma once
// Floor patterns made in code: greyscale tiles the room tint multiplies, kept
// within a narrow brightness band so the tint (and the characters on it) stay
// readable. One texture per pattern per App, tiled in world space.

#include <string_view>

#include "engine/scene/texture.h"

namespace engine {
class App;
}

/// Metres of floor one repeat of a pattern covers.
constexpr float kFloorPatternMetres = 2.0f;
/// Darkest and brightest value a pattern texel may take.
constexpr float kFloorPatternLow = 0.9f;
constexpr float kFloorPatternHigh = 1.0f;

/// Builds the named pattern (tiles, plate, grating, planks, rubber, carpet); unknown names give
/// plain plate.
engine::TexturePtr MakeFloorPattern(std::string_view name);
/// The App's shared copy.
engine::TexturePtr FloorPattern(engine::App& app, std::string_view name);
