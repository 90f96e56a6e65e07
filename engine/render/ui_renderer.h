#pragma once
// Draws an App's interface tree with Dear ImGui's draw lists (shapes, fonts,
// clipping) and its OpenGL3 backend. Input does not go through ImGui: the
// widget tree hit-tests itself.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/texture.h"
#include "engine/ui/ui_system.h"

struct ImGuiContext;
struct ImFont;

namespace engine::render {

class UiRenderer {
public:
    /// The font the game uses (fonts-dejavu-core).
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Needs a current GL context. Falls back to ImGui's built-in font (logged) when the TTF is
    /// missing.
    bool Init(const std::filesystem::path& font = kFontPath,
              const std::filesystem::path& bold = kBoldFontPath);
    void Shutdown();
    bool usingFallbackFont() const { return m_fallbackFont; }

    /// Draws the draw list over the bound framebuffer of `width` x `height` pixels.
    void Render(const std::vector<ui::DrawItem>& items, int width, int height, double time);
    /// Finds the GL texture of a render texture by id (the scene renderer owns them).
    std::function<unsigned(std::uint64_t)> renderTextureLookup;

private:
    ImFont* FontFor(float pixels, bool bold) const;
    unsigned TextureFor(const Texture& t);
    std::map<std::uint64_t, std::pair<unsigned, std::uint64_t>>
        m_textures;  // id -> (GL name, version)
    ImGuiContext* m_ctx = nullptr;
    bool m_backend = false;
    bool m_fallbackFont = false;
    std::map<int, ImFont*> m_fonts;      // by pixel size
    std::map<int, ImFont*> m_boldFonts;  // by pixel size
    std::vector<unsigned short> m_iconRanges;  // ImWchar pairs for the icon font
};

}  // namespace engine::render
