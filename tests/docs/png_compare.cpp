/*
 * Decodes PNG files with stb_image, whose implementation is compiled in here, and reduces two
 * pictures to the one number that the picture tests hold against their tolerance.
 */
#include "png_compare.h"

#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace pngcmp {

bool Load(const std::filesystem::path& p, Pixels& out) {
    int n = 0;
    // The 4 asks for RGBA whatever the file stores; n receives the file's own channel count.
    unsigned char* data = stbi_load(p.string().c_str(), &out.w, &out.h, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
    stbi_image_free(data);
    return true;
}

double MeanDifference(const Pixels& a, const Pixels& b) {
    // The largest possible difference, so unlike or empty pictures fail the tolerance, and the
    // division below never sees zero.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    // Alpha counts as a channel: if just red is off by 8 everywhere, the mean is 8 / 4 = 2.
    return sum / static_cast<double>(a.rgba.size());
}

}  // namespace pngcmp
