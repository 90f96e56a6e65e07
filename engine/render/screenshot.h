#pragma once
// Reading back what was drawn, and writing it as PNG.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::render {

/// RGBA8 pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixel at (x, y) from the top left, as RGBA bytes packed little-end first.
    std::uint32_t At(int x, int y) const;
};

/// Reads the bound read framebuffer (bottom-up in GL) into a top-down image.
Image ReadFramebuffer(int width, int height);
/// Writes PNG; false (logged) when the file cannot be written. Parent folders are created.
/// Below 8 `colourBits` keeps that many bits of each colour channel and drops alpha:
/// pictures committed by the dozen stay small, and look the same at their size.
bool WritePng(const std::filesystem::path& path, const Image& image, int colourBits = 8);

/// An offscreen colour + depth/stencil target the scene is drawn into, then
/// shown in the window (blit) or read back for a screenshot.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    /// (Re)creates at this size if needed; false when incomplete. With `sampled`
    /// the colour is a texture others can draw (render textures).
    bool Ensure(int width, int height, bool sampled = false);
    /// The colour texture of a sampled framebuffer (0 otherwise).
    unsigned colorTexture() const { return m_sampled ? m_color : 0; }
    void Bind() const;
    /// Copies the colour to the default framebuffer (the window).
    void BlitToDefault() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    void Release();

private:
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_width = 0, m_height = 0;
    bool m_sampled = false;
};

}  // namespace engine::render
