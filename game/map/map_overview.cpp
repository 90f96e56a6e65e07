/*
 * Turns a match map into a flat list of 2D shapes in pixel coordinates, where later shapes cover
 * earlier ones. BuildOverview sizes the image from the grid, then uses one Painter to convert
 * positions and append shapes to the output. The order of the passes therefore decides what stays
 * visible: background and floors come first, then walls and props, overlays and links, then
 * markers, with room names and the caption last. The vent pass sorts vents into networks before
 * drawing, and both the link lines and the vent markers take their colours from that result.
 */
#include "game/map/map_overview.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using engine::map::CellKind;
using engine::map::CellRect;

namespace {

constexpr glm::vec4 kSea{0.04f, 0.10f, 0.17f, 1};
constexpr glm::vec4 kWall{0.18f, 0.23f, 0.30f, 1};
constexpr glm::vec4 kGlass{0.55f, 0.85f, 1.0f, 0.85f};
constexpr glm::vec4 kLow{0.45f, 0.48f, 0.52f, 1};
constexpr glm::vec4 kNav{0.1f, 0.75f, 0.35f, 0.35f};
constexpr glm::vec4 kStation{1.0f, 0.85f, 0.15f, 1};
constexpr glm::vec4 kLights{1.0f, 0.5f, 0.05f, 1};
constexpr glm::vec4 kTable{0.85f, 0.2f, 0.2f, 1};
constexpr glm::vec4 kDoor{0.95f, 0.35f, 0.2f, 1};
constexpr glm::vec4 kSpawn{1, 1, 1, 1};
constexpr glm::vec4 kFreeplay{0.3f, 0.95f, 1.0f, 1};
constexpr glm::vec4 kInk{0.06f, 0.08f, 0.12f, 1};
const glm::vec4 kNetworks[] = {{0.85f, 0.35f, 0.95f, 1},
                               {0.2f, 0.8f, 0.95f, 1},
                               {0.95f, 0.6f, 0.2f, 1},
                               {0.6f, 0.95f, 0.3f, 1}};
const glm::vec4 kPatrols[] = {
    {0.95f, 0.95f, 0.95f, 0.55f}, {0.6f, 0.9f, 1.0f, 0.55f}, {1.0f, 0.75f, 0.85f, 0.55f}};

// Holds references to the output and the map, so it must not outlive either. Pixel sizes such as
// line widths pass through unscaled; only world lengths are multiplied by s.
struct Painter {
    MapOverview& out;
    const MatchMap& map;
    float s;
    float margin;
    glm::vec2 min;  // world x, z of the grid's west/north edges
    float maxZ;

    // Drops height and flips z, because pixel y grows downwards while the largest z belongs at the
    // top. With a 20 m wide grid, 24 pixels per metre and a margin of 48, x = -10 lands on 48 and
    // x = 0 on 288.
    glm::vec2 P(glm::vec3 w) const {
        return {margin + (w.x - min.x) * s, margin + (maxZ - w.z) * s};
    }

    // Sorts the corners, so callers may pass them in either order; the rasterizer relies on a
    // being the smaller one. The outline width travels in radius and matters only when filled is
    // false.
    void Rect(glm::vec2 a, glm::vec2 b, glm::vec4 c, bool filled = true, float width = 1) {
        OverviewShape sh;
        sh.kind = OverviewShape::Kind::Rect;
        sh.a = glm::min(a, b);
        sh.b = glm::max(a, b);
        sh.color = c;
        sh.filled = filled;
        sh.radius = width;
        out.shapes.push_back(sh);
    }
    // c1 and r1 are inclusive, hence the + 1. With 1 m cells, 24 pixels per metre and a margin of
    // 48, columns 2 to 4 span pixels 96 to 168. Rows need no flip, since row 0 is already the top
    // one.
    void Cells(const CellRect& r, glm::vec4 c) {
        const float cell = map.file.cell;
        Rect({margin + static_cast<float>(r.c0) * cell * s,
              margin + static_cast<float>(r.r0) * cell * s},
             {margin + static_cast<float>(r.c1 + 1) * cell * s,
              margin + static_cast<float>(r.r1 + 1) * cell * s},
             c);
    }
    // radius already holds the circle's size here, so the outline width goes into c.x instead.
    void Circle(glm::vec2 p, float radius, glm::vec4 c, bool filled = true, float width = 1.5f) {
        OverviewShape sh;
        sh.kind = OverviewShape::Kind::Circle;
        sh.a = p;
        sh.radius = radius;
        sh.c = {width, 0};
        sh.color = c;
        sh.filled = filled;
        out.shapes.push_back(sh);
    }
    void Line(glm::vec2 a, glm::vec2 b, glm::vec4 c, float width) {
        OverviewShape sh;
        sh.kind = OverviewShape::Kind::Line;
        sh.a = a;
        sh.b = b;
        sh.radius = width;
        sh.color = c;
        out.shapes.push_back(sh);
    }
    void Text(glm::vec2 p, std::string t, float size, glm::vec4 c, bool bold = false) {
        OverviewShape sh;
        sh.kind = OverviewShape::Kind::Text;
        sh.a = p;
        sh.text = std::move(t);
        sh.textSize = size;
        sh.color = c;
        sh.bold = bold;
        out.shapes.push_back(sh);
    }
    // A box turned about its centre, as two triangles.
    void Box(const MapBox& box, glm::vec4 c) {
        const float yr = glm::radians(box.yaw);
        // The box's local x and z axes after the yaw: at 90 degrees, local x points along world
        // -z. Height is ignored, so only the footprint is drawn.
        const glm::vec3 ax{std::cos(yr), 0, -std::sin(yr)}, az{std::sin(yr), 0, std::cos(yr)};
        const glm::vec3 hx = ax * box.size.x * 0.5f, hz = az * box.size.z * 0.5f;
        const glm::vec2 p0 = P(box.center - hx - hz), p1 = P(box.center + hx - hz),
                        p2 = P(box.center + hx + hz), p3 = P(box.center - hx + hz);
        for (auto [a, b, d] : {std::tuple{p0, p1, p2}, std::tuple{p0, p2, p3}}) {
            OverviewShape sh;
            sh.kind = OverviewShape::Kind::Triangle;
            sh.a = a;
            sh.b = b;
            sh.c = d;
            sh.color = c;
            out.shapes.push_back(sh);
        }
    }
};

}  // namespace

MapOverview BuildOverview(const MatchMap& map, const NavTriangles& nav, const OverviewOptions& o) {
    const auto& f = map.file;
    MapOverview out;
    out.pixelsPerMetre = o.pixelsPerMetre;
    const float s = o.pixelsPerMetre;
    const float widthM = static_cast<float>(f.cols()) * f.cell,
                depthM = static_cast<float>(f.rows()) * f.cell;
    // Rounded up so a fraction of a pixel is not cut off. The extra 28 pixels of height hold the
    // caption: a 40 x 30 m map at 24 pixels per metre with a margin of 48 gives 1056 x 844.
    out.width = static_cast<int>(std::ceil(widthM * s)) + 2 * o.margin;
    out.height = static_cast<int>(std::ceil(depthM * s)) + 2 * o.margin + 28;
    Painter p{out, map, s, static_cast<float>(o.margin), {-widthM * 0.5f, 0}, depthM * 0.5f};

    p.Rect({0, 0}, {static_cast<float>(out.width), static_cast<float>(out.height)}, kSea);
    // Floors: each room in its tint; door cells take the door's room.
    for (size_t i = 0; i < map.rooms.size(); ++i)
        for (const CellRect& r : map.rooms[i].floorCells)
            p.Cells(r, glm::vec4(map.rooms[i].tint, 1));
    for (const MapDoor& d : map.doors) {
        const MapRoom* room = map.FindRoom(d.room);
        for (const auto& c : d.cells)
            p.Cells({c.c, c.r, c.c, c.r}, glm::vec4(room ? room->tint : glm::vec3(0.8f), 1));
    }
    for (const auto& sym : f.symbols) {
        if (sym.kind != CellKind::Wall && sym.kind != CellKind::Low) continue;
        // Low is tested first, so a low symbol stays grey even on the CameraWall layer.
        const glm::vec4 col = sym.kind == CellKind::Low   ? kLow
                              : sym.layer == "CameraWall" ? kGlass
                                                          : kWall;
        for (const CellRect& r : f.MergeCells([&](int c, int rr) {
                 return f.grid[static_cast<size_t>(rr)][static_cast<size_t>(c)] == sym.symbol;
             }))
            p.Cells(r, col);
    }
    for (const MapProp& pr : map.props) {
        const glm::vec4 col = pr.solid ? glm::vec4(pr.color * 0.8f, 1) : glm::vec4(pr.color, 0.85f);
        if (pr.shape == "cylinder")
            p.Circle(p.P(pr.box.center), pr.box.size.x * 0.5f * s, col);
        else
            p.Box(pr.box, col);
    }

    // The loop stops before an incomplete last triple. Neighbouring triangles both draw their
    // shared edge, so inner edges come out stronger than the rim.
    if (o.drawNavMesh)
        for (size_t i = 0; i + 2 < nav.size(); i += 3) {
            const glm::vec2 a = p.P(nav[i]), b = p.P(nav[i + 1]), c = p.P(nav[i + 2]);
            OverviewShape fill;
            fill.kind = OverviewShape::Kind::Triangle;
            fill.a = a;
            fill.b = b;
            fill.c = c;
            fill.color = {kNav.r, kNav.g, kNav.b, 0.18f};
            out.shapes.push_back(fill);
            p.Line(a, b, kNav, 1);
            p.Line(b, c, kNav, 1);
            p.Line(c, a, kNav, 1);
        }

    if (o.drawPatrols)
        for (size_t g = 0; g < map.waypoints.size(); ++g) {
            const auto& nodes = map.waypoints[g].waypointNodes;
            const glm::vec4 col = kPatrols[g % std::size(kPatrols)];
            // The modulo closes the loop from the last node back to the first. A single node gives
            // a zero-length line under its circle. Task nodes get the larger dot.
            for (size_t i = 0; i < nodes.size(); ++i) {
                p.Line(p.P(nodes[i].position), p.P(nodes[(i + 1) % nodes.size()].position), col, 2);
                p.Circle(p.P(nodes[i].position), nodes[i].state == NodeState::Task ? 5.0f : 3.5f,
                         col);
            }
        }

    // Vent links, coloured by network.
    std::vector<int> net(map.vents.size(), -1);
    int networks = 0;
    for (size_t i = 0; i < map.vents.size(); ++i) {
        // -1 marks a vent not reached yet. Vents are numbered when they are pushed, not when
        // popped, so a vent enters the list once and cyclic links still end.
        if (net[i] >= 0) continue;
        std::vector<size_t> todo{i};
        net[i] = networks;
        while (!todo.empty()) {
            const size_t v = todo.back();
            todo.pop_back();
            for (int to : map.vents[v].connectedID)
                if (to >= 0 && static_cast<size_t>(to) < net.size() &&
                    net[static_cast<size_t>(to)] < 0) {
                    net[static_cast<size_t>(to)] = networks;
                    todo.push_back(static_cast<size_t>(to));
                }
        }
        ++networks;
    }
    // Draws a two-way link once, from its lower index, and a one-way link from whichever end lists
    // it. If vents 1 and 3 list each other, i = 1 draws the line and i = 3 skips it; if only 3
    // lists 1, i = 3 draws it. A negative id becomes huge as size_t and fails the range check, and
    // a vent linked to itself is not drawn.
    for (size_t i = 0; i < map.vents.size(); ++i)
        for (int to : map.vents[i].connectedID)
            if (static_cast<size_t>(to) < map.vents.size() &&
                (to > static_cast<int>(i) ||
                 std::count(map.vents[static_cast<size_t>(to)].connectedID.begin(),
                            map.vents[static_cast<size_t>(to)].connectedID.end(),
                            static_cast<int>(i)) == 0)) {
                glm::vec4 col = kNetworks[static_cast<size_t>(net[i]) % std::size(kNetworks)];
                col.a = 0.7f;
                p.Line(p.P(map.vents[i].position), p.P(map.vents[static_cast<size_t>(to)].position),
                       col, 2.5f);
            }

    // The table, its meeting volume and the spawn rings.
    const MapTable& t = map.emergencyTable;
    p.Circle(p.P(t.position), t.triggerRadius * s, {kTable.r, kTable.g, kTable.b, 0.8f}, false, 2);
    p.Circle(p.P(t.position), t.radius * s, kTable);
    p.Circle(p.P(t.position), t.radius * s * 0.35f, {1, 0.85f, 0.8f, 1});
    for (const MapSpawn& sp : map.freeplayspawnPoints)
        p.Circle(p.P(sp.position), 4.5f, kFreeplay, false, 1.5f);
    for (const MapSpawn& sp : map.spawnPoints) {
        p.Circle(p.P(sp.position), 3.5f, kSpawn);
        p.Circle(p.P(sp.position), 3.5f, kInk, false, 1);
    }

    for (const MapDoor& d : map.doors) {
        const MapBox& leaf = d.leaf;
        const float yr = glm::radians(leaf.yaw);
        const glm::vec3 ax{std::cos(yr), 0, -std::sin(yr)};
        p.Line(p.P(leaf.center - ax * leaf.size.x * 0.5f),
               p.P(leaf.center + ax * leaf.size.x * 0.5f), kDoor, 5);
        const glm::vec3 across{std::sin(yr), 0, std::cos(yr)};
        p.Text(p.P(leaf.center + across * 0.9f), d.id, 12, kDoor, true);
    }

    // The small square marks st.position, which may differ from the centre of the prop box under
    // it. Marker and label sizes are in pixels, so they stay the same at other scales.
    auto station = [&](const MapStation& st, glm::vec4 col, const std::string& label) {
        p.Box(st.prop, {col.r * 0.6f, col.g * 0.6f, col.b * 0.6f, 1});
        const glm::vec2 c = p.P(st.position);
        p.Rect(c - glm::vec2(6), c + glm::vec2(6), col);
        p.Rect(c - glm::vec2(6), c + glm::vec2(6), kInk, false, 1.5f);
        p.Text(c + glm::vec2(0, 15), label, 12, kInk, true);
    };
    for (const MapStation& st : map.stations) station(st, kStation, st.id);
    station(map.sabotagetask, kLights, "LIGHTS");

    // Drawn after the links so the markers cover the line ends. The label shows VentID, whereas
    // links refer to vents by their index in the list.
    for (size_t i = 0; i < map.vents.size(); ++i) {
        const glm::vec2 c = p.P(map.vents[i].position);
        const glm::vec4 col = kNetworks[static_cast<size_t>(net[i]) % std::size(kNetworks)];
        p.Rect(c - glm::vec2(8), c + glm::vec2(8), {0.25f, 0.27f, 0.3f, 1});
        p.Rect(c - glm::vec2(8), c + glm::vec2(8), col, false, 2.5f);
        for (int k = -1; k <= 1; ++k)
            p.Line(c + glm::vec2(-5, k * 4), c + glm::vec2(5, k * 4), col, 1.5f);
        p.Text(c + glm::vec2(0, -16), fmt::format("V{}", map.vents[i].VentID), 12, col, true);
    }

    for (const MapRoom& r : map.rooms)
        if (!r.corridor) p.Text(p.P(r.labelPosition) + glm::vec2(0, -4), r.name, 17, kInk, true);

    const float bottom = static_cast<float>(out.height) - 22;
    // The lights are counted apart because sabotagetask is a member of its own outside
    // map.stations. The two spawn numbers are match then freeplay points, and the triangle count
    // appears whenever nav has data, even with drawNavMesh off.
    p.Text({static_cast<float>(out.width) * 0.5f, bottom},
           fmt::format("{}  {:.0f} x {:.0f} m   rooms {}  stations {}+lights  vents {}  doors {}  "
                       "spawns {}/{}  patrols {}{}",
                       f.name, widthM, depthM,
                       std::count_if(map.rooms.begin(), map.rooms.end(),
                                     [](const MapRoom& r) { return !r.corridor; }),
                       map.stations.size(), map.vents.size(), map.doors.size(),
                       map.spawnPoints.size(), map.freeplayspawnPoints.size(), map.waypoints.size(),
                       nav.empty() ? "" : fmt::format("  navmesh {} tris", nav.size() / 3)),
           15, {0.85f, 0.92f, 1.0f, 1});
    return out;
}
