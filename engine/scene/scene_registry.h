#pragma once
// What the renderer needs to find without scanning every component: the
// enabled cameras, renderers, lights and effects of one App. Components add
// themselves when enabled and leave when disabled or destroyed.

#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class App;
class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class ParticleBurst;
class Outline;

/// Scene-wide lighting values.
struct RenderSettings {
    /// Hemisphere ambient: light from above (sky) and from below (ground bounce).
    glm::vec3 ambientColor{0.42f, 0.46f, 0.55f};
    glm::vec3 groundColor{0.42f, 0.46f, 0.55f};
    /// Clear colour of cameras that clear to a solid colour and set none; also the fog's colour.
    glm::vec4 fogColor{0.02f, 0.07f, 0.16f, 1};
    /// Lit surfaces fade into the fog past `fogStart` metres from the camera (0: no fog).
    float fogDensity = 0;
    float fogStart = 0;
    /// Colour of the moving light pattern on materials with caustics.
    glm::vec3 causticColor{0.35f, 0.6f, 0.7f};
    /// Colour and opacity of the key light's floor shadows.
    glm::vec4 shadowColor{0.0f, 0.02f, 0.06f, 0.32f};
};

class SceneRegistry {
public:
    static SceneRegistry& Of(App& app);

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<SpriteRenderer*> spriteRenderers;
    std::vector<ParticleBurst*> particles;
    std::vector<Outline*> outlines;
    RenderSettings settings;

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
};

}  // namespace engine
