/*
 * Turns a parsed map into scene objects and, alongside them, into the triangle soup for a
 * navigation mesh. Build makes the root, then floors, walls and ceilings, and last hands each map
 * object to the handler registered for its kind, which may call back into the builder for groups,
 * shapes and markers. Grid cells are first merged into rectangles; each rectangle becomes one box
 * through AddShape, which also decides on a collider and a navigation obstacle. The navigation
 * geometry and the object count grow as pieces are made, so both are complete only when Build
 * returns.
 */
#include "engine/map/map_scene.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace engine::map {

namespace {

// Convex cylinder around Y, centred, for colliders (Bullet's convex hull keeps an inside, so a
// trigger knows who stands in it).
void CylinderHull(glm::vec3 size, std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx) {
    constexpr int kSides = 16;
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    // Each step adds a bottom and then a top vertex, so side i owns indices 2i and 2i + 1; the
    // triangles below rely on that pairing.
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.28318531f * static_cast<float>(i) / kSides;
        v.push_back({rx * std::cos(a), -hy, rz * std::sin(a)});
        v.push_back({rx * std::cos(a), hy, rz * std::sin(a)});
    }
    for (std::uint32_t i = 0; i < kSides; ++i) {
        // The modulo closes the ring: for i = 15, a is 30 and b is 0.
        const std::uint32_t a = 2 * i, b = 2 * ((i + 1) % kSides);
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});
        // The caps are fans from vertex 0 below and vertex 1 above. Sides 0 and 15 already touch
        // those vertices and would give zero-area triangles, so each cap has 14.
        if (i > 0 && i + 1 < kSides) idx.insert(idx.end(), {0, b, a, 1, a + 1, b + 1});
    }
}

}  // namespace

// Corner i takes the positive x, y or z half where bit 1, 2 or 4 of i is set, so corner 6 is (-x,
// +y, +z). The face table depends on this numbering.
void NavGeometry::AddBox(glm::vec3 c, glm::vec3 s, float yaw, bool walkableTop) {
    const glm::quat q = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    const glm::vec3 h = s * 0.5f;
    const auto base = static_cast<unsigned>(vertices.size());
    for (int i = 0; i < 8; ++i)
        vertices.push_back(
            c + q * glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Faces wound counter-clockwise seen from outside (+Y up is walkable for Recast).
    static const unsigned kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                          {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f) {
        const unsigned* q4 = kFaces[f];
        indices.insert(indices.end(), {base + q4[0], base + q4[1], base + q4[2], base + q4[0],
                                       base + q4[2], base + q4[3]});
        // Face 0 uses corners 2, 6, 7 and 3, which all have the y bit set, so it is the top. The
        // flag goes in twice because each face makes two triangles.
        const unsigned char w = (f == 0 && walkableTop) ? 1 : 0;
        walkable.insert(walkable.end(), {w, w});
    }
}

// One upward-facing quad at height c.y, with no sides or underside; s.y is the extent along z.
void NavGeometry::AddFloor(glm::vec3 c, glm::vec2 s) {
    const auto base = static_cast<unsigned>(vertices.size());
    const float hx = s.x * 0.5f, hz = s.y * 0.5f;
    vertices.insert(vertices.end(), {c + glm::vec3(-hx, 0, -hz), c + glm::vec3(hx, 0, -hz),
                                     c + glm::vec3(hx, 0, hz), c + glm::vec3(-hx, 0, hz)});
    indices.insert(indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    walkable.insert(walkable.end(), {1, 1});
}

MapBuilder::MapBuilder(App& app, const MapFile& map, MapBuildOptions options)
    : m_app(app), m_map(map), m_options(std::move(options)) {}

// A second handler for the same kind replaces the first. Kinds must be registered before Build,
// which looks them up while it walks the objects.
void MapBuilder::RegisterKind(std::string kind, KindHandler handler) {
    m_kinds[std::move(kind)] = std::move(handler);
}

// Needs the root, which Build creates first, so this is usable from handlers but not before Build
// has started.
GameObject& MapBuilder::Group(std::string_view name) {
    if (GameObject* g = m_root->Find(name)) return *g;
    ++m_built;
    return m_app.CreateObject(std::string(name), m_root);
}

// A trigger wins over solid: asking for both gives a piece that reports and does not block. Only
// pieces that end up solid can become navigation obstacles, and a cylinder enters the navigation
// geometry as the box around it.
GameObject& MapBuilder::AddShape(GameObject& parent, std::string name, int layer, glm::vec3 center,
                                 float yaw, MapShape::Kind kind, glm::vec3 size, bool trigger,
                                 bool solid, glm::vec3 color, bool visible, bool navObstacle) {
    GameObject& o = m_app.CreateObject(std::move(name), &parent);
    o.SetLayer(layer);
    o.transform().SetPosition(center);
    o.transform().SetEulerAngles({0, yaw, 0});
    MapShape& s = o.AddComponent<MapShape>();
    s.kind = kind;
    s.size = size;
    s.trigger = trigger;
    s.solid = solid && !trigger;
    s.visible = visible;
    s.color = color;
    s.navObstacle = s.solid && navObstacle;
    if (trigger || solid) AttachCollider(o, s);
    if (s.navObstacle) m_nav.AddBox(center, size, yaw, false);
    ++m_built;
    return o;
}

// Box shapes use the box collider; the other kind gets a convex hull mesh. The trigger flag is set
// last, through the common base, so both paths share it.
void MapBuilder::AttachCollider(GameObject& o, const MapShape& s) {
    Collider* col = nullptr;
    if (s.kind == MapShape::Kind::Box) {
        col = &o.AddComponent<BoxCollider>(s.size);
    } else {
        std::vector<glm::vec3> v;
        std::vector<std::uint32_t> idx;
        CylinderHull(s.size, v, idx);
        auto& mc = o.AddComponent<MeshCollider>();
        mc.SetMesh(std::move(v), std::move(idx));
        mc.SetConvex(true);
        col = &mc;
    }
    col->SetTrigger(s.trigger);
}

GameObject& MapBuilder::AddMarker(GameObject& parent, std::string name, glm::vec3 position,
                                  float yaw) {
    GameObject& o = m_app.CreateObject(std::move(name), &parent);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles({0, yaw, 0});
    ++m_built;
    return o;
}

void MapBuilder::BuildFloors() {
    GameObject& group = Group("Floors");
    constexpr float kThickness = 0.1f;
    for (size_t i = 0; i < m_map.rooms.size(); ++i) {
        const RoomDef& room = m_map.rooms[i];
        GameObject& holder = m_app.CreateObject("Floor " + room.name, &group);
        ++m_built;
        // A door cell takes the tint of the floor it opens from; the door's room decides later.
        const auto rects = m_map.MergeCells([&](int c, int r) {
            if (m_map.RoomAt(c, r) == static_cast<int>(i)) return true;
            if (m_map.KindAt(c, r) != CellKind::Door) return false;
            // The first neighbour that has a room decides, in the order up, left, right, down. A
            // door with room 0 on its left and room 1 on its right goes to room 0 alone, so two
            // floors do not overlap in one cell.
            for (auto [dc, dr] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
                const int n = m_map.RoomAt(c + dc, r + dr);
                if (n >= 0) return n == static_cast<int>(i);
            }
            return false;
        });
        int k = 0;
        for (const CellRect& rect : rects) {
            glm::vec3 center, size;
            m_map.RectToWorld(rect, -kThickness, kThickness, center, size);
            // Passed as neither solid nor trigger, so AddShape makes no collider and no obstacle
            // box; the collider is attached by hand below.
            GameObject& piece =
                AddShape(holder, room.name + " " + std::to_string(k++), m_options.floorLayer,
                         center, 0, MapShape::Kind::Box, size, false, false, room.tint);
            // Not an obstacle, but characters stand on it.
            AttachCollider(piece, *piece.GetComponent<MapShape>());
            // Half the thickness lifts the walkable face from the slab's centre to its top, where
            // characters stand.
            m_nav.AddFloor(center + glm::vec3(0, kThickness * 0.5f, 0), {size.x, size.z});
        }
    }
}

void MapBuilder::BuildWalls() {
    GameObject& group = Group("Walls");
    for (const SymbolDef& sym : m_map.symbols) {
        if (sym.kind != CellKind::Wall && sym.kind != CellKind::Low) continue;
        // Without a layerOf callback all walls go to layer 0. A negative answer is logged here and
        // raised to 0 when the piece is made.
        const int layer = m_options.layerOf ? m_options.layerOf(sym.layer) : 0;
        if (layer < 0) {
            log::Error("map {}: symbol '{}' names unknown layer '{}'; built on layer 0", m_map.file,
                       sym.symbol, sym.layer);
        }
        const float height = sym.kind == CellKind::Wall ? m_map.wallHeight : m_map.lowHeight;
        glm::vec4 color(
            sym.kind == CellKind::Wall ? m_options.wallColor : m_options.wallColor * 1.35f, 1);
        // An entry for the layer name replaces both the colour and the opacity chosen above, for
        // full and low walls alike.
        if (auto it = m_options.layerColors.find(sym.layer); it != m_options.layerColors.end())
            color = it->second;
        // Merging compares the symbol itself, so two symbols stay in separate blocks even when
        // they share a layer.
        const auto rects = m_map.MergeCells([&](int c, int r) {
            return m_map.grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == sym.symbol;
        });
        int k = 0;
        for (const CellRect& rect : rects) {
            glm::vec3 center, size;
            m_map.RectToWorld(rect, 0.0f, height, center, size);
            GameObject& piece =
                AddShape(group, fmt::format("{} {}", sym.layer, k++), std::max(layer, 0), center, 0,
                         MapShape::Kind::Box, size, false, true, glm::vec3(color));
            // AddShape takes a colour without opacity, so alpha is set on the finished piece.
            piece.GetComponent<MapShape>()->alpha = color.a;
        }
    }
}

void MapBuilder::BuildCeilings() {
    // Shown by the free-look camera only; one slab per merged block of walkable floor.
    GameObject& group = Group("Ceiling");
    const auto rects = m_map.MergeCells([&](int c, int r) { return m_map.Walkable(c, r); });
    int k = 0;
    for (const CellRect& rect : rects) {
        glm::vec3 center, size;
        m_map.RectToWorld(rect, m_map.wallHeight, 0.1f, center, size);
        // Not solid, so the ceiling stays out of the navigation geometry.
        GameObject& piece =
            AddShape(group, "Ceiling " + std::to_string(k++), m_options.ceilingLayer, center, 0,
                     MapShape::Kind::Box, size, false, false, m_options.wallColor * 0.8f);
        // Above every head; only the free-look camera's line meets it.
        AttachCollider(piece, *piece.GetComponent<MapShape>());
    }
}

GameObject& MapBuilder::Build() {
    // The root comes first because Group searches it and hangs new groups under it.
    m_root = &m_app.CreateObject("Map " + m_map.name);
    ++m_built;
    BuildFloors();
    BuildWalls();
    BuildCeilings();
    // Objects run after the static pieces and in map order, so a handler can rely on floors and
    // walls being there.
    for (const MapObject& o : m_map.objects) {
        auto it = m_kinds.find(o.kind);
        if (it == m_kinds.end()) {
            log::Error("map {}:{}: no builder for object kind '{}' ('{}'); skipped", m_map.file,
                       o.line, o.kind, o.id);
            continue;
        }
        it->second(*this, o);
    }
    return *m_root;
}

}  // namespace engine::map
