#pragma once
// A navigation mesh built with Recast from plain geometry and queried with
// Detour. Floors are walkable where flat enough; walls and props block the
// floor around them (eroded by the agent radius). Obstacle volumes known at
// build time get polygons of their own, so switching one on (a locked door)
// removes exactly its area from new paths; volumes added later block the
// polygons they overlap.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/result.h"

namespace engine {

namespace nav_detail {
struct MeshData;
}

/// A box rotated about the vertical axis only.
struct NavBox {
    glm::vec3 center{0};
    glm::vec3 halfExtents{0.5f};
    float yawDegrees = 0;
};

/// What a navigation mesh is built from.
struct NavMeshSource {
    /// Walkable triangles (floors, ramps); faces steeper than the slope limit are not walked on.
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    /// Floor slabs: their flat tops are walkable.
    std::vector<NavBox> floorBoxes;
    /// Walls and props: never walkable, and the floor next to them is cut back.
    std::vector<NavBox> wallBoxes;
    /// Areas that can be switched off at run time (doors).
    std::vector<NavBox> obstacles;

    void AddFloor(const NavBox& b) { floorBoxes.push_back(b); }
    void AddWall(const NavBox& b) { wallBoxes.push_back(b); }
    /// Appends triangles (indices relative to `verts`).
    void AddTriangles(const std::vector<glm::vec3>& verts, const std::vector<std::uint32_t>& tris);
};

struct NavMeshSettings {
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
};

enum class NavPathStatus : std::uint8_t {
    Complete,  ///< reaches the target
    Partial,   ///< ends at the reachable point nearest to the target
    Invalid,   ///< no path (start or target off the mesh)
};

struct NavMeshPath {
    /// Corner points from the start (first) to the end (last).
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
    void Clear() {
        corners.clear();
        status = NavPathStatus::Invalid;
    }
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static Result<std::shared_ptr<NavMesh>> Build(const NavMeshSource& source,
                                                  const NavMeshSettings& settings = {});
    /// Loads a baked mesh; fails when the file is missing, damaged or baked from other input.
    static Result<std::shared_ptr<NavMesh>> Load(const std::filesystem::path& file,
                                                 const NavMeshSource& source,
                                                 const NavMeshSettings& settings = {});
    /// Loads the bake when it matches the source, otherwise builds and rewrites it.
    /// A damaged or stale file is logged and rebuilt; a failed write is logged.
    static Result<std::shared_ptr<NavMesh>> LoadOrBuild(const std::filesystem::path& file,
                                                        const NavMeshSource& source,
                                                        const NavMeshSettings& settings = {});
    /// Writes the bake atomically (temporary file, then rename).
    Result<bool> Save(const std::filesystem::path& file) const;
    /// Fingerprint of the input a bake must match.
    static std::uint64_t Fingerprint(const NavMeshSource& source, const NavMeshSettings& settings);

    const NavMeshSettings& settings() const { return m_settings; }
    int polygonCount() const;

    /// Nearest point on the mesh no farther than `maxDistance` from `p`.
    bool SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const;
    /// Path with its corners (the start point first). Answers the path's status.
    NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out) const;
    /// Moves from `from` toward `to` along the surface, stopping at edges. Answers the reached
    /// point.
    glm::vec3 MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const;

    /// Blocks (or unblocks) a volume for new paths. Volumes matching one of the
    /// build's obstacle boxes block exactly their own polygons; others block every
    /// polygon they overlap. Calls nest: a polygon is free when no volume blocks it.
    void SetBlocked(const NavBox& volume, bool blocked);
    bool IsBlocked(const glm::vec3& p) const;
    /// Changes whenever a path answer may change (a polygon blocked or freed); never the same
    /// for two meshes of one process, so a path kept with it can be trusted while it holds.
    std::uint64_t version() const { return m_version; }

private:
    NavMesh();
    Result<bool> Init(std::vector<unsigned char> data, const NavMeshSource& source);
    std::vector<std::uint32_t> PolysOf(const NavBox& volume) const;
    void ApplyFlags(std::uint32_t poly);

    NavMeshSettings m_settings;
    std::unique_ptr<nav_detail::MeshData> m_data;
    std::uint64_t m_version = 0;
};

}  // namespace engine
