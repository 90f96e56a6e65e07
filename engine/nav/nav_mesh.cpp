/*
 * Bakes level geometry into a single-tile Detour navigation mesh, stores it on disk and answers
 * path and position queries on it. Build runs the Recast steps from triangles to polygons, Load
 * reads an earlier bake, and both end in Init, which checks the tile data and links obstacle
 * volumes to their polygons. SetBlocked later closes and opens those polygons by changing their
 * flags, without a new bake. Queries share one Detour query object and a cache of nearest
 * polygons, which each flag change empties while also giving the mesh a new version number.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <system_error>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr unsigned short kFlagWalk = 1;
// Set in addition to kFlagWalk. The path filter excludes it, so a blocked polygon is passed over
// although it keeps its walk flag.
constexpr unsigned short kFlagBlocked = 2;
// A corridor longer than this is cut off before the goal polygon, which CalculatePath then reports
// as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr std::uint32_t kFileMagic = 0x4E415642;  // "NAVB"
// Checked on load and also mixed into the fingerprint, so changing it makes earlier bakes be
// refused and rebuilt.
constexpr std::uint32_t kFileVersion = 1;
constexpr float kPi = 3.14159265358979f;

// Obstacle volume i is marked with its own area id so its polygons stay separate.
unsigned char ObstacleArea(size_t i) { return static_cast<unsigned char>(1 + i % 62); }

// Xors in one byte and multiplies, for each byte in turn. Passing an earlier result as h chains
// several buffers into one hash.
std::uint64_t Fnv(const void* data, size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Corner order matters to the callers: index bit 1 is +x, bit 2 is +z and bit 4 is +y, so 0 to 3
// are the bottom face and 4 to 7 the top. With a yaw of 90 degrees a local offset of (1, 0, 0)
// lands at (0, 0, -1).
void BoxCorners(const NavBox& b, glm::vec3 out[8]) {
    const float a = b.yawDegrees * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    int k = 0;
    for (int iy = -1; iy <= 1; iy += 2)
        for (int iz = -1; iz <= 1; iz += 2)
            for (int ix = -1; ix <= 1; ix += 2) {
                const glm::vec3 l(ix * b.halfExtents.x, iy * b.halfExtents.y, iz * b.halfExtents.z);
                // Yaw about +Y as the transforms use it (x' = x cos + z sin, z' = -x sin + z cos).
                out[k++] = b.center + glm::vec3(l.x * c + l.z * s, l.y, -l.x * s + l.z * c);
            }
}

// Input for Recast: three floats per vertex, three indices per triangle and one area per triangle.
// The areas only say what may be walkable; the slope test in Build has the last word.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // RC_WALKABLE_AREA candidates or RC_NULL_AREA

    // Appends without looking for duplicates and answers the new vertex's index.
    int Vertex(const glm::vec3& v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return int(verts.size() / 3 - 1);
    }
    // Adds a triangle whose normal points away from `inside` (or up when walkable).
    void Triangle(int a, int b, int c, bool walkable, const glm::vec3* inside) {
        const glm::vec3 va(verts[3 * a], verts[3 * a + 1], verts[3 * a + 2]);
        const glm::vec3 vb(verts[3 * b], verts[3 * b + 1], verts[3 * b + 2]);
        const glm::vec3 vc(verts[3 * c], verts[3 * c + 1], verts[3 * c + 2]);
        const glm::vec3 n = glm::cross(vb - va, vc - va);
        // Recast reads walkability from the normal's upward part, so winding has to be right. For
        // (0,0,0), (1,0,0), (0,0,1) the normal is (0,-1,0); swapping b and c turns it up. Loose
        // triangles have no inside point, so they are all turned upwards and their source winding
        // does not matter.
        const bool flip = inside ? glm::dot(n, (va + vb + vc) / 3.0f - *inside) < 0 : n.y < 0;
        if (flip) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
        areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
    // All six faces carry the same mark. For a floor box the slope test later drops the upright
    // sides and the downward bottom, which leaves the top.
    void Box(const NavBox& box, bool walkable) {
        glm::vec3 p[8];
        BoxCorners(box, p);
        int v[8];
        for (int i = 0; i < 8; ++i) v[i] = Vertex(p[i]);
        // Corner index bits: x = 1, z = 2, y = 4.
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : kFaces) {
            Triangle(v[f[0]], v[f[1]], v[f[2]], walkable, &box.center);
            Triangle(v[f[0]], v[f[2]], v[f[3]], walkable, &box.center);
        }
    }
};

// Turns the point by the negative yaw into the box's own frame, undoing the rotation in
// BoxCorners, and then compares each axis. The pad widens the box on all sides.
bool InsideBox(const NavBox& b, const glm::vec3& p, float pad) {
    const float a = -b.yawDegrees * kPi / 180.0f;
    const glm::vec3 d = p - b.center;
    const float c = std::cos(a), s = std::sin(a);
    const glm::vec3 l(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
    return std::fabs(l.x) <= b.halfExtents.x + pad && std::fabs(l.y) <= b.halfExtents.y + pad &&
           std::fabs(l.z) <= b.halfExtents.z + pad;
}

// Matches a volume to one given at build time despite small rounding differences. Yaw is compared
// modulo 180 because a box turned half way round fills the same space: 350 and 170 degrees count
// as equal.
bool SameBox(const NavBox& a, const NavBox& b) {
    return glm::length(a.center - b.center) < 0.05f &&
           glm::length(a.halfExtents - b.halfExtents) < 0.05f &&
           std::fabs(std::remainder(a.yawDegrees - b.yawDegrees, 180.0f)) < 1.0f;
}

// One counter for the whole process, so two meshes, or two states of one mesh, do not share a
// number.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

namespace nav_detail {
// Everything behind a NavMesh. The Detour mesh points into blob, so blob must not be resized or
// replaced while nav is in use.
struct MeshData {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<unsigned char> blob;  // the serialised tile, kept for saving
    std::uint64_t fingerprint = 0;
    // Copies of the source's obstacles; volumePolys holds the polygon indices for the volume at
    // the same position.
    std::vector<NavBox> volumes;
    std::vector<std::vector<std::uint32_t>> volumePolys;
    std::vector<std::uint16_t> blockCount;  // per polygon
    // Half sizes of the box searched around a path's endpoints; Init replaces them with values
    // that suit the agent.
    glm::vec3 extents{2.0f, 3.0f, 2.0f};

    // Bots ask for the nearest polygon of the same points frame after frame (a destination, a
    // bot standing at a station); the answer depends only on the point, the box and the
    // polygons' flags, so it is kept until a flag changes.
    struct NearestKey {
        // Comparing bits keeps equality and hash in step: 0.0 and -0.0 merely take two entries,
        // and a NaN still finds its own.
        std::array<std::uint32_t, 6> bits{};  // the point and the box, bit for bit
        bool operator==(const NearestKey&) const = default;
    };
    struct NearestHash {
        size_t operator()(const NearestKey& k) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // A ref of 0 means no polygon was found; that answer is cached as well.
    struct Nearest {
        dtStatus status = 0;
        dtPolyRef ref = 0;
        std::array<float, 3> point{};
    };
    static constexpr size_t kMaxNearest = 8192;
    std::unordered_map<NearestKey, Nearest, NearestHash> nearest;

    // Writes point only when a polygon was found, so callers must test ref before using it. The
    // cache changes even when the call comes from a const NavMesh method, and there is no lock, so
    // queries on one mesh must not overlap.
    dtStatus FindNearest(const float* p, const float* ext, dtPolyRef* ref, float* point) {
        NearestKey key;
        std::memcpy(key.bits.data(), p, 3 * sizeof(float));
        std::memcpy(key.bits.data() + 3, ext, 3 * sizeof(float));
        auto it = nearest.find(key);
        if (it == nearest.end()) {
            // Bounds the memory by dropping everything at once; the entries are simply computed
            // again on demand.
            if (nearest.size() >= kMaxNearest) nearest.clear();
            Nearest n;
            n.status = query->findNearestPoly(p, ext, &filter, &n.ref, n.point.data());
            it = nearest.emplace(key, n).first;
        }
        *ref = it->second.ref;
        if (it->second.ref) std::memcpy(point, it->second.point.data(), 3 * sizeof(float));
        return it->second.status;
    }

    // Runs before the members are destroyed, so the Detour objects go while blob still exists.
    // After a failed Init either pointer may be null, which Detour's free functions accept.
    ~MeshData() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};
}  // namespace nav_detail

void NavMeshSource::AddTriangles(const std::vector<glm::vec3>& verts,
                                 const std::vector<std::uint32_t>& tris) {
    // The given indices count from the start of their own list, so they are shifted past the
    // vertices already here: with four stored, index 0 becomes 4.
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    for (std::uint32_t i : tris) indices.push_back(base + i);
}

NavMesh::NavMesh() : m_data(std::make_unique<nav_detail::MeshData>()) {}
NavMesh::~NavMesh() = default;

// Hashes raw memory, so NavMeshSettings and NavBox must stay plain values without padding or
// pointers; otherwise equal inputs could hash differently. The order of vertices and boxes counts
// too.
std::uint64_t NavMesh::Fingerprint(const NavMeshSource& s, const NavMeshSettings& settings) {
    std::uint64_t h = Fnv(&settings, sizeof(settings));
    h = Fnv(s.vertices.data(), s.vertices.size() * sizeof(glm::vec3), h);
    h = Fnv(s.indices.data(), s.indices.size() * sizeof(std::uint32_t), h);
    for (const auto* list : {&s.floorBoxes, &s.wallBoxes, &s.obstacles}) {
        // The length goes in before the boxes so that moving a box from one list to the next
        // changes the hash.
        const std::uint64_t n = list->size();
        h = Fnv(&n, sizeof(n), h);
        h = Fnv(list->data(), list->size() * sizeof(NavBox), h);
    }
    return h ^ kFileVersion;
}

// Runs the whole bake in one call. Triangles and boxes are rasterised into a voxel field, which is
// filtered, shrunk by the agent's radius, split into regions and traced into polygons for Detour.
// Each failing step returns an Error and no mesh.
Result<std::shared_ptr<NavMesh>> NavMesh::Build(const NavMeshSource& source,
                                                const NavMeshSettings& st) {
    Geometry g;
    // Leaves out an incomplete last triangle: 10 indices are read as 9.
    const size_t whole = source.indices.size() - source.indices.size() % 3;
    for (size_t i = 0; i < whole; i += 3) {
        const std::uint32_t a = source.indices[i], b = source.indices[i + 1],
                            c = source.indices[i + 2];
        if (a >= source.vertices.size() || b >= source.vertices.size() ||
            c >= source.vertices.size()) {
            log::Error("navmesh source: triangle {} indexes past the {} vertices; skipped", i / 3,
                       source.vertices.size());
            continue;
        }
        // The three Vertex calls may run in any order, but each answers the index of its own
        // vertex, so the triangle is the same.
        g.Triangle(g.Vertex(source.vertices[a]), g.Vertex(source.vertices[b]),
                   g.Vertex(source.vertices[c]), true, nullptr);
    }
    // The source's obstacles are not rasterised here. They are marked as areas further down, so
    // the floor beneath them gets polygons that can be closed and opened.
    for (const NavBox& b : source.floorBoxes) g.Box(b, true);
    for (const NavBox& b : source.wallBoxes) g.Box(b, false);
    if (g.tris.empty()) return Error{"navmesh source has no geometry"};
    // A NaN or infinity would spoil the bounds and with them the grid size.
    for (float f : g.verts)
        if (!std::isfinite(f)) return Error{"navmesh source has a non-finite coordinate"};

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. A radius of 0.4 with
    // cells of 0.3 takes 2 cells, and a climb of 0.5 with a cell height of 0.2 allows 2 steps, or
    // 0.4.
    cfg.walkableHeight = int(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(st.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = st.edgeMaxError;
    // Recast wants region sizes as a count of cells, so the side length is squared: 8 becomes 64.
    cfg.minRegionArea = int(st.regionMinSize * st.regionMinSize);
    cfg.mergeRegionArea = int(st.regionMergeSize * st.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Values below 0.9 switch the extra height samples off.
    cfg.detailSampleDist = st.detailSampleDistance < 0.9f ? 0 : cfg.cs * st.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * st.detailSampleMaxError;
    const int nverts = int(g.verts.size() / 3);
    const int ntris = int(g.tris.size() / 3);
    rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied in 64 bits because the product of two large ints could overflow. A grid of 4000 x
    // 4000 is just accepted.
    if (cfg.width <= 0 || cfg.height <= 0 || std::int64_t(cfg.width) * cfg.height > 16'000'000)
        return Error{"navmesh grid of " + std::to_string(cfg.width) + " x " +
                     std::to_string(cfg.height) + " cells is empty or too large"};

    // Walkable candidates keep their area only where flat enough.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                            ntris, areas.data());
    // Steep triangles are already null; this also clears flat ones that came from wall boxes, so
    // their tops do not become floor.
    for (int i = 0; i < ntris; ++i)
        if (g.areas[size_t(i)] == RC_NULL_AREA) areas[size_t(i)] = RC_NULL_AREA;

    // Owns the intermediate results, so each early return below frees what exists so far; the
    // pointers not yet filled are null.
    struct Cleanup {
        rcHeightfield* hf = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Cleanup() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } m;
    m.hf = rcAllocHeightfield();
    if (!m.hf || !rcCreateHeightfield(&ctx, *m.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                      cfg.cs, cfg.ch))
        return Error{"navmesh: heightfield allocation failed"};
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), areas.data(), ntris,
                              *m.hf, cfg.walkableClimb))
        return Error{"navmesh: rasterisation failed"};
    // The order counts. The first filter makes low steps walkable again, and the next two remove
    // spans beside a drop and spans with too little headroom. Run later, the first could bring
    // back spans the others had refused.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
    m.chf = rcAllocCompactHeightfield();
    if (!m.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf))
        return Error{"navmesh: compact heightfield failed"};
    // Pulls the walkable area back from walls by the agent's radius, so that queries can treat the
    // agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf))
        return Error{"navmesh: erosion failed"};
    // Marked after the erosion, so an obstacle's footprint is not widened by the agent's radius.
    // The separate area id makes region borders follow the footprint, which lets it be blocked
    // without closing the floor around it. Where two obstacles overlap, the later one's id stays.
    for (size_t i = 0; i < source.obstacles.size(); ++i) {
        glm::vec3 p[8];
        BoxCorners(source.obstacles[i], p);
        // Footprint (bottom face) as a convex polygon, counter-clockwise order.
        float poly[12] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z,
                          p[3].x, p[3].y, p[3].z, p[2].x, p[2].y, p[2].z};
        const NavBox& b = source.obstacles[i];
        // The height band starts one climb below the box, so floor lying slightly under its base
        // is still marked. Cells that are not walkable keep their null area.
        rcMarkConvexPolyArea(&ctx, poly, 4, b.center.y - b.halfExtents.y - st.agentMaxClimb,
                             b.center.y + b.halfExtents.y, ObstacleArea(i), *m.chf);
    }
    // The regions are grown from the distance field, so it has to be built first. The border size
    // is 0 because there is only one tile.
    if (!rcBuildDistanceField(&ctx, *m.chf) ||
        !rcBuildRegions(&ctx, *m.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Error{"navmesh: region building failed"};
    m.cset = rcAllocContourSet();
    if (!m.cset ||
        !rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset))
        return Error{"navmesh: contour building failed"};
    m.pmesh = rcAllocPolyMesh();
    if (!m.pmesh || !rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh))
        return Error{"navmesh: polygon building failed"};
    // The detail mesh adds height samples to the flat polygons; MoveAlongSurface reads its heights
    // from them.
    m.dmesh = rcAllocPolyMeshDetail();
    if (!m.dmesh || !rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *m.dmesh))
        return Error{"navmesh: detail mesh failed"};
    if (m.pmesh->npolys == 0)
        return Error{"navmesh: no walkable area (floors missing or too small for the agent)"};
    // Detour's polygons hold 16-bit vertex indices, so one tile cannot take more.
    if (m.pmesh->nverts >= 0xffff) return Error{"navmesh: too many vertices for one tile"};
    // A polygon without flags is refused by the query filters. Obstacle polygons get the walk flag
    // too, so a volume is open until SetBlocked closes it.
    for (int i = 0; i < m.pmesh->npolys; ++i)
        m.pmesh->flags[i] = m.pmesh->areas[i] != RC_NULL_AREA ? kFlagWalk : 0;

    dtNavMeshCreateParams params{};
    params.verts = m.pmesh->verts;
    params.vertCount = m.pmesh->nverts;
    params.polys = m.pmesh->polys;
    params.polyAreas = m.pmesh->areas;
    params.polyFlags = m.pmesh->flags;
    params.polyCount = m.pmesh->npolys;
    params.nvp = m.pmesh->nvp;
    params.detailMeshes = m.dmesh->meshes;
    params.detailVerts = m.dmesh->verts;
    params.detailVertsCount = m.dmesh->nverts;
    params.detailTris = m.dmesh->tris;
    params.detailTriCount = m.dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentMaxClimb;
    rcVcopy(params.bmin, m.pmesh->bmin);
    rcVcopy(params.bmax, m.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return Error{"navmesh: Detour data creation failed"};
    // The buffer belongs to Detour's allocator and must go back through dtFree, so the mesh keeps
    // a copy of its own.
    std::vector<unsigned char> blob(data, data + size);
    dtFree(data);

    std::shared_ptr<NavMesh> mesh(new NavMesh());
    // Set before Init, which reads the agent's size from the settings.
    mesh->m_settings = st;
    auto ok = mesh->Init(std::move(blob), source);
    if (!ok) return Error{ok.error()};
    mesh->m_data->fingerprint = Fingerprint(source, st);
    return mesh;
}

// The last step for both a fresh bake and a loaded one. source must be the one the data was baked
// from, because obstacle polygons are matched to its volumes by area id and position.
Result<bool> NavMesh::Init(std::vector<unsigned char> blob, const NavMeshSource& source) {
    nav_detail::MeshData& d = *m_data;
    d.nearest.clear();
    m_version = NextVersion();
    d.blob = std::move(blob);
    // Detour trusts the counts in the header; check they fit the data first.
    if (d.blob.size() < sizeof(dtMeshHeader)) return Error{"navmesh data too short"};
    dtMeshHeader h;
    std::memcpy(&h, d.blob.data(), sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return Error{"navmesh data has a bad header"};
    // The upper limit also keeps the 64-bit sum below from overflowing.
    const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return Error{"navmesh data has bad counts"};
    // Detour pads each section of a tile to four bytes, so 13 counts as 16 and 16 stays 16.
    auto a4 = [](std::uint64_t x) { return (x + 3) & ~std::uint64_t(3); };
    const std::uint64_t need = a4(sizeof(dtMeshHeader)) +
                               a4(sizeof(float) * 3 * std::uint64_t(h.vertCount)) +
                               a4(sizeof(dtPoly) * std::uint64_t(h.polyCount)) +
                               a4(sizeof(dtLink) * std::uint64_t(h.maxLinkCount)) +
                               a4(sizeof(dtPolyDetail) * std::uint64_t(h.detailMeshCount)) +
                               a4(sizeof(float) * 3 * std::uint64_t(h.detailVertCount)) +
                               a4(4 * std::uint64_t(h.detailTriCount)) +
                               a4(sizeof(dtBVNode) * std::uint64_t(h.bvNodeCount)) +
                               a4(sizeof(dtOffMeshConnection) * std::uint64_t(h.offMeshConCount));
    if (need > d.blob.size()) return Error{"navmesh data is shorter than its header says"};
    d.nav = dtAllocNavMesh();
    d.query = dtAllocNavMeshQuery();
    if (!d.nav || !d.query) return Error{"navmesh: out of memory"};
    // Detour keeps pointers into the data; it is our copy and stays with the mesh.
    if (dtStatusFailed(d.nav->init(d.blob.data(), int(d.blob.size()), 0)))
        return Error{"navmesh: Detour rejected the tile data"};
    // A search may use up to 4096 nodes. When they run out Detour answers the way to the closest
    // polygon it reached, which CalculatePath reports as partial.
    if (dtStatusFailed(d.query->init(d.nav, 4096))) return Error{"navmesh: query init failed"};
    // A polygon passes when it has an included flag and no excluded one, so walk alone passes and
    // walk with blocked does not.
    d.filter.setIncludeFlags(kFlagWalk);
    d.filter.setExcludeFlags(kFlagBlocked);
    // An agent radius of 0.4 keeps the sideways minimum of 2, while 0.6 widens it to 2.4.
    d.extents = glm::vec3(std::max(2.0f, m_settings.agentRadius * 4),
                          std::max(3.0f, m_settings.agentHeight),
                          std::max(2.0f, m_settings.agentRadius * 4));

    // The cast picks the const overload of getTile, which is the public one. All polygons are in
    // tile 0.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(d.nav)->getTile(0);
    const int npolys = tile && tile->header ? tile->header->polyCount : 0;
    // All counts start at zero, so a loaded mesh begins with every volume open, whatever was
    // blocked when it was saved.
    d.blockCount.assign(size_t(npolys), 0);
    d.volumes = source.obstacles;
    d.volumePolys.assign(d.volumes.size(), {});
    for (int i = 0; i < npolys; ++i) {
        const dtPoly& p = tile->polys[i];
        // Plain floor belongs to no volume, and off-mesh links have no surface to test.
        if (p.getArea() == RC_WALKABLE_AREA || p.getType() != DT_POLYTYPE_GROUND) continue;
        glm::vec3 c(0);
        for (int k = 0; k < p.vertCount; ++k) c += glm::make_vec3(&tile->verts[p.verts[k] * 3]);
        c /= float(std::max<int>(1, p.vertCount));
        // Area ids repeat after 62 volumes, so volumes 0 and 62 both use id 1 and the position of
        // the polygon's middle tells them apart. The pad allows for floor below the box and for
        // simplified outlines. The first match takes the polygon.
        for (size_t v = 0; v < d.volumes.size(); ++v)
            if (p.getArea() == ObstacleArea(v) &&
                InsideBox(d.volumes[v], c, m_settings.agentMaxClimb + 0.5f)) {
                d.volumePolys[v].push_back(std::uint32_t(i));
                break;
            }
    }
    return true;
}

int NavMesh::polygonCount() const { return int(m_data->blockCount.size()); }

// Writes under a temporary name and renames at the end, so an interrupted write leaves an earlier
// bake in place. The current blocking is not stored.
Result<bool> NavMesh::Save(const std::filesystem::path& file) const {
    const nav_detail::MeshData& d = *m_data;
    const std::uint64_t size = d.blob.size();
    const std::uint64_t sum = Fnv(d.blob.data(), d.blob.size());
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        // The enclosing block closes the stream before the rename, since Windows may refuse to
        // rename an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return Error{"cannot write " + tmp.string()};
        // A 32-byte header, then the tile data: magic, version, fingerprint, size and checksum, in
        // the machine's own byte order. Load must read the same order and widths.
        out.write(reinterpret_cast<const char*>(&kFileMagic), 4);
        out.write(reinterpret_cast<const char*>(&kFileVersion), 4);
        out.write(reinterpret_cast<const char*>(&d.fingerprint), 8);
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(d.blob.data()), std::streamsize(d.blob.size()));
        if (!out) return Error{"cannot write " + tmp.string()};
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) return Error{"cannot replace " + file.string() + ": " + ec.message()};
    return true;
}

// Accepts a file only when it fits the present source and settings. The cheap header tests come
// first, then the size, the checksum and at last the tile checks in Init.
Result<std::shared_ptr<NavMesh>> NavMesh::Load(const std::filesystem::path& file,
                                               const NavMeshSource& source,
                                               const NavMeshSettings& settings) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"no navmesh bake at " + file.string()};
    std::uint32_t magic = 0, version = 0;
    std::uint64_t fingerprint = 0, size = 0, sum = 0;
    in.read(reinterpret_cast<char*>(&magic), 4);
    in.read(reinterpret_cast<char*>(&version), 4);
    in.read(reinterpret_cast<char*>(&fingerprint), 8);
    in.read(reinterpret_cast<char*>(&size), 8);
    in.read(reinterpret_cast<char*>(&sum), 8);
    // A failed read sticks in the stream, so one test covers all five reads.
    if (!in || magic != kFileMagic) return Error{file.string() + " is not a navmesh bake"};
    if (version != kFileVersion)
        return Error{file.string() + " has bake version " + std::to_string(version)};
    if (fingerprint != Fingerprint(source, settings))
        return Error{file.string() + " was baked from other geometry"};
    // Tested before the buffer is made, so a damaged size cannot ask for more than 256 MiB.
    if (size < sizeof(dtMeshHeader) || size > (256u << 20))
        return Error{file.string() + " has a bad data size"};
    std::vector<unsigned char> blob(size);
    in.read(reinterpret_cast<char*>(blob.data()), std::streamsize(size));
    // The data must end exactly where the file does; one byte more is refused like one byte less.
    if (!in || in.peek() != std::char_traits<char>::eof())
        return Error{file.string() + " is truncated or too long"};
    if (Fnv(blob.data(), blob.size()) != sum)
        return Error{file.string() + " is damaged (checksum)"};
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_settings = settings;
    auto ok = mesh->Init(std::move(blob), source);
    if (!ok) return Error{ok.error()};
    mesh->m_data->fingerprint = fingerprint;
    return mesh;
}

// Any reason for refusing the file leads to a rebuild, and a bake that cannot be written is only
// logged, because the mesh in memory is usable all the same. An error comes back only when the
// build itself fails.
Result<std::shared_ptr<NavMesh>> NavMesh::LoadOrBuild(const std::filesystem::path& file,
                                                      const NavMeshSource& source,
                                                      const NavMeshSettings& settings) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto loaded = Load(file, source, settings);
        if (loaded) return loaded;
        log::Warn("navmesh bake not used ({}); rebuilding", loaded.error());
    }
    auto built = Build(source, settings);
    if (!built) return built;
    if (auto saved = built.value()->Save(file); !saved)
        log::Error("navmesh bake not written: {}", saved.error());
    return built;
}

bool NavMesh::SamplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out) const {
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_data->FindNearest(&p.x, ext, &ref, nearest)) || !ref) return false;
    out = glm::make_vec3(nearest);
    // The search covers a cube, whose corners lie farther away than maxDistance. With a distance
    // of 1, a hit offset by (0.9, 0, 0.9) is about 1.27 away and is refused. out has been written
    // by then, so callers must go by the result.
    return glm::length(out - p) <= maxDistance;
}

// Snaps both ends to the mesh, finds a corridor of polygons and pulls it tight into corner points.
// Each early return answers the status that Clear left. The first corner is the snapped start,
// which may differ from from.
NavPathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                     NavMeshPath& out) const {
    out.Clear();
    nav_detail::MeshData& d = *m_data;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    d.FindNearest(&from.x, &d.extents.x, &startRef, start);
    d.FindNearest(&to.x, &d.extents.x, &endRef, end);
    if (!startRef || !endRef) return out.status;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus st =
        d.query->findPath(startRef, endRef, start, end, &d.filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return out.status;
    // When the goal's polygon is not the last one, the route stops at the nearest place Detour
    // could reach.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    // Moves the goal onto the last polygon reached, because the straight path has to end inside
    // the corridor.
    if (partial) d.query->closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    if (dtStatusFailed(d.query->findStraightPath(start, end, polys, npolys, corners, nullptr,
                                                 nullptr, &ncorners, kMaxCorners)) ||
        ncorners == 0)
        return out.status;
    out.corners.reserve(size_t(ncorners));
    for (int i = 0; i < ncorners; ++i) out.corners.push_back(glm::make_vec3(&corners[3 * i]));
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out.status;
}

// Slides from one point towards another and stops at the mesh's edges and at blocked polygons,
// without searching for a way round. It suits short steps. Off the mesh, or when Detour fails, the
// start comes back unchanged.
glm::vec3 NavMesh::MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const {
    nav_detail::MeshData& d = *m_data;
    dtPolyRef ref = 0;
    float start[3];
    d.FindNearest(&from.x, &d.extents.x, &ref, start);
    if (!ref) return from;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(d.query->moveAlongSurface(ref, start, &to.x, &d.filter, result, visited,
                                                 &nvisited, 16)) ||
        nvisited == 0)
        return from;
    float h = result[1];
    // Detour moves in the plane and does not put the result on the surface, so the height is read
    // from the last polygon visited. If that fails, the height from the move stays.
    if (dtStatusSucceed(d.query->getPolyHeight(visited[nvisited - 1], result, &h))) result[1] = h;
    return glm::make_vec3(result);
}

// A volume known since the build answers its stored polygons, so blocking it touches just its own
// footprint.
std::vector<std::uint32_t> NavMesh::PolysOf(const NavBox& volume) const {
    const nav_detail::MeshData& d = *m_data;
    for (size_t v = 0; v < d.volumes.size(); ++v)
        if (SameBox(d.volumes[v], volume)) return d.volumePolys[v];
    // Not known at build time: every polygon whose bounds overlap the volume.
    glm::vec3 corners[8];
    BoxCorners(volume, corners);
    glm::vec3 lo = corners[0], hi = corners[0];
    for (const glm::vec3& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const glm::vec3 center = (lo + hi) * 0.5f;
    // Taller by one climb each way so that floor just under the volume is found. A turned box is
    // searched by its upright bounds, which cover more ground than the box itself.
    const glm::vec3 half = (hi - lo) * 0.5f + glm::vec3(0, m_settings.agentMaxClimb, 0);
    // The default filter lets blocked polygons through; with the path filter a closed volume would
    // not find its polygons again when it opens.
    dtQueryFilter all;
    dtPolyRef refs[512];
    int n = 0;
    d.query->queryPolygons(&center.x, &half.x, &all, refs, &n, 512);
    std::vector<std::uint32_t> out;
    // Drops the tile part of the reference and leaves the index used by blockCount.
    for (int i = 0; i < n; ++i) out.push_back(d.nav->decodePolyIdPoly(refs[i]));
    return out;
}

// Brings one polygon's Detour flags in line with its block count. Cached nearest answers may now
// be wrong, so they go, and the new version number lets holders of older paths notice the change.
void NavMesh::ApplyFlags(std::uint32_t poly) {
    nav_detail::MeshData& d = *m_data;
    const dtPolyRef ref =
        d.nav->getPolyRefBase(static_cast<const dtNavMesh*>(d.nav)->getTile(0)) | poly;
    const unsigned short flags = d.blockCount[poly] ? (kFlagWalk | kFlagBlocked) : kFlagWalk;
    d.nav->setPolyFlags(ref, flags);
    d.nearest.clear();
    m_version = NextVersion();
}

// Blocking is counted, so overlapping volumes work together: if two cover polygon 7 its count is
// 2, and opening one leaves 1 and the polygon closed. Calls must come in pairs for each volume,
// since an extra unblock would take away another volume's count.
void NavMesh::SetBlocked(const NavBox& volume, bool blocked) {
    nav_detail::MeshData& d = *m_data;
    for (std::uint32_t p : PolysOf(volume)) {
        if (p >= d.blockCount.size()) continue;
        if (blocked) {
            ++d.blockCount[p];
        } else if (d.blockCount[p] > 0) {
            --d.blockCount[p];
        }
        ApplyFlags(p);
    }
}

// Asks Detour directly with a filter that accepts everything; the cached search skips blocked
// polygons and would answer an open neighbour. A point with no polygon near it counts as not
// blocked.
bool NavMesh::IsBlocked(const glm::vec3& p) const {
    const nav_detail::MeshData& d = *m_data;
    dtQueryFilter all;
    dtPolyRef ref = 0;
    float nearest[3];
    const float ext[3] = {0.5f, 2.0f, 0.5f};
    d.query->findNearestPoly(&p.x, ext, &all, &ref, nearest);
    if (!ref) return false;
    const std::uint32_t poly = d.nav->decodePolyIdPoly(ref);
    return poly < d.blockCount.size() && d.blockCount[poly] > 0;
}

}  // namespace engine
