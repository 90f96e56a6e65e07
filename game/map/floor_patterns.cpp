#include "game/map/floor_patterns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/app.h"

namespace {

constexpr int kSize = 128;  // texels per repeat (2 m): 64 per metre

// Deterministic value noise: the same pattern on every machine and every run.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float Smooth(float x, float y, int cells, int seed) {
    const float fx = x * static_cast<float>(cells) / kSize,
                fy = y * static_cast<float>(cells) / kSize;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    auto at = [&](int a, int b) {
        return Hash((a % cells + cells) % cells, (b % cells + cells) % cells, seed);
    };
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// 0 on a line of `width` texels every `period` texels, 1 away from it (soft edge).
float Line(float v, float period, float width) {
    const float m = std::fmod(v, period);
    const float d = std::min(m, period - m);
    return std::clamp((d - width * 0.5f) / 1.5f, 0.0f, 1.0f);
}

// Each pattern answers 0 (darkest) .. 1 (brightest) for a texel.
float Value(std::string_view name, int x, int y) {
    const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    if (name == "tiles") {
        // 0.5 m tiles with grout and a faint glaze variation per tile.
        const float grout = std::min(Line(fx, 32, 2), Line(fy, 32, 2));
        const float tile = Hash(x / 32, y / 32, 3);
        return grout * (0.8f + 0.2f * tile);
    }
    if (name == "grating") {
        // Bars one way, cross bars the other: a walkway over the bilge.
        const float bars = Line(fx, 8, 3);
        const float cross = Line(fy, 32, 2);
        return 1.0f - 0.75f * (1.0f - bars) * cross - 0.5f * (1.0f - cross);
    }
    if (name == "planks") {
        // Staggered 0.25 m planks with grain.
        const int row = y / 16;
        const float shift = static_cast<float>(row % 2) * 40.0f;
        const float seam = std::min(Line(fy, 16, 1.5f), Line(fx + shift, 80, 1.5f));
        const float grain = Smooth(fx * 0.25f, fy * 4.0f, 8, row);
        return seam * (0.65f + 0.35f * grain);
    }
    if (name == "rubber") {
        // Studded mat: round studs on a grid.
        const float cx = std::fmod(fx, 16.0f) - 8.0f, cy = std::fmod(fy, 16.0f) - 8.0f;
        const float stud = std::clamp((std::sqrt(cx * cx + cy * cy) - 3.0f) / 1.5f, 0.0f, 1.0f);
        return 0.55f + 0.45f * stud;
    }
    if (name == "carpet") {
        const float n = Smooth(fx, fy, 32, 7) * 0.6f + Smooth(fx, fy, 8, 9) * 0.4f;
        const float border = std::min(Line(fx, 128, 6), Line(fy, 128, 6));
        return (0.55f + 0.45f * n) * (0.7f + 0.3f * border);
    }
    // plate: diamond tread on 1 m plates.
    const float seams = std::min(Line(fx, 64, 2), Line(fy, 64, 2));
    const float u = std::fmod(fx + fy, 12.0f) - 6.0f, v = std::fmod(fx - fy + 128.0f, 12.0f) - 6.0f;
    const float tread = std::abs(u) < 1.2f && std::abs(v) < 3.5f ? 0.0f : 1.0f;
    return seams * (0.75f + 0.25f * tread);
}

struct PatternCache {
    std::map<std::string, engine::TexturePtr, std::less<>> byName;
};

}  // namespace

engine::TexturePtr MakeFloorPattern(std::string_view name) {
    auto t = std::make_shared<engine::Texture>("floor " + std::string(name), kSize, kSize);
    t->repeat = true;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Four levels only: flat areas read cleaner from afar and keep screenshots small.
            const float v = std::round(std::clamp(Value(name, x, y), 0.0f, 1.0f) * 3.0f) / 3.0f;
            const float g = kFloorPatternLow + (kFloorPatternHigh - kFloorPatternLow) * v;
            t->SetPixel(x, y, glm::vec4(g, g, g, 1));
        }
    t->Apply();
    return t;
}

engine::TexturePtr FloorPattern(engine::App& app, std::string_view name) {
    auto& cache = app.Statics<PatternCache>().byName;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto t = MakeFloorPattern(name);
    cache.emplace(std::string(name), t);
    return t;
}
