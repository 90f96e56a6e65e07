#pragma once
// Loading committed and redrawn pictures and telling how far apart they are.

#include <filesystem>
#include <vector>

namespace pngcmp {

struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

/// Decodes a PNG as RGBA (false when it cannot be read).
bool Load(const std::filesystem::path& p, Pixels& out);
/// Mean absolute difference per channel of two pictures of one size (0-255).
double MeanDifference(const Pixels& a, const Pixels& b);
/// Small driver differences stay under this; a changed picture does not.
inline constexpr double kRedrawTolerance = 3.0;

}  // namespace pngcmp
