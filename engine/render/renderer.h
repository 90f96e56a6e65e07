#pragma once
// The forward renderer: draws every enabled camera of an App, in depth order,
// into the bound framebuffer. Renderers that share a mesh and a material are
// drawn as one instanced call; transparent ones are sorted back to front.
// Stencil: bits 0-6 hold the vision mask ("_StencilComp"/"_StencilRef"),
// bit 7 the outline highlight.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/screenshot.h"
#include "engine/render/shader_variants.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"

namespace engine {
class App;
class Camera;
}  // namespace engine

namespace engine::render {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int culled = 0;  ///< mesh renderers left out as wholly off-screen
};

/// One renderer's contribution to a camera's frame.
struct DrawInstance {
    glm::mat4 model;
    glm::vec4 color;
    /// Normal matrix columns (inverse transpose of the model's 3x3), computed
    /// here once per instance rather than per vertex on the GPU.
    glm::vec4 normal[3];
    static DrawInstance Make(const glm::mat4& m, const glm::vec4& c);
};

/// Consecutive instances that share mesh, material and state.
struct DrawBatch {
    const Mesh* mesh;
    const Material* material;
    std::uint32_t first;  ///< into FrameData::instances
    std::uint32_t count;
    float extrude;     ///< outline hull width in object units (outline pass only)
    bool outlineMask;  ///< writes the outline stencil bit, no colour
    bool outlineHull;  ///< draws only outside the outline stencil bit
    bool noCull;
    bool castShadows = false;  ///< also drawn flattened onto the floor in the shadow pass
};

/// Everything one camera draws, built without touching GL (benchmarks time it alone).
struct FrameData {
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;
    glm::mat4 viewProj{1};
    glm::vec3 cameraPos{0};
    glm::mat3 cameraRot{1};
    void Clear() {
        instances.clear();
        batches.clear();
    }
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles shaders; needs a current GL 3.3 context. False (logged) on failure.
    bool Init();
    void Shutdown();
    bool ready() const { return m_ready; }

    /// Draws every camera of `app` into the bound framebuffer of `width` x `height` pixels.
    void RenderScene(App& app, int width, int height);
    /// Collects what `camera` draws (no GL).
    void BuildFrame(App& app, Camera& camera, FrameData& out);
    const RenderStats& stats() const { return m_stats; }
    /// Mesh renderers the last BuildFrame left out as off-screen.
    int lastCulled() const { return m_culled; }
    /// GL texture holding what was drawn into a render texture (0 before its first frame).
    unsigned RenderTextureGl(std::uint64_t id) const;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        unsigned tex = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
    };
    GpuMesh* Upload(const Mesh& mesh);
    unsigned TextureFor(const Texture& t);
    void Submit(const FrameData& frame, App& app);
    void DrawOne(const DrawBatch& b, bool shadowPass);
    void DrawShadows(const FrameData& frame, size_t end);
    void Purge();
    void DrawCamera(App& app, Camera& cam);
    const Material* SpriteMaterial(const TexturePtr& tex);

    unsigned m_instanceVbo = 0;
    size_t m_instanceCapacity = 0;
    // What every variant used in one submit gets once (set on its first draw of the submit).
    struct FrameUniforms {
        glm::mat4 viewProj{1};
        glm::vec3 lightDir{0, -1, 0}, lightColor{1}, ambient{0}, ground{0}, camPos{0};
        glm::vec3 causticColor{0};
        glm::vec4 fogColor{0}, shadowColor{0};
        float fogDensity = 0, fogStart = 0, time = 0;
    };
    /// Binds the variant for `features` with this submit's frame uniforms; null if it failed.
    ShaderProgram* Use(unsigned features);
    ShaderVariants m_shaders;
    ShaderProgram* m_current = nullptr;
    FrameUniforms m_fu;
    std::uint64_t m_submit = 0;
    bool m_ready = false;
    std::map<std::uint64_t, GpuMesh> m_meshes;
    std::map<std::uint64_t, GpuTexture> m_textures;
    struct Target {
        std::unique_ptr<Framebuffer> fbo;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::uint64_t, Target> m_targets;
    std::map<std::uint64_t, std::shared_ptr<Material>> m_spriteMaterials;
    std::shared_ptr<Material> m_plainSprite;
    std::shared_ptr<Material> m_particleMaterial;
    std::shared_ptr<Material> m_outlineMaterial;
    MeshPtr m_quad;
    std::uint64_t m_frame = 0;
    int m_culled = 0;
    RenderStats m_stats;
    FrameData m_scratch;
    struct SortItem {
        std::int64_t key;
        float depth;
        const Mesh* mesh;
        const Material* material;
        DrawInstance inst;
        bool noCull;
        bool castShadows;
    };
    std::vector<SortItem> m_items;
};

}  // namespace engine::render
