/*
 * Stores indexed triangle geometry and generates the basic shapes. The Mesh setters replace one
 * array at a time and bump a version; triangles are checked against the vertices present at that
 * moment, so vertices have to be set first. The round solids are profiles passed to LatheImpl,
 * which spins them around Y through a Builder. Box, Plane and Quad add flat faces to a Builder
 * directly, and Fan goes through FillFan, which can also refill an existing mesh.
 */
#include "engine/scene/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {
// Atomic so that meshes created on different threads get distinct ids. The increment comes first,
// so ids start at 1 and 0 is not given out.
std::atomic<std::uint64_t> g_nextMeshId{0};
}

Mesh::Mesh() : m_id(++g_nextMeshId) {}
Mesh::Mesh(std::string name) : m_name(std::move(name)), m_id(++g_nextMeshId) {}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_colors.clear();
    m_triangles.clear();
    m_boundsMin = m_boundsMax = glm::vec3(0);
    ++m_version;
}

// Stored triangles are not checked again here, so follow a change of vertex count with
// SetTriangles.
void Mesh::SetVertices(std::vector<glm::vec3> v) {
    m_vertices = std::move(v);
    RecalculateBounds();
    ++m_version;
}
void Mesh::SetNormals(std::vector<glm::vec3> n) {
    m_normals = std::move(n);
    ++m_version;
}
void Mesh::SetUV(std::vector<glm::vec2> uv) {
    m_uv = std::move(uv);
    ++m_version;
}
void Mesh::SetColors(std::vector<glm::vec4> c) {
    m_colors = std::move(c);
    ++m_version;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
    const auto n = static_cast<std::uint32_t>(m_vertices.size());
    if (t.size() % 3 != 0) {
        log::Error("mesh '{}': {} indices is not a whole number of triangles; extra dropped",
                   m_name, t.size());
        t.resize(t.size() - t.size() % 3);
    }
    bool bad = false;
    std::vector<std::uint32_t> ok;
    ok.reserve(t.size());
    for (size_t i = 0; i < t.size(); i += 3) {
        // With 4 vertices, the indices 0, 1, 2, 2, 3, 4 keep the first triangle and lose the
        // second, as 4 is past the last index 3. The flag gives one log line per call however many
        // are dropped.
        if (t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) {
            bad = true;
            continue;
        }
        ok.insert(ok.end(), {t[i], t[i + 1], t[i + 2]});
    }
    if (bad) log::Error("mesh '{}': triangles index past {} vertices; dropped", m_name, n);
    m_triangles = std::move(ok);
    ++m_version;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(m_vertices.size(), glm::vec3(0));
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const auto a = m_triangles[i], b = m_triangles[i + 1], c = m_triangles[i + 2];
        // Left-handed, clockwise front faces seen from outside.
        glm::vec3 f = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        // f is not normalised: its length is twice the triangle's area, so large faces weigh more
        // in a shared vertex's normal.
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        const float l = glm::length(v);
        // Vertices with no triangle, or whose faces cancel out, point up instead of dividing by
        // zero.
        v = l > 1e-12f ? v / l : glm::vec3(0, 1, 0);
    }
    m_normals = std::move(n);
    ++m_version;
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_boundsMin = m_boundsMax = glm::vec3(0);
        return;
    }
    m_boundsMin = m_boundsMax = m_vertices[0];
    for (const auto& v : m_vertices) {
        m_boundsMin = glm::min(m_boundsMin, v);
        m_boundsMax = glm::max(m_boundsMax, v);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& m, const glm::vec4& color) {
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1, 1, 0) into (0.5, 1, 0) before normalising. It needs an invertible matrix, so no axis may
    // be scaled to zero.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Missing attributes are padded up to the old vertex count first. Otherwise the first colour
    // appended to a 4-vertex mesh without colours would land on vertex 0 instead of 4.
    if (m_colors.size() < m_vertices.size()) m_colors.resize(m_vertices.size(), glm::vec4(1));
    if (m_normals.size() < m_vertices.size())
        m_normals.resize(m_vertices.size(), glm::vec3(0, 1, 0));
    if (m_uv.size() < m_vertices.size()) m_uv.resize(m_vertices.size(), glm::vec2(0));
    for (size_t i = 0; i < other.m_vertices.size(); ++i) {
        m_vertices.push_back(glm::vec3(m * glm::vec4(other.m_vertices[i], 1)));
        const glm::vec3 n = i < other.m_normals.size() ? other.m_normals[i] : glm::vec3(0, 1, 0);
        m_normals.push_back(glm::normalize(nm * n));
        m_uv.push_back(i < other.m_uv.size() ? other.m_uv[i] : glm::vec2(0));
        m_colors.push_back(color * (i < other.m_colors.size() ? other.m_colors[i] : glm::vec4(1)));
    }
    for (auto t : other.m_triangles) m_triangles.push_back(base + t);
    // Grown from the appended vertices only: merging thousands of pieces stays linear.
    if (base == 0 && !m_vertices.empty()) m_boundsMin = m_boundsMax = m_vertices[0];
    for (size_t i = base; i < m_vertices.size(); ++i) {
        m_boundsMin = glm::min(m_boundsMin, m_vertices[i]);
        m_boundsMax = glm::max(m_boundsMax, m_vertices[i]);
    }
    ++m_version;
}

namespace meshes {
namespace {
constexpr float kTau = glm::two_pi<float>();

struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;
    std::uint32_t Add(glm::vec3 p, glm::vec3 nn, glm::vec2 u = glm::vec2(0)) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Front faces wind clockwise seen from the side the normal points to
    // (left-handed convention); the renderer culls the others. Quad corners
    // are given counter-clockwise seen from outside and wound reversed here.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { t.insert(t.end(), {a, b, c}); }
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 nn) {
        const auto i0 = Add(a, nn, {0, 0}), i1 = Add(b, nn, {0, 1}), i2 = Add(c, nn, {1, 1}),
                   i3 = Add(d, nn, {1, 0});
        Tri(i0, i2, i1);
        Tri(i0, i3, i2);
    }
    MeshPtr Finish(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        // Vertices go in before triangles because SetTriangles drops indices past the current
        // count. The arrays are moved out, so a Builder is good for one mesh.
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

// Surface of revolution around Y from a profile of (radius, y) points, bottom
// to top, with smooth normals on shared vertices (one ring per profile point).
MeshPtr LatheImpl(std::string name, const std::vector<glm::vec2>& profile, int segments) {
    Builder b;
    segments = std::max(segments, 3);
    auto ring = [&](float r, float y, float a) {
        return glm::vec3(r * std::sin(a), y, r * std::cos(a));
    };
    // Profile normal at point k: the average of its neighbouring edges' outward normals.
    auto normalAt = [&](size_t k) {
        glm::vec2 acc(0);
        if (k > 0) {
            // An edge (x, y) turns into the normal (y, -x): straight up, (0, 1), gives (1, 0),
            // away from the axis. Zero-length edges are skipped because they have no direction to
            // normalise; a capsule of height twice its radius has one at its equator.
            const glm::vec2 e = profile[k] - profile[k - 1];
            if (glm::length(e) > 1e-6f) acc += glm::normalize(glm::vec2(e.y, -e.x));
        }
        if (k + 1 < profile.size()) {
            const glm::vec2 e = profile[k + 1] - profile[k];
            if (glm::length(e) > 1e-6f) acc += glm::normalize(glm::vec2(e.y, -e.x));
        }
        return glm::length(acc) > 1e-6f ? glm::normalize(acc) : glm::vec2(1, 0);
    };
    // With 20 segments there are 21 columns, so u reaches 1 at the seam rather than running back
    // to 0 across the last strip.
    const auto cols = static_cast<std::uint32_t>(segments + 1);  // the seam is duplicated for UVs
    for (size_t k = 0; k < profile.size(); ++k) {
        const glm::vec2 p = profile[k], q = normalAt(k);
        for (std::uint32_t s = 0; s < cols; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = kTau * u;
            b.Add(ring(p.x, p.y, a),
                  glm::normalize(glm::vec3(q.x * std::sin(a), q.y, q.x * std::cos(a))), {u, p.y});
        }
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        // With 21 columns, k = 1 and s = 0 give r0 = 21 and r1 = 42, hence the triangles 21, 43,
        // 42 and 21, 22, 43. Where one ring has radius 0, one of the two has no area.
        const auto r0 = static_cast<std::uint32_t>(k) * cols, r1 = r0 + cols;
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            b.Tri(r0 + s, r1 + s + 1, r1 + s);
            b.Tri(r0 + s, r0 + s + 1, r1 + s + 1);
        }
    }
    // Caps where the profile ends away from the axis.
    auto cap = [&](glm::vec2 p, bool top) {
        if (p.x <= 1e-5f) return;
        const glm::vec3 nn(0, top ? 1.0f : -1.0f, 0);
        const auto c = b.Add({0, p.y, 0}, nn, {0.5f, 0.5f});
        // The rim gets fresh vertices with the flat cap normal, which keeps the edge to the side
        // sharp. There is no duplicated seam here, so the modulo below joins the last vertex to
        // the first.
        const auto first = static_cast<std::uint32_t>(b.v.size());
        for (int s = 0; s < segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            b.Add(ring(p.x, p.y, a), nn);
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t i0 = first + s,
                                i1 = first + (s + 1) % static_cast<std::uint32_t>(segments);
            if (top)
                b.Tri(c, i0, i1);
            else
                b.Tri(c, i1, i0);
        }
    };
    cap(profile.front(), false);
    cap(profile.back(), true);
    return b.Finish(std::move(name));
}
}  // namespace

MeshPtr Lathe(std::string name, const std::vector<glm::vec2>& profile, int segments) {
    if (profile.size() < 2) {
        log::Error("mesh '{}': a lathe needs at least two profile points", name);
        // Callers get an empty mesh rather than null, so the result can be dereferenced like any
        // other.
        return std::make_shared<Mesh>(std::move(name));
    }
    return LatheImpl(std::move(name), profile, segments);
}

MeshPtr Box(glm::vec3 size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    // Each face: corners in clockwise order seen from outside.
    b.Quad({-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z},
           {0, 0, 1});  // +Z
    b.Quad({h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
           {0, 0, -1});  // -Z
    b.Quad({h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
           {1, 0, 0});  // +X
    b.Quad({-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
           {-1, 0, 0});  // -X
    b.Quad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z},
           {0, 1, 0});  // +Y
    b.Quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z},
           {0, -1, 0});  // -Y
    return b.Finish("box");
}

MeshPtr Capsule(float radius, float height, int segments, int rings) {
    radius = std::max(radius, 1e-3f);
    // The height is the full length including both round ends; anything shorter than two radii
    // becomes a sphere. For radius 0.1 and height 0.32, half is 0.06, the distance from the middle
    // to each cap's centre.
    height = std::max(height, 2 * radius);
    rings = std::max(rings, 2);
    const float half = height * 0.5f - radius;
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = -glm::half_pi<float>() +
                        glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    // The cosine of a quarter turn is not exactly 0 in float, so the poles are put on the axis by
    // hand.
    profile.front().x = 0;
    profile.back().x = 0;
    return LatheImpl("capsule", profile, segments);
}

MeshPtr Cylinder(float radius, float height, int segments) {
    return Cone(radius, radius, height, segments);
}

MeshPtr Cone(float bottomRadius, float topRadius, float height, int segments) {
    const float h = height * 0.5f;
    // A zero radius at either end makes a point there and gets no cap.
    return LatheImpl("cylinder", {{bottomRadius, -h}, {topRadius, h}}, segments);
}

MeshPtr Sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 3);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the bottom pole to the top: 12 rings make 13 profile points, 15 degrees apart.
        const float a = -glm::half_pi<float>() +
                        glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    profile.front().x = 0;
    profile.back().x = 0;
    return LatheImpl("sphere", profile, segments);
}

MeshPtr Plane(glm::vec2 size) {
    Builder b;
    const glm::vec2 h = size * 0.5f;
    b.Quad({-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}, {0, 1, 0});
    return b.Finish("plane");
}

MeshPtr Quad(glm::vec2 size) {
    Builder b;
    const glm::vec2 h = size * 0.5f;
    // Faces -Z, towards an unrotated camera looking along +Z.
    b.Quad({h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {-h.x, -h.y, 0}, {0, 0, -1});
    return b.Finish("quad");
}

MeshPtr Fan(float radius, float spanDeg, int rays, float fromDeg) {
    rays = std::max(rays, 2);
    std::vector<glm::vec3> pts;
    for (int i = 0; i < rays; ++i) {
        // Dividing by rays - 1 puts a ray on both ends of the span: 90 degrees with 4 rays gives
        // 0, 30, 60 and 90. The minimum of 2 avoids a division by zero.
        const float a =
            glm::radians(fromDeg + spanDeg * static_cast<float>(i) / static_cast<float>(rays - 1));
        pts.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
    }
    auto m = std::make_shared<Mesh>("fan");
    FillFan(*m, pts);
    return m;
}

void FillFan(Mesh& mesh, const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> uv;
    v.reserve(points.size() + 1);
    v.push_back(glm::vec3(0));
    for (const auto& p : points) v.push_back(p);
    for (const auto& p : v) uv.push_back({p.x, p.z});
    std::vector<std::uint32_t> t;
    // Vertex 0 is the centre at the mesh origin, so 4 points make the triangles 0 1 2, 0 2 3 and 0
    // 3 4. Fewer than two points give none.
    for (std::uint32_t k = 0; k + 2 < v.size(); ++k) t.insert(t.end(), {0u, k + 1, k + 2});
    mesh.Clear();
    // Has to be sized from v before the move below empties it.
    std::vector<glm::vec3> n(v.size(), glm::vec3(0, 1, 0));
    mesh.SetVertices(std::move(v));
    mesh.SetNormals(std::move(n));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(t));
}
}  // namespace meshes

}  // namespace engine
