#pragma once
// A material shared by many renderers: base colour, shading, blending, queue
// and named integer/float properties. Changing a shared material changes every
// renderer that uses it (the characters' skin materials and their
// "_StencilComp" rely on that); per-renderer colour lives on the renderer.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/texture.h"

namespace engine {

/// Draw order buckets, lower first.
namespace render_queue {
constexpr int kBackground = 1000;
constexpr int kGeometry = 2000;
/// Stencil writers (the vision shape) draw after opaque walls and before what they mask.
constexpr int kMask = 2400;
constexpr int kAlphaTest = 2450;
constexpr int kTransparent = 3000;
constexpr int kOverlay = 4000;
}  // namespace render_queue

enum class Shading {
    Lit,    ///< directional light plus ambient, soft wrap-around
    Unlit,  ///< colour as is
};

enum class Blend { Opaque, Alpha, Additive };

enum class Cull { Back, Front, Off };

/// Names of the integer properties the renderer reads.
inline constexpr std::string_view kStencilComp = "_StencilComp";
inline constexpr std::string_view kStencilRef = "_StencilRef";

class Material {
public:
    explicit Material(std::string name, glm::vec4 color = glm::vec4(1));

    const std::string& name() const { return m_name; }
    glm::vec4 color = glm::vec4(1);
    Shading shading = Shading::Lit;
    Blend blend = Blend::Opaque;
    Cull cull = Cull::Back;
    bool depthWrite = true;
    bool depthTest = true;
    int renderQueue = render_queue::kGeometry;
    TexturePtr texture;
    /// Writes `_StencilRef` into the stencil buffer where it draws (the vision shape).
    bool stencilWrite = false;
    /// With stencilWrite: draws no colour, only the mask.
    bool colorWrite = true;
    /// 0..1 of the base colour that glows whatever the light (screens, portholes, water).
    float emission = 0;
    /// Strength of the moving sea-light pattern thrown on it (floors under the water's light).
    float caustics = 0;
    /// Strength of the light rim at grazing view angles, which keeps a silhouette readable.
    float rim = 0;

    /// A lit opaque material.
    static std::shared_ptr<Material> Lit(std::string name, glm::vec4 color);
    static std::shared_ptr<Material> Unlit(std::string name, glm::vec4 color);
    /// Alpha-blended, no depth writes, drawn after opaque geometry back to front.
    static std::shared_ptr<Material> Transparent(std::string name, glm::vec4 color,
                                                 bool lit = true);

    /// Integer properties. "_StencilComp": 0 draws everywhere; 1 draws only
    /// where the stencil equals "_StencilRef" (default 1), which hides
    /// characters outside the local player's vision shape; 2 draws only where
    /// it differs (the darkness over what lies outside). Masked geometry draws
    /// after the stencil writers.
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name, int fallback = 0) const;
    bool HasProperty(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;

    bool transparent() const { return blend != Blend::Opaque; }

private:
    std::string m_name;
    std::map<std::string, int, std::less<>> m_ints;
    std::map<std::string, float, std::less<>> m_floats;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
