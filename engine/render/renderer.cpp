/*
 * Turns the scene into instanced GL draws, one camera at a time. RenderScene orders the cameras,
 * those with a target texture first; for each, BuildFrame gathers visible pieces, sorts them and
 * merges neighbours into batches, and Submit uploads the instances and sends the batches through
 * DrawOne. GPU copies of meshes and textures are made on first use, refreshed when the source's
 * version changes and dropped by Purge after long disuse. All passes share one stencil buffer: the
 * low seven bits hold the vision mask, and the top bit serves first the shadows, then the
 * outlines.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/shader_variants.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"

namespace engine::render {
namespace {

// The queue alone is enough: a material placed at kTransparent or later is sorted as see-through
// whatever its own flag says.
bool IsTransparentQueue(const Material& m) {
    return m.transparent() || m.renderQueue >= render_queue::kTransparent;
}

// Geometry masked by the vision shape must draw after the shape has written the stencil.
int EffectiveQueue(const Material& m) {
    // Only materials at or before the mask's queue are moved, to the slot right after it; later
    // ones already draw late enough and keep their order.
    if (m.GetInt(kStencilComp, 0) != 0 && m.renderQueue <= render_queue::kMask)
        return render_queue::kMask + 1;
    return m.renderQueue;
}

// Whether a local box lies wholly outside the view (all eight corners beyond one clip plane).
bool OutsideView(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) {
    // One counter for each clip plane, in clip space, where a visible point has x, y and z between
    // -w and w. The bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z.
    int out[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p =
            mvp * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
        out[0] += p.x < -p.w;
        out[1] += p.x > p.w;
        out[2] += p.y < -p.w;
        out[3] += p.y > p.w;
        out[4] += p.z < -p.w;
        out[5] += p.z > p.w;
    }
    // All eight corners must be beyond the same plane. A big box around the whole view has corners
    // beyond different planes and is kept; the price is that some boxes near the view's corners
    // are drawn unseen.
    for (int n : out)
        if (n == 8) return true;
    return false;
}

// Appends to the list without clearing it. An inactive object ends the walk for its whole subtree,
// while a disabled renderer skips just itself.
void CollectRenderers(GameObject& o, std::vector<MeshRenderer*>& out) {
    if (!o.activeInHierarchy()) return;
    for (MeshRenderer* r : o.GetComponents<MeshRenderer>())
        if (r->enabled()) out.push_back(r);
    for (GameObject* c : o.children()) CollectRenderers(*c, out);
}
}  // namespace

DrawInstance DrawInstance::Make(const glm::mat4& m, const glm::vec4& c) {
    DrawInstance d;
    d.model = m;
    d.color = c;
    const glm::mat3 m3(m);
    const float det = glm::determinant(m3);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale of
    // (2, 1, 1) multiplies them by (0.5, 1, 1). A model flattened to almost no volume has no
    // usable inverse, so the plain matrix stands in and no infinities reach the shader.
    const glm::mat3 n = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m3)) : m3;
    for (int i = 0; i < 3; ++i) d.normal[i] = glm::vec4(n[i], 0);
    return d;
}

Renderer::Renderer() {
    // These shared pieces are held by the renderer because sort items and batches refer to them by
    // raw pointer.
    m_quad = meshes::Quad();
    m_plainSprite = Material::Transparent("sprite", glm::vec4(1), false);
    m_plainSprite->cull = Cull::Off;
    m_particleMaterial = Material::Transparent("particles", glm::vec4(1), false);
    m_particleMaterial->blend = Blend::Additive;
    m_particleMaterial->cull = Cull::Off;
    m_particleMaterial->texture = Texture::Circle(32);
    m_outlineMaterial = Material::Unlit("outline", glm::vec4(1));
}

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init() {
    if (m_ready) return true;
    // The plainest lit variant proves the context compiles our shaders; the rest follow on use.
    if (!m_shaders.Get(shader_feature::kLit)) return false;
    // Just the name is made here; Submit sizes and fills the buffer each time.
    glGenBuffers(1, &m_instanceVbo);
    m_ready = true;
    return true;
}

void Renderer::Shutdown() {
    // Does nothing if Init never succeeded or the objects are already gone, so the destructor may
    // follow an explicit call. Otherwise the GL context must be current.
    if (!m_ready) return;
    for (auto& [id, g] : m_meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.tex);
    m_meshes.clear();
    m_textures.clear();
    m_targets.clear();
    glDeleteBuffers(1, &m_instanceVbo);
    m_shaders.Release();
    // The program it pointed to has just been released, so a later Use must not compare against
    // it.
    m_current = nullptr;
    m_ready = false;
}

// Returns the GPU copy of a mesh, building it on first use and refilling the same buffers when the
// version differs. Changed vertices thus reach the screen only if the mesh's version changes with
// them.
Renderer::GpuMesh* Renderer::Upload(const Mesh& mesh) {
    GpuMesh& g = m_meshes[mesh.id()];
    // Stamped even on a cache hit, since Purge goes by this value alone.
    g.lastUsed = m_frame;
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const auto& v = mesh.vertices();
    std::vector<float> data;
    // Each vertex takes 12 floats, 48 bytes: position 3, normal 3, uv 2, colour 4. Optional arrays
    // may be missing or shorter than the positions; the gaps get an upward normal, uv zero and
    // white.
    data.reserve(v.size() * 12);
    for (size_t i = 0; i < v.size(); ++i) {
        const glm::vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < mesh.uv().size() ? mesh.uv()[i] : glm::vec2(0);
        const glm::vec4 c = i < mesh.colors().size() ? mesh.colors()[i] : glm::vec4(1);
        data.insert(data.end(),
                    {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = 12 * sizeof(float);
    const GLint sizes[4] = {3, 3, 2, 4};
    // The running offset gives 0, 12, 24 and 32 bytes for attributes 0 to 3, in the order the
    // floats were written above.
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    // The element buffer binding is recorded in the vertex array, so it must happen while g.vao is
    // bound; DrawOne then needs to bind only the vertex array to get its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const auto& t = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(std::uint32_t)),
                 t.data(), GL_STATIC_DRAW);
    // Attributes 4 to 11 carry the eight vec4s of a DrawInstance and advance once per instance.
    // Their pointers are left to DrawOne, as the start differs from batch to batch.
    for (GLuint a = 4; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(t.size());
    g.version = mesh.version();
    return &g;
}

// Returns the GL name, uploading on first use or after a version change. A cache hit does not bind
// the texture, so the caller has to. Filter and wrap are read only during an upload, so changing
// those flags alone has no effect until the version moves.
unsigned Renderer::TextureFor(const Texture& t) {
    GpuTexture& g = m_textures[t.id()];
    g.lastUsed = m_frame;
    if (g.tex && g.version == t.version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().data());
    const GLint filter = t.pointFilter ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Tiled patterns are seen from far and at grazing angles: mip-map them against shimmer.
    if (t.repeat) glGenerateMipmap(GL_TEXTURE_2D);
    // Only textures that repeat have mip levels; a mip-mapping filter on the others would leave
    // them incomplete and sampling black. Point-filtered textures keep hard texels even when
    // tiled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.repeat && !t.pointFilter ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
    return g.tex;
}

const Material* Renderer::SpriteMaterial(const TexturePtr& tex) {
    if (!tex) return m_plainSprite.get();
    // One material per texture: sprites with the same image get the same pointer, which is what
    // lets BuildFrame merge them into a batch.
    auto& m = m_spriteMaterials[tex->id()];
    if (!m) {
        m = Material::Transparent("sprite " + tex->name(), glm::vec4(1), false);
        m->cull = Cull::Off;
        m->texture = tex;
    }
    return m.get();
}

// Fills the frame for one camera: collect, sort, then merge. Items and batches keep raw pointers
// to meshes and materials, so the result has to be submitted before the scene changes; DrawCamera
// does so at once.
void Renderer::BuildFrame(App& app, Camera& camera, FrameData& out) {
    out.Clear();
    m_items.clear();
    m_culled = 0;
    SceneRegistry& reg = SceneRegistry::Of(app);
    out.viewProj = camera.ViewProjection();
    const Transform& ct = camera.transform();
    out.cameraPos = ct.position();
    out.cameraRot = glm::mat3_cast(ct.rotation());
    const glm::vec3 fwd = ct.forward();
    auto depthOf = [&](const glm::mat4& m) {
        // Distance of the object's origin along the view direction, not of its nearest point. An
        // origin behind the camera gives a negative value.
        return glm::dot(glm::vec3(m[3]) - out.cameraPos, fwd);
    };

    for (MeshRenderer* r : reg.meshRenderers) {
        if (!r->isActiveAndEnabled() || !r->mesh || !r->sharedMaterial ||
            r->mesh->triangles().empty())
            continue;
        if (!camera.layerVisible(r->gameObject().layer())) continue;
        const glm::mat4 m = r->transform().LocalToWorld();
        const Material& mat = *r->sharedMaterial;
        // Off-screen pieces are skipped; shadow casters and stencil writers are kept, as their
        // shadow or mask may reach into view.
        if (!r->castShadows && !mat.stencilWrite &&
            OutsideView(out.viewProj * m, r->mesh->boundsMin(), r->mesh->boundsMax())) {
            // Counted per camera; DrawCamera adds it to the frame's statistics.
            ++m_culled;
            continue;
        }
        // A see-through material casts no floor shadow even when its renderer asks for one.
        m_items.push_back({r->sortingOrder, depthOf(m), r->mesh.get(), &mat,
                           DrawInstance::Make(m, r->color()), mat.cull == Cull::Off,
                           r->castShadows && !IsTransparentQueue(mat)});
    }
    for (SpriteRenderer* s : reg.spriteRenderers) {
        if (!s->isActiveAndEnabled() || !camera.layerVisible(s->gameObject().layer())) continue;
        glm::mat4 m = s->transform().LocalToWorld();
        // Flipping is a negative scale: a 2 by 1 sprite with flipX is scaled by (-2, 1, 1). That
        // reverses the winding, so sprites are pushed with culling off, and with no shadow.
        m = glm::scale(m, glm::vec3(s->size.x * (s->flipX ? -1.0f : 1.0f),
                                    s->size.y * (s->flipY ? -1.0f : 1.0f), 1));
        m_items.push_back({s->sortingOrder, depthOf(m), m_quad.get(), SpriteMaterial(s->sprite),
                           DrawInstance::Make(m, s->color), true, false});
    }
    for (ParticleBurst* p : reg.particles) {
        if (!p->isActiveAndEnabled() || !camera.layerVisible(p->gameObject().layer())) continue;
        // World-space particles already hold world positions, so their emitter's transform must
        // not be applied again.
        const glm::mat4 local = p->worldSpace ? glm::mat4(1) : p->transform().LocalToWorld();
        for (const auto& q : p->particles()) {
            glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(local * glm::vec4(q.position, 1)));
            // The camera's rotation turns the quad to face the viewer. The emitter's matrix was
            // used for the position alone, so its own rotation and scale do not alter a particle's
            // shape or size.
            m = m * glm::mat4(out.cameraRot);
            m = glm::scale(m, glm::vec3(q.size));
            // 1 << 40 is above any 32-bit sorting order, so within their queue particles come
            // after the other see-through pieces.
            m_items.push_back({std::int64_t{1} << 40, depthOf(m), m_quad.get(),
                               m_particleMaterial.get(), DrawInstance::Make(m, q.color), true,
                               false});
        }
    }

    // Orders by queue, then opaque before see-through, then sorting key. See-through pieces follow
    // far to near, because blending depends on what is already drawn; opaque ones are grouped by
    // material and mesh so equal ones become neighbours. Full ties keep their order of collection,
    // so they do not flicker between frames.
    std::stable_sort(m_items.begin(), m_items.end(), [](const SortItem& a, const SortItem& b) {
        const int qa = EffectiveQueue(*a.material), qb = EffectiveQueue(*b.material);
        if (qa != qb) return qa < qb;
        const bool ta = IsTransparentQueue(*a.material), tb = IsTransparentQueue(*b.material);
        if (ta != tb) return tb;
        if (ta) {
            if (a.key != b.key) return a.key < b.key;
            return a.depth > b.depth;  // far first
        }
        if (a.key != b.key) return a.key < b.key;
        // Comparing addresses gives no meaningful order; it only brings equal materials, and below
        // equal meshes, side by side for merging.
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;  // near first saves fill
    });

    // Outlines are inserted once, before the first see-through item or after the loop if there is
    // none. Starting as done when the scene has no outlines skips both places.
    bool outlinesDone = reg.outlines.empty();
    auto addOutlines = [&] {
        outlinesDone = true;
        std::vector<MeshRenderer*> rs;
        for (Outline* o : reg.outlines) {
            if (!o->isActiveAndEnabled()) continue;
            rs.clear();
            CollectRenderers(o->gameObject(), rs);
            for (MeshRenderer* r : rs) {
                if (!r->mesh || r->mesh->triangles().empty() ||
                    !camera.layerVisible(r->gameObject().layer()))
                    continue;
                const glm::mat4 m = r->transform().LocalToWorld();
                const glm::vec3 s = r->transform().lossyScale();
                // The width is divided by the largest scale because the hull grows before the
                // model matrix enlarges it: width 0.1 on a scale of 2 extrudes by 0.05. The small
                // floor avoids a division by zero.
                const float maxScale =
                    std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z), 1e-4f});
                const auto first = static_cast<std::uint32_t>(out.instances.size());
                // Each mesh gives two batches with one instance each. The first marks the mesh's
                // silhouette in the stencil, the second draws the enlarged hull around it in the
                // outline's colour, so they must stay in this order.
                out.instances.push_back(DrawInstance::Make(m, glm::vec4(1)));
                out.instances.push_back(DrawInstance::Make(m, o->color));
                out.batches.push_back(
                    {r->mesh.get(), m_outlineMaterial.get(), first, 1, 0, true, false, false});
                out.batches.push_back({r->mesh.get(), m_outlineMaterial.get(), first + 1, 1,
                                       o->width / maxScale, false, true, false});
            }
        }
    };
    for (const SortItem& it : m_items) {
        if (!outlinesDone && IsTransparentQueue(*it.material)) addOutlines();
        DrawBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
        const auto index = static_cast<std::uint32_t>(out.instances.size());
        out.instances.push_back(it.inst);
        // A batch is one run of instances, so a new item can join only if it shares all draw state
        // and lands right behind the run: with first 4 and count 3, the next index must be 7.
        // Outline batches never take in others.
        if (last && last->mesh == it.mesh && last->material == it.material &&
            last->noCull == it.noCull && last->castShadows == it.castShadows &&
            !last->outlineMask && !last->outlineHull && last->first + last->count == index) {
            ++last->count;
        } else {
            out.batches.push_back(
                {it.mesh, it.material, index, 1, 0, false, false, it.noCull, it.castShadows});
        }
    }
    if (!outlinesDone) addOutlines();
}

void Renderer::Submit(const FrameData& frame, App& app) {
    if (frame.batches.empty()) return;
    SceneRegistry& reg = SceneRegistry::Of(app);
    const RenderSettings& rs = reg.settings;
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
    glm::vec3 lightColor(0.9f);
    // The strongest active light wins and the others are ignored. Starting at -1 lets a light of
    // intensity 0 still replace the default sun, so a scene can be made dark on purpose.
    float best = -1;
    for (Light* l : reg.lights) {
        if (!l->isActiveAndEnabled() || l->intensity <= best) continue;
        best = l->intensity;
        lightDir = l->transform().forward();
        lightColor = l->color * l->intensity;
    }

    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const size_t bytes = frame.instances.size() * sizeof(DrawInstance);
    // Grows at least twofold and does not shrink here: needing 1100 bytes with room for 1000
    // reserves 2000, so slow growth does not resize every frame.
    if (bytes > m_instanceCapacity) m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
    // Passing null asks for fresh storage, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());

    m_fu.viewProj = frame.viewProj;
    m_fu.lightDir = lightDir;
    m_fu.lightColor = lightColor;
    m_fu.ambient = rs.ambientColor;
    m_fu.ground = rs.groundColor;
    m_fu.camPos = frame.cameraPos;
    m_fu.fogColor = rs.fogColor;
    m_fu.fogDensity = rs.fogDensity;
    m_fu.fogStart = rs.fogStart;
    m_fu.causticColor = rs.causticColor;
    m_fu.shadowColor = rs.shadowColor;
    // Wrapped so the float keeps its precision in long sessions; the pattern's period divides it.
    m_fu.time = static_cast<float>(std::fmod(app.time().unscaledTime(), 2000.0 * 3.14159265358979));
    // A new number makes each program reload the frame's uniforms on its first use in this pass.
    ++m_submit;
    // Other code may have bound its own program since the last pass, so the cached one cannot be
    // relied on.
    m_current = nullptr;
    glFrontFace(GL_CW);
    glEnable(GL_STENCIL_TEST);

    // Floor shadows go down once every opaque piece (floors included) is drawn and the vision
    // mask is in the stencil, before anything see-through.
    bool shadowsDone = false;
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        const DrawBatch& b = frame.batches[i];
        // Only the batches before index i are given to the shadow pass. Outlines count as a
        // boundary too, as they need the top stencil bit that the shadows use and then clear.
        if (!shadowsDone && (b.outlineMask || b.outlineHull || b.material->transparent())) {
            DrawShadows(frame, i);
            shadowsDone = true;
        }
        DrawOne(b, false);
    }
    if (!shadowsDone) DrawShadows(frame, frame.batches.size());
    glBindVertexArray(0);
    // Clears obey the write masks, so they are opened again for whatever draws next.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
}

// Draws the casters among the first `end` batches a second time, flattened. Without a caster the
// top stencil bit was not touched, so the clear is skipped as well.
void Renderer::DrawShadows(const FrameData& frame, size_t end) {
    bool any = false;
    for (size_t i = 0; i < end && !any; ++i) any = frame.batches[i].castShadows;
    if (!any) return;
    for (size_t i = 0; i < end; ++i)
        if (frame.batches[i].castShadows) DrawOne(frame.batches[i], true);
    // The pass marked each shadowed pixel in the top stencil bit so overlaps darken once; clear
    // only that bit for the outline pass.
    glStencilMask(0x80);
    // The scissor rectangle set by DrawCamera applies here too, so the clear stays within this
    // camera's part of the target.
    glClear(GL_STENCIL_BUFFER_BIT);
}

// Binds the program for a feature set and returns it, or null when it cannot be had, in which case
// callers skip the draw. Uniform values live in each program, so the frame's values are loaded
// once per program and Submit, tracked by frameSet.
ShaderProgram* Renderer::Use(unsigned features) {
    ShaderProgram* p = m_shaders.Get(features);
    if (!p) return nullptr;
    if (p != m_current) {
        glUseProgram(p->id);
        m_current = p;
    }
    if (p->frameSet != m_submit) {
        p->frameSet = m_submit;
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(m_fu.viewProj));
        glUniform3fv(p->lightDir, 1, glm::value_ptr(m_fu.lightDir));
        glUniform3fv(p->lightColor, 1, glm::value_ptr(m_fu.lightColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(m_fu.ambient));
        glUniform3fv(p->ground, 1, glm::value_ptr(m_fu.ground));
        glUniform3fv(p->camPos, 1, glm::value_ptr(m_fu.camPos));
        glUniform4fv(p->fogColor, 1, glm::value_ptr(m_fu.fogColor));
        glUniform1f(p->fogDensity, m_fu.fogDensity);
        glUniform1f(p->fogStart, m_fu.fogStart);
        glUniform3fv(p->causticColor, 1, glm::value_ptr(m_fu.causticColor));
        glUniform4fv(p->shadowColor, 1, glm::value_ptr(m_fu.shadowColor));
        glUniform1f(p->time, m_fu.time);
        // Sampler unit 0 matches the GL_TEXTURE0 that DrawOne activates.
        glUniform1i(p->tex, 0);
    }
    return p;
}

// Draws one batch, either normally or as a floor shadow. State is set outright on each call, not
// assumed, because the previous batch may have left any mix of blending, masks and stencil rules.
void Renderer::DrawOne(const DrawBatch& b, bool shadowPass) {
    GpuMesh* g = Upload(*b.mesh);
    if (!g || g->indexCount == 0) return;
    const Material& m = *b.material;
    // 0 means no stencil test and 2 draws where the mask differs from the reference; other values
    // draw where it is equal.
    const int comp = m.GetInt(kStencilComp, 0);
    // Nothing hidden outside the vision shape may throw a shadow there either.
    if (shadowPass && comp == 2) return;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // The attribute pointers are moved to the batch's first instance, because GL 3.3 and ES 3.0
    // have no draw call with a base instance. With eight vec4s, 128 bytes, per instance, a batch
    // starting at 10 reads from byte 1280.
    const size_t base = static_cast<size_t>(b.first) * sizeof(DrawInstance);
    for (GLuint c = 0; c < 8; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));

    // Limited to seven bits, so a reference value can never spill into the top bit.
    const int ref = std::clamp(m.GetInt(kStencilRef, 1), 0, 127);
    if (shadowPass) {
        glEnable(GL_BLEND);
        // Only the colour is darkened; the target's alpha keeps its value.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // flattening flips some windings
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Each pixel darkens once: draw where the top bit is still clear, then flip it.
        glStencilMask(0x80);
        // Comparing all eight bits checks the vision mask and the clear top bit at once: with
        // reference 1, a stencil of 0x01 passes and 0x81 fails.
        if (comp == 1)
            glStencilFunc(GL_EQUAL, ref, 0xff);
        else
            glStencilFunc(GL_EQUAL, 0, 0x80);
        // The write mask lets the inversion reach the top bit alone: 0x01 becomes 0x81, so a
        // second shadow on that pixel is refused and the vision mask survives.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
        if (!Use(shader_feature::kShadow)) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++m_stats.drawCalls;
        m_stats.triangles += g->indexCount / 3 * static_cast<int>(b.count);
        return;
    }

    // Blending and depth.
    if (m.blend == Blend::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (m.blend == Blend::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
    }
    if (m.depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The outline's mask batch writes neither depth nor colour; its one effect is on the stencil.
    glDepthMask(m.depthWrite && !b.outlineMask ? GL_TRUE : GL_FALSE);
    const Cull cull = b.noCull ? Cull::Off : m.cull;
    if (cull == Cull::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == Cull::Back ? GL_BACK : GL_FRONT);
    }
    const bool colour = m.colorWrite && !b.outlineMask;
    glColorMask(colour, colour, colour, colour);

    // Stencil: the vision mask in the low bits, the outline in the top bit.
    if (b.outlineMask) {
        // Sets the top bit wherever the mesh passes the depth test, leaving the vision bits as
        // they were.
        glStencilMask(0x80);
        glStencilFunc(GL_ALWAYS, 0x80, 0x80);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else if (b.outlineHull) {
        glStencilMask(0x00);
        // The hull covers the mesh as well as the rim around it; skipping marked pixels leaves the
        // rim alone.
        glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else if (m.stencilWrite) {
        // A mask writer puts its reference into the low seven bits. Its queue must come before the
        // materials that test it, which EffectiveQueue sees to.
        glStencilMask(0x7f);
        glStencilFunc(GL_ALWAYS, ref, 0x7f);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else if (comp != 0) {
        glStencilMask(0x00);
        glStencilFunc(comp == 2 ? GL_NOTEQUAL : GL_EQUAL, ref, 0x7f);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glStencilMask(0x00);
        glStencilFunc(GL_ALWAYS, 0, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    using namespace shader_feature;
    // The hull is drawn unlit so the outline keeps a flat colour. Caustics and rim light are
    // requested only on lit materials with a value above 0, which keeps the number of shader
    // variants down.
    const bool lit = m.shading == Shading::Lit && !b.outlineHull;
    const unsigned features = (lit ? kLit : 0u) | (m.texture ? kTexture : 0u) |
                              (lit && m.caustics > 0 ? kCaustics : 0u) |
                              (lit && m.rim > 0 ? kRim : 0u) | (b.extrude > 0 ? kExtrude : 0u);
    ShaderProgram* p = Use(features);
    if (!p) return;
    glUniform1f(p->extrude, b.extrude);
    glUniform1f(p->emission, m.emission);
    glUniform1f(p->caustics, m.caustics);
    glUniform1f(p->rim, m.rim);
    glActiveTexture(GL_TEXTURE0);
    // Unbound without a texture: WebGL refuses a draw while the target's own colour texture
    // sits on the sampler's unit, sampled or not (a render texture is still bound from its
    // creation).
    glBindTexture(GL_TEXTURE_2D, m.texture ? TextureFor(*m.texture) : 0);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++m_stats.drawCalls;
    m_stats.instances += static_cast<int>(b.count);
    m_stats.triangles += g->indexCount / 3 * static_cast<int>(b.count);
}

// Gives 0 for an id no camera has drawn into, or whose target was purged.
unsigned Renderer::RenderTextureGl(std::uint64_t id) const {
    auto it = m_targets.find(id);
    return it == m_targets.end() ? 0 : it->second.fbo->colorTexture();
}

void Renderer::DrawCamera(App& app, Camera& cam) {
    const glm::ivec4 r = cam.pixelRect();
    glViewport(r.x, r.y, r.z, r.w);
    glScissor(r.x, r.y, r.z, r.w);
    // A clear honours the write masks, so they are opened first; otherwise parts of the last
    // picture could remain. The scissor keeps the clear inside this camera's rectangle, so cameras
    // side by side do not wipe each other.
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cam.clearFlags == ClearFlags::SolidColor) {
        const glm::vec4 c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (cam.clearFlags == ClearFlags::Depth) {
        // Keeps the colours already there, so this camera draws over the one before it; the
        // stencil goes too, as its marks belong to that camera's view.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    BuildFrame(app, cam, m_scratch);
    m_stats.culled += m_culled;
    Submit(m_scratch, app);
    ++m_stats.cameras;
}

void Renderer::RenderScene(App& app, int width, int height) {
    m_stats = {};
    // Counts calls, and serves as the clock for every lastUsed stamp.
    ++m_frame;
    if (!m_ready) return;
    GLint screenFbo = 0;
    // The caller's framebuffer is noted here because the texture cameras below bind their own; the
    // screen cameras must land in the caller's.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    std::vector<Camera*> cams;
    for (Camera* c : SceneRegistry::Of(app).cameras)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depth draws first, so higher cameras end up on top; equal depths keep the registry's
    // order.
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    glEnable(GL_SCISSOR_TEST);

    // Cameras that draw into textures go first, so the screen's interface can show them.
    for (Camera* cam : cams) {
        if (!cam->targetTexture) continue;
        Target& t = m_targets[cam->targetTexture->id()];
        if (!t.fbo) t.fbo = std::make_unique<Framebuffer>();
        t.lastUsed = m_frame;
        if (!t.fbo->Ensure(cam->targetTexture->width(), cam->targetTexture->height(), true))
            continue;
        t.fbo->Bind();
        DrawCamera(app, *cam);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));

    bool any = false;
    for (Camera* cam : cams) any = any || !cam->targetTexture;
    // With no camera for the screen, the target is still cleared, to the fog colour, so it does
    // not show an old frame.
    if (!any) {
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
        const glm::vec4 c = SceneRegistry::Of(app).settings.fogColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    for (Camera* cam : cams)
        if (!cam->targetTexture) DrawCamera(app, *cam);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    if (m_frame % 120 == 0) Purge();
}

// Runs every 120 frames and drops what has been idle for more than 240, so a copy goes after 241
// to 360 frames without use. If its source is drawn again later, Upload or TextureFor simply
// builds a new one.
void Renderer::Purge() {
    // GPU copies of meshes and textures nobody drew for a while belong to dead objects.
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frame - it->second.lastUsed > 240) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    // Erasing the entry destroys the Framebuffer it owns, so there is no GL name to delete by hand
    // as in the loops around it.
    std::erase_if(m_targets, [&](const auto& kv) { return m_frame - kv.second.lastUsed > 240; });
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_frame - it->second.lastUsed > 240) {
            glDeleteTextures(1, &it->second.tex);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render
