/*
 * Draws a list of interface items through its own Dear ImGui context, using ImGui's background
 * draw list, fonts and OpenGL3 backend. Init creates the context, loads regular and bold fonts at
 * fixed pixel sizes and starts the backend. Render walks the items in order, so later ones cover
 * earlier ones, and turns images and texts into draw-list shapes before handing the frame to GL.
 * Sprites are uploaded on first use and again when their version changes; Shutdown frees them with
 * the context. Items use y upwards and ImGui y downwards, so each position is flipped on the way.
 */
#include "engine/render/ui_renderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/render/gl.h"

namespace engine::render {
// m_iconRanges stores unsigned shorts and is handed to ImGui as ImWchar, so a build with 32-bit
// ImWchar would misread the pairs.
static_assert(sizeof(ImWchar) == sizeof(unsigned short), "16-bit glyph ranges");

namespace {
// Pixel sizes baked into the atlas; FontFor picks one and ImGui scales it to the size asked for.
constexpr int kSizes[] = {16, 24, 36, 56};

ImU32 Col(glm::vec4 c, float alpha) {
    c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
    return IM_COL32(static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                    static_cast<int>(c.b * 255 + 0.5f), static_cast<int>(c.a * alpha * 255 + 0.5f));
}

// Filled pie from the top, clockwise or not; split so each piece is convex.
void Pie(ImDrawList* dl, ImVec2 c, float r, float amount, bool clockwise, ImU32 col) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // With y downwards, minus a quarter turn points up and a positive sweep runs clockwise.
    const float start = -glm::half_pi<float>();
    const float sweep = glm::two_pi<float>() * amount * (clockwise ? 1.0f : -1.0f);
    // One piece per started quarter turn: amount 0.6 sweeps 216 degrees, which is 2.4 quarters, so
    // three pieces of 72 degrees. A single wedge of more than 180 degrees would be concave, which
    // PathFillConvex cannot fill.
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / glm::half_pi<float>())));
    for (int i = 0; i < pieces; ++i) {
        // Angles come from the index rather than a running sum, so each piece ends exactly where
        // the next begins.
        const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
        dl->PathLineTo(c);
        dl->PathArcTo(c, r, a0, a1, 12);
        // Filling also clears the path, so the next piece starts from an empty one.
        dl->PathFillConvex(col);
    }
}
}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() { Shutdown(); }

// Missing fonts do not make this fail; the call that creates the context returns whether the
// backend started.
bool UiRenderer::Init(const std::filesystem::path& font, const std::filesystem::path& bold) {
    if (m_ctx) return true;
    IMGUI_CHECKVERSION();
    // Another user of ImGui may have its own context current, so it is remembered here and put
    // back at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // With an error code, exists() reports false on a failed lookup instead of throwing.
    std::error_code ec;
    const bool haveFont = std::filesystem::exists(font, ec);
    const bool haveBold = std::filesystem::exists(bold, ec);
    if (!haveFont) {
        log::Error("font {} not found (install fonts-dejavu-core); using the built-in font",
                   font.string());
        m_fallbackFont = true;
    }
    // The icons merge into each font, so a label can mix words and icons; the ranges must
    // outlive the atlas build (pairs, zero-terminated).
    const std::vector<unsigned>& icons = ui::IconCodepoints();
    const bool haveIcons = !icons.empty() && std::filesystem::exists(ui::kIconFontPath, ec);
    if (!icons.empty() && !haveIcons)
        log::Warn("icon font {} not found (install fonts-material-design-icons-iconfont); HUD "
                  "icons are not drawn",
                  ui::kIconFontPath);
    m_iconRanges.clear();
    for (unsigned c : icons) {
        if (c > 0xFFFF) continue;  // the atlas takes 16-bit code points
        // Each icon is a range of one, with the same first and last code point, so only the listed
        // glyphs are baked.
        m_iconRanges.push_back(static_cast<unsigned short>(c));
        m_iconRanges.push_back(static_cast<unsigned short>(c));
    }
    // The list is complete before a font takes a pointer into it; a later push_back could move the
    // storage.
    m_iconRanges.push_back(0);
    // Merge mode adds glyphs to the font added last, so this has to run directly after the font it
    // extends. Icons are made slightly larger and lowered to sit with the letters: at size 24 they
    // are 26.4 pixels, moved down by 2.88.
    auto mergeIcons = [&](int size) {
        if (!haveIcons) return;
        ImFontConfig ic;
        ic.MergeMode = true;
        ic.GlyphOffset = {0, static_cast<float>(size) * 0.12f};
        io.Fonts->AddFontFromFileTTF(ui::kIconFontPath, static_cast<float>(size) * 1.1f, &ic,
                                     reinterpret_cast<const ImWchar*>(m_iconRanges.data()));
    };
    for (int s : kSizes) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        ImFont* f = haveFont
                        ? io.Fonts->AddFontFromFileTTF(font.string().c_str(), static_cast<float>(s),
                                                       &cfg, io.Fonts->GetGlyphRangesDefault())
                        : nullptr;
        // Null means the file is missing or did not load. The built-in font then fills the slot,
        // so every size has an entry for FontFor.
        if (!f) {
            ImFontConfig def;
            def.SizePixels = static_cast<float>(s);
            f = io.Fonts->AddFontDefault(&def);
            m_fallbackFont = true;
        }
        m_fonts[s] = f;
        // The built-in font is left without icons, while a bold font loaded from its file still
        // gets them.
        if (!m_fallbackFont) mergeIcons(s);
        ImFont* b = haveBold
                        ? io.Fonts->AddFontFromFileTTF(bold.string().c_str(), static_cast<float>(s),
                                                       &cfg, io.Fonts->GetGlyphRangesDefault())
                        : nullptr;
        if (b) mergeIcons(s);
        // Falling back to the regular font gives both maps the same sizes, so FontFor finds one in
        // either.
        m_boldFonts[s] = b ? b : f;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool gles =
        version && std::string_view(version).find("OpenGL ES") != std::string_view::npos;
    // The backend compiles its own shaders, and their version line has to suit the context.
    m_backend = ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core");
    if (!m_backend)
        log::Error("Dear ImGui OpenGL3 backend failed to start; the interface will not be drawn");
    ImGui::SetCurrentContext(previous ? previous : m_ctx);
    return m_backend;
}

// Returns the GL name for a sprite, uploading its pixels if needed, and leaves the texture bound
// after an upload. Entries are keyed by texture id and stay until Shutdown.
unsigned UiRenderer::TextureFor(const Texture& t) {
    auto& g = m_textures[t.id()];
    // A new entry is {0, 0}, so the name is tested too; the version alone could match before
    // anything was uploaded.
    if (g.first && g.second == t.version()) return g.first;
    if (!g.first) glGenTextures(1, &g.first);
    glBindTexture(GL_TEXTURE_2D, g.first);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().data());
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this the
    // texture would be incomplete and not show its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.pointFilter ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.pointFilter ? GL_NEAREST : GL_LINEAR);
    // Clamping stops linear filtering from mixing in the opposite edge along the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.second = t.version();
    return g.first;
}

// Does nothing without a context, so the destructor may follow an explicit call. The GL context
// must still be current, because textures and backend objects are deleted.
void UiRenderer::Shutdown() {
    if (!m_ctx) return;
    for (auto& [id, g] : m_textures) glDeleteTextures(1, &g.first);
    m_textures.clear();
    ImGui::SetCurrentContext(m_ctx);
    // The backend keeps its state in the current ImGui context, so it is shut down after that
    // context is selected and before it is destroyed.
    if (m_backend) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(m_ctx);
    m_ctx = nullptr;
    m_backend = false;
    // The fonts belonged to the destroyed context's atlas, so these pointers must not outlive it.
    m_fonts.clear();
    m_boldFonts.clear();
}

// Takes the smallest baked size that reaches 95% of the request, relying on the map's ascending
// order. 25 pixels needs 23.75 and gets 24; 26 needs 24.7 and gets 36. Beyond the largest, such as
// 100, the 56 font is scaled up. The maps must be filled, which Init does.
ImFont* UiRenderer::FontFor(float pixels, bool bold) const {
    const auto& set = bold ? m_boldFonts : m_fonts;
    for (const auto& [size, f] : set)
        if (static_cast<float>(size) >= pixels * 0.95f) return f;
    return set.rbegin()->second;
}

void UiRenderer::Render(const std::vector<ui::DrawItem>& items, int width, int height,
                        double time) {
    if (!m_ctx || !m_backend) return;
    ImGui::SetCurrentContext(m_ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // The caret blinks from `time` and not from ImGui's clock, so a constant step is enough.
    io.DeltaTime = 1.0f / 60.0f;
    // On the first frame the backend creates its shaders and font texture here, and
    // ImGui::NewFrame expects the atlas to be built.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The background list takes shapes directly, without an ImGui window around them.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(height);
    // Flips y: in a 600 pixel high target, y 100 becomes 500.
    auto P = [H](glm::vec2 s) { return ImVec2(s.x, H - s.y); };

    for (const ui::DrawItem& item : items) {
        if (item.alpha <= 0) continue;
        ui::RectTransform& rt = item.graphic->rectTransform();
        const ui::Rect& r = rt.rect();
        const glm::mat3& m = rt.localToScreen();
        // Both off-diagonal terms near zero means no turn or skew. Mirroring and a half turn still
        // count as aligned, which is why the corners are sorted below.
        const bool axisAligned = std::abs(m[0][1]) < 1e-4f && std::abs(m[1][0]) < 1e-4f;
        const glm::vec2 lo = rt.LocalToScreen(r.min), hi = rt.LocalToScreen(r.max());
        // The top-left takes the larger y because P flips it. With height 600, corners (10, 20)
        // and (110, 70) give tl (10, 530) and br (110, 580).
        const ImVec2 tl = P({std::min(lo.x, hi.x), std::max(lo.y, hi.y)}),
                     br = P({std::max(lo.x, hi.x), std::min(lo.y, hi.y)});
        // Pixels per local unit, as the square root of the area scale: factors 2 and 8 give 4.
        // When the first matrix term vanishes, as in a quarter turn, the item's own scale is used.
        const float unit = std::abs(m[0][0]) > 1e-6f
                               ? std::sqrt(std::abs(glm::determinant(glm::mat2(m))))
                               : item.scale;
        // The clip rectangle has y upwards, so its top-left is min x with max y. Each push needs
        // the pop at the end of the loop body, so nothing in between may skip to the next item.
        if (item.clipped) {
            dl->PushClipRect(P({item.clip.min.x, item.clip.max().y}),
                             P({item.clip.max().x, item.clip.min.y}), true);
        }
        const glm::vec4 color = item.graphic->drawColor();

        if (auto* img = dynamic_cast<ui::Image*>(item.graphic)) {
            const ImU32 col = Col(color, item.alpha);
            const float w = br.x - tl.x, h = br.y - tl.y;
            const ImVec2 c((tl.x + br.x) * 0.5f, (tl.y + br.y) * 0.5f);
            // Capped at half the shorter side: a radius of 40 on a 100 by 50 box becomes 25.
            const float rounding = img->shape == ui::ImageShape::Rounded
                                       ? std::min(img->cornerRadius * unit, std::min(w, h) * 0.5f)
                                   : img->shape == ui::ImageShape::Circle ? std::min(w, h) * 0.5f
                                                                          : 0.0f;
            // The filled part for the plain rectangle at the end of the chain: horizontal grows
            // from the left, vertical from the bottom. A width of 200 at 0.25 puts the right edge
            // 50 pixels from the left.
            ImVec2 ftl = tl, fbr = br;
            if (img->fillMethod == ui::FillMethod::Horizontal)
                fbr.x = tl.x + w * std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (img->fillMethod == ui::FillMethod::Vertical)
                ftl.y = br.y - h * std::clamp(img->fillAmount, 0.0f, 1.0f);

            // The first match in this chain wins, so a radial fill comes before a render texture
            // or sprite, and those before the plain shapes.
            if (img->fillMethod == ui::FillMethod::Radial360) {
                if (img->shape == ui::ImageShape::Circle) {
                    Pie(dl, c, std::min(w, h) * 0.5f, img->fillAmount, img->fillClockwise, col);
                } else {
                    // The pie's radius is half the diagonal plus one, so it reaches past the
                    // corners and the clip cuts it back to the box. A 30 by 40 box gives radius
                    // 26.
                    dl->PushClipRect(tl, br, true);
                    Pie(dl, c, std::sqrt(w * w + h * h) * 0.5f + 1, img->fillAmount,
                        img->fillClockwise, col);
                    dl->PopClipRect();
                }
            } else if (img->renderTexture && renderTextureLookup) {
                // Framebuffer textures are stored bottom-up like sprites.
                if (const unsigned glTex = renderTextureLookup(img->renderTexture->id()))
                    dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(glTex)),
                                        tl, br, ImVec2(0, 1), ImVec2(1, 0), col, rounding);
            } else if (img->sprite) {
                // Texture row 0 is the bottom row, so v runs upwards.
                const auto tex =
                    reinterpret_cast<ImTextureID>(static_cast<intptr_t>(TextureFor(*img->sprite)));
                // AddImageRounded draws upright boxes only; a turned sprite goes through the quad,
                // whose corners and texture coordinates run in the same order from the
                // bottom-left.
                if (axisAligned)
                    dl->AddImageRounded(tex, tl, br, ImVec2(0, 1), ImVec2(1, 0), col, rounding);
                else
                    dl->AddImageQuad(
                        tex, P(rt.LocalToScreen(r.min)), P(rt.LocalToScreen({r.max().x, r.min.y})),
                        P(rt.LocalToScreen(r.max())), P(rt.LocalToScreen({r.min.x, r.max().y})),
                        ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), col);
            } else if (img->shape == ui::ImageShape::Circle && !axisAligned) {
                // A turned circle is the same circle: about its own centre, at its own size.
                dl->AddCircleFilled(P(rt.LocalToScreen(r.center())),
                                    std::min(r.size.x, r.size.y) * 0.5f * unit, col, 48);
            } else if (!axisAligned) {
                // The corners follow the outline in turn, since a crossed order would fold the
                // quad over itself.
                dl->AddQuadFilled(
                    P(rt.LocalToScreen(r.min)), P(rt.LocalToScreen({r.min.x, r.max().y})),
                    P(rt.LocalToScreen(r.max())), P(rt.LocalToScreen({r.max().x, r.min.y})), col);
            } else if (img->shape == ui::ImageShape::Circle) {
                dl->AddCircleFilled(c, std::min(w, h) * 0.5f, col, 48);
            } else if (fbr.x > ftl.x && fbr.y > ftl.y) {
                // A horizontal or vertical fill of 0 leaves no area and draws nothing here.
                dl->AddRectFilled(ftl, fbr, col, rounding);
            }
            // The outline uses the whole box, so a partly filled bar keeps its full frame, and it
            // is drawn after the fill to lie on top.
            if (img->outlineWidth > 0 && img->outlineColor.a > 0) {
                // A stroke is centred on its path, so the path moves in by half the width: with 4
                // pixels it is inset by 2, and the outer edge stays on the box.
                const float t = img->outlineWidth * unit;
                const ImU32 oc = Col(img->outlineColor, item.alpha);
                if (img->shape == ui::ImageShape::Circle)
                    dl->AddCircle(c, std::min(w, h) * 0.5f - t * 0.5f, oc, 48, t);
                else
                    dl->AddRect(ImVec2(tl.x + t * 0.5f, tl.y + t * 0.5f),
                                ImVec2(br.x - t * 0.5f, br.y - t * 0.5f), oc, rounding, 0, t);
            }
        } else if (auto* text = dynamic_cast<ui::Text*>(item.graphic)) {
            const float px = std::max(1.0f, text->fontSize * unit);
            ImFont* font = FontFor(px, text->bold);
            const float w = br.x - tl.x, h = br.y - tl.y;
            const char* s = text->text.c_str();
            const char* e = s + text->text.size();
            // ImGui takes 0 as no wrapping, so a wrapping text in a box without width still passes
            // 1.
            const float wrap = text->wrap ? std::max(w, 1.0f) : 0.0f;
            const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, wrap, s, e);
            // Alignment counts in rows of three from the top-left: 5 gives ax 1 and ay 0.5, the
            // right end of the middle row.
            const int a = static_cast<int>(text->alignment);
            const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;
            // Whole pixels keep the glyphs sharp. Text larger than its box makes the difference
            // negative, so centred text overflows both sides equally.
            const ImVec2 pos(std::floor(tl.x + (w - size.x) * ax),
                             std::floor(tl.y + (h - size.y) * ay));
            // Eight shifted copies go down first and the text covers their middle. The offset
            // grows with the size, 2 pixels at 32, and the text's own alpha also fades the
            // outline.
            if (text->outline) {
                const ImU32 oc = Col(text->outlineColor, item.alpha * color.a);
                const float o = std::max(1.0f, px / 16.0f);
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (dx || dy)
                            dl->AddText(font, px,
                                        ImVec2(pos.x + static_cast<float>(dx) * o,
                                               pos.y + static_cast<float>(dy) * o),
                                        oc, s, e, wrap);
            }
            dl->AddText(font, px, pos, Col(color, item.alpha), s, e, wrap);
            if (text->showCaret && std::fmod(time, 1.0) < 0.5) {
                // Without text the caret stands where the alignment would place an empty line;
                // otherwise it follows the measured width, level with the last line.
                const float cx = text->text.empty() ? tl.x + w * ax : pos.x + size.x + 1;
                const float cy = text->text.empty() ? tl.y + (h - px) * ay : pos.y + size.y - px;
                dl->AddLine(ImVec2(cx, cy), ImVec2(cx, cy + px), Col(color, item.alpha),
                            std::max(1.0f, px / 14.0f));
            }
        }
        if (item.clipped) dl->PopClipRect();
    }
    // Ends the frame; the draw data is valid from here until the next NewFrame.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::render
