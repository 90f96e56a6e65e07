#pragma once
// Geometry built at run time. The renderer uploads a mesh on first use and
// again whenever its version changes; the data stays on the CPU so headless
// code can build and inspect it.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    /// Process-unique id; the renderer keys its GPU buffers on it.
    std::uint64_t id() const { return m_id; }
    /// Bumped by every change; the renderer re-uploads when it differs.
    std::uint64_t version() const { return m_version; }

    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    const std::vector<glm::vec3>& normals() const { return m_normals; }
    const std::vector<glm::vec2>& uv() const { return m_uv; }
    /// Per-vertex colours multiply the material colour; empty means white.
    const std::vector<glm::vec4>& colors() const { return m_colors; }
    const std::vector<std::uint32_t>& triangles() const { return m_triangles; }

    void Clear();
    void SetVertices(std::vector<glm::vec3> v);
    void SetNormals(std::vector<glm::vec3> n);
    void SetUV(std::vector<glm::vec2> uv);
    void SetColors(std::vector<glm::vec4> c);
    /// Indices out of range are dropped with a logged error (a bad mesh must not crash the GPU
    /// path).
    void SetTriangles(std::vector<std::uint32_t> t);
    /// Flat normals per triangle are the house look; this fills smooth ones from the faces.
    void RecalculateNormals();
    void RecalculateBounds();

    glm::vec3 boundsMin() const { return m_boundsMin; }
    glm::vec3 boundsMax() const { return m_boundsMax; }
    size_t triangleCount() const { return m_triangles.size() / 3; }

    /// Appends another mesh transformed by `m`, tinted by `color` (fills colours as needed).
    void Append(const Mesh& other, const glm::mat4& m, const glm::vec4& color = glm::vec4(1));

private:
    std::string m_name;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    std::vector<glm::vec3> m_vertices;
    std::vector<glm::vec3> m_normals;
    std::vector<glm::vec2> m_uv;
    std::vector<glm::vec4> m_colors;
    std::vector<std::uint32_t> m_triangles;
    glm::vec3 m_boundsMin{0};
    glm::vec3 m_boundsMax{0};
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Generated primitives. Flat-shaded ones duplicate vertices per face.
namespace meshes {
/// Axis-aligned box centred on the origin.
MeshPtr Box(glm::vec3 size = glm::vec3(1));
/// Capsule along Y, centred, total height `height` (at least 2 × radius).
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 6);
/// Cylinder along Y, centred.
MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
/// Cone (or frustum with topRadius > 0) along Y, centred.
MeshPtr Cone(float bottomRadius, float topRadius, float height, int segments = 16);
MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
/// XZ plane facing +Y, centred, `size` along X and Z.
MeshPtr Plane(glm::vec2 size = glm::vec2(1));
/// XY quad facing -Z (towards a camera looking along +Z), centred; for sprites and 2D boards.
MeshPtr Quad(glm::vec2 size = glm::vec2(1));
/// Flat fan in XZ around the origin: `rays` points from angle `fromDeg` spanning `spanDeg` (yaw,
/// degrees).
MeshPtr Fan(float radius, float spanDeg = 360.0f, int rays = 64, float fromDeg = 0.0f);
/// Surface of revolution around Y from (radius, y) profile points, bottom to top; ends off the axis
/// are capped.
MeshPtr Lathe(std::string name, const std::vector<glm::vec2>& profile, int segments = 16);
/// Fills `mesh` as a fan from the origin through `points` (XZ, local space); UVs are local (x, z).
void FillFan(Mesh& mesh, const std::vector<glm::vec3>& points);
}  // namespace meshes

}  // namespace engine
