#pragma once
// A picture a camera draws into instead of the screen; an interface image
// can show it (a mini-game's own camera inside its task panel).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height)
        : m_id(NextId()),
          m_width(std::clamp(width, 1, 8192)),
          m_height(std::clamp(height, 1, 8192)) {}
    std::uint64_t id() const { return m_id; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Resizing keeps the id; the renderer reallocates.
    void Resize(int width, int height) {
        m_width = std::clamp(width, 1, 8192);
        m_height = std::clamp(height, 1, 8192);
    }

private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }
    std::uint64_t m_id;
    int m_width;
    int m_height;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
