/*
 * Drives the run-time side of the drawable components: it enters them in their App's SceneRegistry
 * while enabled, resolves a mesh's draw colour and runs the particle burst. Emit appends particles
 * using random numbers from Next01, and LateUpdate then ages, moves and removes them through
 * Simulate. Both work on the same particle list, so the live count limits how many more can be
 * emitted.
 */
#include "engine/scene/renderers.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/app.h"
#include "engine/scene/scene_registry.h"

namespace engine {

glm::vec4 MeshRenderer::color() const {
    if (m_color) return *m_color;
    return sharedMaterial ? sharedMaterial->color : glm::vec4(1);
}

void MeshRenderer::OnEnable() { SceneRegistry::Add(SceneRegistry::Of(app()).meshRenderers, this); }
// OnDestroy calls this as well; a second removal finds no entry and does nothing.
void MeshRenderer::OnDisable() {
    SceneRegistry::Remove(SceneRegistry::Of(app()).meshRenderers, this);
}
void SpriteRenderer::OnEnable() {
    SceneRegistry::Add(SceneRegistry::Of(app()).spriteRenderers, this);
}
void SpriteRenderer::OnDisable() {
    SceneRegistry::Remove(SceneRegistry::Of(app()).spriteRenderers, this);
}
void Outline::OnEnable() { SceneRegistry::Add(SceneRegistry::Of(app()).outlines, this); }
void Outline::OnDisable() { SceneRegistry::Remove(SceneRegistry::Of(app()).outlines, this); }
void ParticleBurst::OnEnable() { SceneRegistry::Add(SceneRegistry::Of(app()).particles, this); }
void ParticleBurst::OnDisable() { SceneRegistry::Remove(SceneRegistry::Of(app()).particles, this); }

float ParticleBurst::Next01() {
    // xorshift32
    m_rng ^= m_rng << 13;
    // The state must stay nonzero, because xorshift maps zero to zero.
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result is in
    // [0, 1).
    return static_cast<float>(m_rng >> 8) / 16777216.0f;
}

void ParticleBurst::Emit(int count) {
    // A generator still at its initial value is mixed with the object id, so bursts on different
    // objects differ.
    if (m_rng == 0x9e3779b9u)
        m_rng ^= static_cast<std::uint32_t>(gameObject().id() * 2654435761u) | 1u;
    const glm::vec3 origin = worldSpace ? transform().position() : glm::vec3(0);
    // With 250 live particles and a maximum of 256, a request for 20 yields 6.
    count = std::clamp(count, 0, std::max(0, maxParticles - static_cast<int>(m_particles.size())));
    for (int i = 0; i < count; ++i) {
        const float yaw = Next01() * glm::two_pi<float>();
        const float up = 0.25f + 0.75f * Next01();
        const glm::vec3 dir = glm::normalize(
            glm::vec3(std::sin(yaw) * (1 - up * 0.6f), up, std::cos(yaw) * (1 - up * 0.6f)));
        Particle p;
        p.position = origin;
        p.velocity = dir * glm::mix(speed.x, speed.y, Next01());
        p.age = 0;
        // The minimum life also keeps Simulate's age / life from dividing by zero.
        p.life = std::max(0.05f, glm::mix(lifetime.x, lifetime.y, Next01()));
        p.size = glm::mix(size.x, size.y, Next01());
        p.color = startColor;
        m_particles.push_back(p);
    }
}

void ParticleBurst::Simulate(float dt) {
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        // Drag; the floor at 0 stops a frame longer than about 0.67 s from reversing the velocity.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
        p.position += p.velocity * dt;
        p.color = glm::mix(startColor, endColor, std::clamp(p.age / p.life, 0.0f, 1.0f));
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleBurst::LateUpdate() { Simulate(app().time().unscaledDeltaTime()); }

}  // namespace engine
