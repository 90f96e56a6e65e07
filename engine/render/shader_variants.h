#pragma once
// The scene shader, compiled per feature set: a draw that needs no texture, sea
// light, rim or lighting runs a program without that code. Software GL runs
// every branch of a shader for every pixel (both sides of an `if`, masked), so
// one program with uniform switches costs the full shader for each fragment,
// shadow fragments included.

#include <array>
#include <cstdint>

namespace engine::render {

/// Feature bits of a variant.
namespace shader_feature {
inline constexpr unsigned kLit = 1;       ///< hemisphere ambient, key light, fog, emission
inline constexpr unsigned kTexture = 2;   ///< multiplies by the material's texture
inline constexpr unsigned kCaustics = 4;  ///< moving sea light (lit only)
inline constexpr unsigned kRim = 8;       ///< brightening at grazing angles (lit only)
inline constexpr unsigned kExtrude = 16;  ///< outline hull pushed out along the position
inline constexpr unsigned kShadow = 32;   ///< flattened onto the floor in the shadow colour
inline constexpr unsigned kCount = 64;
}  // namespace shader_feature

/// Uniform locations of one linked variant.
struct ShaderProgram {
    unsigned id = 0;
    int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, ground = -1, camPos = -1,
        fogColor = -1, fogDensity = -1, fogStart = -1, causticColor = -1, time = -1,
        shadowColor = -1, tex = -1, extrude = -1, emission = -1, caustics = -1, rim = -1;
    /// The submit whose frame uniforms it holds.
    std::uint64_t frameSet = 0;
};

/// Compiles variants on first use (a failed one is logged once and stays unusable).
class ShaderVariants {
public:
    ShaderVariants() = default;
    ~ShaderVariants() { Release(); }
    ShaderVariants(const ShaderVariants&) = delete;
    ShaderVariants& operator=(const ShaderVariants&) = delete;

    /// The variant for `features`, compiled now if needed; null when it cannot be built.
    ShaderProgram* Get(unsigned features);
    void Release();

private:
    std::array<ShaderProgram, shader_feature::kCount> m_programs{};
    std::array<bool, shader_feature::kCount> m_failed{};
};

}  // namespace engine::render
