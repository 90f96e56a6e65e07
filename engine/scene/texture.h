#pragma once
// An RGBA8 image made in code (sprites for 2D boards, UI shapes). The renderer
// uploads it on first use and again when its version changes.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(std::string name, int width, int height);

    const std::string& name() const { return m_name; }
    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const { return m_version; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Row 0 is the bottom row.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    void SetPixel(int x, int y, glm::vec4 c);
    glm::vec4 GetPixel(int x, int y) const;
    void Fill(glm::vec4 c);
    /// Marks the pixels changed after a series of SetPixel calls.
    void Apply() { ++m_version; }
    /// Nearest-pixel filtering (pixel-art boards) instead of linear.
    bool pointFilter = false;
    /// Tiles when sampled outside 0..1 (world-space floor patterns); also mip-mapped.
    bool repeat = false;

    /// White disc with a soft one-pixel edge.
    static std::shared_ptr<Texture> Circle(int size);
    /// White rounded rectangle with `radius` pixels of rounding.
    static std::shared_ptr<Texture> RoundedRect(int width, int height, int radius);

private:
    std::string m_name;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
