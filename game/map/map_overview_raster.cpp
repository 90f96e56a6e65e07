// CPU painting of a map overview: alpha-blended rectangles, circles, lines,
// triangles and text, then PNG output. Static stb copies keep these symbols
// private to this file, whatever else in the program links stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/log.h"
#include "game/map/map_overview.h"

namespace {

// DejaVu comes with the project's font package.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// info keeps a pointer into data, so data must not change after loading and a Font must not be
// copied: the copy's info would still point into the original's bytes. ok stays false when the
// file is missing, empty or rejected by stb_truetype.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    explicit Font(const char* path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        data.assign(std::istreambuf_iterator<char>(in), {});
        ok = !data.empty() &&
             stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
    }
};

// Both fonts load on the first call and stay for the program's life. Bold falls back to the
// regular font when its own file is unusable; null means there is nothing to draw with, and Glyphs
// then returns early.
const Font* GetFont(bool bold) {
    static const Font regular(kFontRegular);
    static const Font boldFont(kFontBold);
    const Font* f = bold && boldFont.ok ? &boldFont : &regular;
    return f->ok ? f : nullptr;
}

struct Canvas {
    int w, h;
    std::vector<float> px;  // linear RGBA

    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0.0f) {}

    // Source-over blending. The bounds test lets callers pass pixels outside the image, which
    // Glyphs does for text near the border. A backdrop of 0.2 under colour 1.0 at alpha 0.25
    // becomes 0.2 * 0.75 + 0.25 = 0.4.
    void Blend(int x, int y, glm::vec4 c, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0) return;
        float* p = &px[static_cast<size_t>((y * w + x) * 4)];
        for (int k = 0; k < 3; ++k) p[k] = p[k] * (1 - a) + c[k] * a;
        p[3] = p[3] * (1 - a) + a;
    }

    // b must not be smaller than a on either axis, or nothing is drawn. A span from 2.25 to 3.5
    // covers pixel 2 by 0.75 and pixel 3 by 0.5; the product with the vertical share is the
    // pixel's covered area.
    void Rect(glm::vec2 a, glm::vec2 b, glm::vec4 c) {
        const int x0 = static_cast<int>(std::floor(a.x)), x1 = static_cast<int>(std::ceil(b.x));
        const int y0 = static_cast<int>(std::floor(a.y)), y1 = static_cast<int>(std::ceil(b.y));
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                // Partial coverage at the edges keeps thin outlines smooth.
                const float cx = std::clamp(
                    std::min(b.x, static_cast<float>(x + 1)) - std::max(a.x, static_cast<float>(x)),
                    0.0f, 1.0f);
                const float cy = std::clamp(
                    std::min(b.y, static_cast<float>(y + 1)) - std::max(a.y, static_cast<float>(y)),
                    0.0f, 1.0f);
                Blend(x, y, c, cx * cy);
            }
    }

    // dist returns the distance in pixels from a pixel centre to the shape's edge, negative
    // inside. Coverage falls from 1 at -0.5 through 0.5 on the edge to 0 at 0.5, which gives a
    // soft edge one pixel wide. lo and hi must enclose the shape, because pixels well outside that
    // box are not tested.
    template <class Dist>
    void Field(glm::vec2 lo, glm::vec2 hi, glm::vec4 c, Dist dist) {
        for (int y = std::max(static_cast<int>(lo.y) - 1, 0);
             y < std::min(static_cast<int>(hi.y) + 2, h); ++y)
            for (int x = std::max(static_cast<int>(lo.x) - 1, 0);
                 x < std::min(static_cast<int>(hi.x) + 2, w); ++x) {
                const float d =
                    dist(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
    }

    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 col) {
        const glm::vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        auto edge = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
            return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        };
        // Twice the signed area. Dividing the edge values by it makes them positive inside for
        // either winding order, and a triangle with no area is dropped before that division. For
        // (0,0), (4,0), (0,4) area is 16, and the point (1.5, 0.5) gets weights 0.5, 0.375 and
        // 0.125, so it is inside.
        const float area = edge(a, b, c);
        if (std::fabs(area) < 1e-6f) return;
        for (int y = std::max(static_cast<int>(lo.y), 0);
             y < std::min(static_cast<int>(hi.y) + 1, h); ++y)
            for (int x = std::max(static_cast<int>(lo.x), 0);
                 x < std::min(static_cast<int>(hi.x) + 1, w); ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area,
                            w2 = edge(a, b, p) / area;
                if (w0 >= 0 && w1 >= 0 && w2 >= 0) Blend(x, y, col, 1);
            }
    }

    void Glyphs(const OverviewShape& s) {
        const Font* font = GetFont(s.bold);
        if (!font) return;
        const float scale = stbtt_ScaleForPixelHeight(&font->info, s.textSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
        float width = 0;
        for (char ch : s.text) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&font->info, static_cast<unsigned char>(ch), &adv, &lsb);
            width += static_cast<float>(adv) * scale;
        }
        // descent is negative, so this centres the span from ascent to descent on a.y. With ascent
        // 800, descent -200 and scale 0.02 the baseline sits 6 pixels lower, and the text reaches
        // 10 pixels up and down.
        const float baseline = s.a.y + static_cast<float>(ascent + descent) * scale * 0.5f;
        const bool dark = s.color.r + s.color.g + s.color.b < 1.5f;
        const glm::vec4 halo =
            dark ? glm::vec4(1, 1, 1, 0.75f) : glm::vec4(0.02f, 0.04f, 0.08f, 0.8f);
        // The whole halo is laid down before the letters; in a single pass, the halo of one glyph
        // would tint the edge of the glyph before it.
        for (int pass = 0; pass < 2; ++pass) {
            float x = s.a.x - width * 0.5f;
            for (char ch : s.text) {
                int adv = 0, lsb = 0, gw = 0, gh = 0, ox = 0, oy = 0;
                stbtt_GetCodepointHMetrics(&font->info, static_cast<unsigned char>(ch), &adv, &lsb);
                unsigned char* bmp = stbtt_GetCodepointBitmap(
                    &font->info, scale, scale, static_cast<unsigned char>(ch), &gw, &gh, &ox, &oy);
                // ox and oy lead from the pen on the baseline to the bitmap's top left corner.
                // Only the drawing position is rounded; x itself keeps its fraction, so rounding
                // errors do not add up along the text.
                const int gx = static_cast<int>(std::lround(x)) + ox,
                          gy = static_cast<int>(std::lround(baseline)) + oy;
                for (int j = 0; j < gh; ++j)
                    for (int i = 0; i < gw; ++i) {
                        const float cov = bmp[j * gw + i] / 255.0f;
                        if (cov <= 0) continue;
                        if (pass == 0) {
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    if (dx || dy) Blend(gx + i + dx, gy + j + dy, halo, cov * 0.5f);
                        } else {
                            Blend(gx + i, gy + j, s.color, cov);
                        }
                    }
                stbtt_FreeBitmap(bmp, nullptr);
                x += static_cast<float>(adv) * scale;
            }
        }
    }

    void Draw(const OverviewShape& s) {
        switch (s.kind) {
            case OverviewShape::Kind::Rect:
                if (s.filled) {
                    Rect(s.a, s.b, s.color);
                } else {
                    // The border lies inside the rectangle. The side bars leave out the rows of
                    // the top and bottom bars, so a translucent colour is not blended twice in the
                    // corners: a 12 pixel square with width 1.5 gets side bars 9 pixels high.
                    const float t = s.radius;
                    Rect(s.a, {s.b.x, s.a.y + t}, s.color);
                    Rect({s.a.x, s.b.y - t}, s.b, s.color);
                    Rect({s.a.x, s.a.y + t}, {s.a.x + t, s.b.y - t}, s.color);
                    Rect({s.b.x - t, s.a.y + t}, {s.b.x, s.b.y - t}, s.color);
                }
                break;
            case OverviewShape::Kind::Circle: {
                // The outline width comes from c.x. A ring covers what lies within half that width
                // of the radius: radius 4.5 and width 1.5 span 3.75 to 5.25.
                const float r = s.radius, half = s.c.x * 0.5f;
                const glm::vec2 ext(r + half + 1);
                if (s.filled)
                    Field(s.a - ext, s.a + ext, s.color,
                          [&](glm::vec2 p) { return glm::distance(p, s.a) - r; });
                else
                    Field(s.a - ext, s.a + ext, s.color,
                          [&](glm::vec2 p) { return std::fabs(glm::distance(p, s.a) - r) - half; });
                break;
            }
            case OverviewShape::Kind::Line: {
                const float half = s.radius * 0.5f;
                const glm::vec2 ab = s.b - s.a;
                // The lower bound avoids dividing by zero when both ends coincide; such a line
                // becomes a dot. Clamping t to the segment gives the ends a round shape.
                const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
                Field(glm::min(s.a, s.b) - glm::vec2(half + 1),
                      glm::max(s.a, s.b) + glm::vec2(half + 1), s.color, [&](glm::vec2 p) {
                          const float t = std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f);
                          return glm::distance(p, s.a + ab * t) - half;
                      });
                break;
            }
            case OverviewShape::Kind::Triangle:
                Triangle(s.a, s.b, s.c, s.color);
                break;
            case OverviewShape::Kind::Text:
                Glyphs(s);
                break;
        }
    }
};

}  // namespace

std::vector<std::uint8_t> RasterizeOverview(const MapOverview& overview) {
    // The limit also keeps Canvas's int arithmetic in range: 8192 * 8192 * 4 is 268435456, well
    // below the maximum of a 32-bit int.
    if (overview.width <= 0 || overview.height <= 0 || overview.width > 8192 ||
        overview.height > 8192) {
        engine::log::Error("map overview: bad image size {} x {}", overview.width, overview.height);
        return {};
    }
    if (!GetFont(false))
        engine::log::Warn("map overview: font {} not found; drawing without text", kFontRegular);
    Canvas canvas(overview.width, overview.height);
    for (const OverviewShape& s : overview.shapes) canvas.Draw(s);
    std::vector<std::uint8_t> out(canvas.px.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            static_cast<std::uint8_t>(std::lround(std::clamp(canvas.px[i], 0.0f, 1.0f) * 255.0f));
    return out;
}

bool WriteOverviewPng(const MapOverview& overview, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> px = RasterizeOverview(overview);
    // An empty result means the size was refused, which RasterizeOverview has already logged.
    if (px.empty()) return false;
    if (!stbi_write_png(path.string().c_str(), overview.width, overview.height, 4, px.data(),
                        overview.width * 4)) {
        engine::log::Error("map overview: cannot write {}", path.string());
        return false;
    }
    return true;
}
