/*
 * Builds RGBA8 images on the CPU, four bytes per pixel in row order. SetPixel writes bytes without
 * touching the version, so a series of writes needs one Apply at the end; Fill and the two shape
 * generators do this themselves. The shapes are white and carry their outline in alpha alone, so a
 * tint can colour them.
 */
#include "engine/scene/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextTextureId{0};
// Clamps first, since a value above 1 would not fit a byte, then rounds to nearest: 0.5 becomes
// 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// Starts opaque white. The buffer is sized from the clamped members, which must therefore stay
// declared before m_pixels.
Texture::Texture(std::string name, int width, int height)
    : m_name(std::move(name)),
      m_id(++g_nextTextureId),
      m_width(std::clamp(width, 1, 8192)),
      m_height(std::clamp(height, 1, 8192)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 255) {}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    m_pixels[i] = ToByte(c.r);
    m_pixels[i + 1] = ToByte(c.g);
    m_pixels[i + 2] = ToByte(c.b);
    m_pixels[i + 3] = ToByte(c.a);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    // Outside the image, reads give transparent black and writes are ignored.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return glm::vec4(0);
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]) / 255.0f;
}

void Texture::Fill(glm::vec4 c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) SetPixel(x, y, c);
    Apply();
}

std::shared_ptr<Texture> Texture::Circle(int size) {
    auto t = std::make_shared<Texture>("circle", size, size);
    const float r = static_cast<float>(t->m_width) * 0.5f;
    for (int y = 0; y < t->m_height; ++y)
        for (int x = 0; x < t->m_width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r,
                        dy = static_cast<float>(y) + 0.5f - r;
            // Alpha is the distance inside the rim, measured from the pixel centre. For size 4,
            // pixel (1, 0) lies 1.58 from the centre, giving 2 - 1.58 = 0.42.
            const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Texture::RoundedRect(int width, int height, int radius) {
    auto t = std::make_shared<Texture>("rounded", width, height);
    const float w = static_cast<float>(t->m_width), h = static_cast<float>(t->m_height);
    // Half the shorter side is the limit; beyond it the clamps below would have crossed bounds.
    const float r = std::clamp(static_cast<float>(radius), 0.0f, std::min(w, h) * 0.5f);
    for (int y = 0; y < t->m_height; ++y)
        for (int x = 0; x < t->m_width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Nearest point of the rectangle inset by r; only corner pixels differ from it on both
            // axes.
            const float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            // Radius 0 is handled apart because d is then 0 everywhere and the formula would give
            // a uniform alpha of 0.5.
            t->SetPixel(x, y, {1, 1, 1, r <= 0 ? 1.0f : std::clamp(r - d + 0.5f, 0.0f, 1.0f)});
        }
    t->Apply();
    return t;
}

}  // namespace engine
