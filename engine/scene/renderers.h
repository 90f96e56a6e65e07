#pragma once
// Things the renderer draws: meshes with a shared material and an optional
// per-renderer colour, sprites and coloured quads for 2D boards, an outline
// highlight, and a small particle burst.

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/texture.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), sharedMaterial(std::move(mat)) {}

    MeshPtr mesh;
    /// Shared by every renderer that holds it; edits reach all of them.
    MaterialPtr sharedMaterial;
    /// Order among renderers of the same queue (higher later).
    int sortingOrder = 0;
    /// Throws the key light's shadow onto the floor (opaque renderers only).
    bool castShadows = false;

    /// Per-renderer colour that replaces the material colour for this renderer only.
    void SetColor(const glm::vec4& c) { m_color = c; }
    void ClearColor() { m_color.reset(); }
    bool hasColor() const { return m_color.has_value(); }
    /// The colour this renderer draws with.
    glm::vec4 color() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    std::optional<glm::vec4> m_color;
};

/// A textured or plain quad in the object's XY plane facing -Z (2D boards, icons).
class SpriteRenderer : public Component {
public:
    TexturePtr sprite;  ///< none draws a plain coloured quad
    glm::vec4 color{1};
    glm::vec2 size{1, 1};  ///< world units
    bool flipX = false;
    bool flipY = false;
    /// 2D draw order: higher on top, then farther first.
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
};

/// Draws the silhouette of the object's meshes (and its children's) in a colour.
class Outline : public Component {
public:
    glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
    float width = 0.06f;  ///< world units

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
};

/// A burst of small glowing particles (task success, kill puff). Simulated in
/// LateUpdate in unscaled time so it plays during pauses too.
class ParticleBurst : public Component {
public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
        float size;
        glm::vec4 color;
    };
    int maxParticles = 256;
    glm::vec2 speed{1.5f, 4.0f};
    glm::vec2 lifetime{0.5f, 1.0f};
    glm::vec2 size{0.08f, 0.18f};
    glm::vec3 gravity{0, -4.0f, 0};
    glm::vec4 startColor{1.0f, 0.95f, 0.5f, 1.0f};
    glm::vec4 endColor{0.4f, 1.0f, 0.7f, 0.0f};
    bool worldSpace = true;

    /// Spawns `count` particles at the object's position, flying out in all upper directions.
    void Emit(int count);
    void Clear() { m_particles.clear(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    bool alive() const { return !m_particles.empty(); }
    /// Advances the simulation (LateUpdate calls it with the unscaled frame time).
    void Simulate(float dt);

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    float Next01();
    std::vector<Particle> m_particles;
    // Its own generator: effects must not shift the App's replayable random sequence.
    std::uint32_t m_rng = 0x9e3779b9u;
};

}  // namespace engine
