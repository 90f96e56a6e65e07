/*
 * Moves pixels between OpenGL and CPU images, and saves those images as PNG. A frame can be drawn
 * into an offscreen Framebuffer, read back with ReadFramebuffer as tightly packed top-down RGBA,
 * then passed to WritePng. Ensure has to succeed before Bind or BlitToDefault has an offscreen
 * target to work on. The GL functions act on the current context and change its bindings, while
 * Image::At and WritePng touch only CPU memory.
 */
#include "engine/render/screenshot.h"

#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::render {

// Returns the pixel's four bytes in memory order, so on a little-endian machine red is the low
// byte. Coordinates outside the image give 0, which can't be confused with a pixel from
// ReadFramebuffer, whose alpha is 255.
std::uint32_t Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::uint32_t v;
    std::memcpy(
        &v,
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4],
        4);
    return v;
}

// Reads from whichever framebuffer is bound for reading, starting at its lower left corner, so the
// caller binds the source first. The pack alignment stays at 1 afterwards.
Image ReadFramebuffer(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows run bottom-up; images run top-down.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 then 1 and 3
    // change places, and row 2 stays put.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &img.rgba[static_cast<size_t>(y) * row];
        std::uint8_t* b = &img.rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The window shows colour as opaque; so does the file.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// A colourBits from 1 to 7 writes RGB with reduced channels and drops alpha; any other value
// writes the RGBA bytes unchanged. Returns false, after logging, for an empty or undersized image
// or a failed write.
bool WritePng(const std::filesystem::path& path, const Image& image, int colourBits) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        log::Error("screenshot: nothing to write to {}", path.string());
        return false;
    }
    std::error_code ec;
    // The error code isn't checked here: if the directory can't be made, the PNG write below fails
    // and reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string p = path.string();
    bool written = false;
    if (colourBits >= 8 || colourBits < 1) {
        written = stbi_write_png(p.c_str(), image.width, image.height, 4, image.rgba.data(),
                                 image.width * 4) != 0;
    } else {
        // Each channel keeps its top bits, repeated into the low ones so white stays white.
        const int drop = 8 - colourBits;
        const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        std::vector<std::uint8_t> rgb(n * 3);
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < 3; ++c) {
                int v = image.rgba[i * 4 + c] >> drop;
                int out = 0;
                // With colourBits 3, 200 is cut to 6 (binary 110), moved up to 192, then ORed in
                // at shifts 0, 3 and 6: 192 | 24 | 3 = 219.
                for (int filled = 0; filled < 8; filled += colourBits)
                    out |= (v << (8 - colourBits)) >> filled;
                rgb[i * 3 + c] = static_cast<std::uint8_t>(out);
            }
        // This is a global of stb_image_write, so it is put back to the library's default of 8
        // after the write.
        stbi_write_png_compression_level = 9;
        written = stbi_write_png(p.c_str(), image.width, image.height, 3, rgb.data(),
                                 image.width * 3) != 0;
        stbi_write_png_compression_level = 8;
    }
    if (!written) {
        log::Error("screenshot: cannot write {}", p);
        return false;
    }
    return true;
}

Framebuffer::~Framebuffer() { Release(); }

// m_color holds either a texture or a renderbuffer name, and m_sampled decides which delete call
// fits. Zeroing the names lets a repeated call delete nothing. A live object needs its GL context
// current here, and so in the destructor too.
void Framebuffer::Release() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_color && m_sampled) glDeleteTextures(1, &m_color);
    if (m_color && !m_sampled) glDeleteRenderbuffers(1, &m_color);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    m_fbo = m_color = m_depth = 0;
    m_width = m_height = 0;
    m_sampled = false;
}

// Reuses the buffers when size and kind are unchanged, otherwise rebuilds them and loses their
// contents. The early return binds nothing, so callers should call Bind rather than rely on the
// binding a rebuild leaves.
bool Framebuffer::Ensure(int width, int height, bool sampled) {
    if (m_fbo && width == m_width && height == m_height && sampled == m_sampled) return true;
    // Must come before m_sampled is overwritten, since the old value tells how to delete the old
    // colour buffer.
    Release();
    m_sampled = sampled;
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (sampled) {
        glGenTextures(1, &m_color);
        glBindTexture(GL_TEXTURE_2D, m_color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The texture has a single level, and GL's default minifying filter expects mipmaps, so
        // without this it would be incomplete for sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    } else {
        glGenRenderbuffers(1, &m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("offscreen framebuffer {}x{} incomplete (0x{:x})", width, height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Clears m_fbo too, so the next Ensure tries again instead of taking the early return.
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_fbo); }

// Copies colour only, pixel for pixel with no scaling, to the lower left of the default
// framebuffer, which stays bound for both reading and drawing.
void Framebuffer::BlitToDefault() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::render
