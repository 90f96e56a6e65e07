/*
 * Turns map text into a checked match map: grid cells, rooms and objects go in, and out comes
 * either a finished map or a list of errors. A builder walks the parsed file in several passes,
 * because later checks depend on what earlier ones wrote: rooms first, then props, the table and
 * consoles marking cells as blocked, then whatever must stand on free floor, and last the rules
 * that span several objects. Its passes share the map being built, the blocked-cell grid and the
 * error list. A faulty object is reported and left behind while the rest are still read, so one
 * load can show many mistakes, but a single error withholds the map.
 */
#include "game/map/match_map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/map/object_reader.h"
#include "game/map/layers.h"

using engine::map::Cell;
using engine::map::CellKind;
using engine::map::CellRect;
using engine::map::MapFile;
using engine::map::MapIssue;
using engine::map::MapObject;
using engine::map::ObjectReader;

namespace {

// Angles are in degrees. The product turns a vector about Z first, then X, then Y, so yaw acts on
// the already tilted result; swapping the factors would change any rotation that uses more than
// one axis.
glm::quat EulerDegrees(glm::vec3 e) {
    return glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
}

constexpr float kPi = 3.14159265358979f;

// Gives the grid step toward the named wall. Rows count downward on the map, so north is row minus
// one. An unknown name returns false and leaves out as it was.
bool WallDir(const std::string& s, glm::vec2& out) {
    if (s == "N")
        out = {0, -1};
    else if (s == "S")
        out = {0, 1};
    else if (s == "E")
        out = {1, 0};
    else if (s == "W")
        out = {-1, 0};
    else
        return false;
    return true;
}

}  // namespace

// Undoes the box's yaw on the offset from its centre, so the test becomes a plain comparison with
// half sizes. Points exactly on a face count as inside: with size.x 2, a local x of 1.0 still
// passes.
bool MapBox::Contains(glm::vec3 p) const {
    const glm::vec3 local = glm::inverse(EulerDegrees({0, yaw, 0})) * (p - center);
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f &&
           std::fabs(local.z) <= size.z * 0.5f;
}

// The last digit of i picks the angle and its size picks the ring: 11 to 20 stand at 1.5 times the
// radius, above 20 at twice. With offset 0.5 and radius 0.5, place 5 sits at 0.5 * 180 * 5 / 10 =
// 45 degrees and 0.5 m, and place 15 at the same angle and 0.75 m. The arc is centred on pos, and
// rot turns the sum about the station's position, so pos swings with it.
glm::vec3 MapStation::GetPosition(int i) const {
    float r = RadiusAroundTarget;
    if (i > 20)
        r *= 2.0f;
    else if (i >= 11)
        r *= 1.5f;
    const float theta = offset * kPi * static_cast<float>(i % 10) / 10.0f;
    const glm::vec3 local{pos.x + r * std::cos(theta), 0.0f, pos.z + r * std::sin(theta)};
    return position + EulerDegrees(rot) * local;
}

// Holds the half-built map for one load. It keeps a reference into its own member, so it must stay
// in place while in use and is spent once m has been moved out.
struct MatchMapBuilder {
    MatchMap m;
    std::vector<MapIssue>& errors;
    // Refers to m.file, so reads through f see the file that the constructor's body moves in. m is
    // declared first and therefore already exists when this is bound.
    const MapFile& f;

    explicit MatchMapBuilder(MapFile file, std::vector<MapIssue>& e) : errors(e), f(m.file) {
        m.file = std::move(file);
    }

    void Error(int line, std::string object, std::string message) {
        errors.push_back({line, std::move(object), std::move(message)});
    }

    // The cell holding a grid position (integers are cell centres).
    static Cell CellAt(glm::vec2 g) {
        // Floor rather than a plain cast keeps rounding even across zero: 2.4 gives 2, 2.5 gives
        // 3, and -0.6 gives -1, where a cast of -0.1 would give 0.
        return {static_cast<int>(std::floor(g.x + 0.5f)), static_cast<int>(std::floor(g.y + 0.5f))};
    }

    // Marks one cell in the row-by-row grid. Cells outside it are ignored, so a footprint may hang
    // over the map's edge without writing out of bounds.
    void Block(Cell c) {
        if (f.InGrid(c.c, c.r)) m.m_propBlocked[static_cast<size_t>(c.r * f.cols() + c.c)] = 1;
    }
    // World z falls as rows grow, so the low row comes from the +z side and the high row from the
    // -z side. With the signs swapped the loop would run from a higher row to a lower one and
    // block nothing.
    void BlockFootprint(glm::vec3 center, glm::vec2 halfXZ) {
        const Cell lo = f.CellOf(center + glm::vec3(-halfXZ.x, 0, halfXZ.y));
        const Cell hi = f.CellOf(center + glm::vec3(halfXZ.x, 0, -halfXZ.y));
        for (int r = lo.r; r <= hi.r; ++r)
            for (int c = lo.c; c <= hi.c; ++c) {
                // A cell counts as blocked when the footprint covers its centre.
                const glm::vec3 w = f.GridToWorld({static_cast<float>(c), static_cast<float>(r)});
                // The comparison is strict, so a footprint whose edge only touches a cell's centre
                // leaves that cell free, and a small prop lying between centres blocks none.
                // Height plays no part in the test.
                if (std::fabs(w.x - center.x) < halfXZ.x && std::fabs(w.z - center.z) < halfXZ.y)
                    Block({c, r});
            }
    }

    // A position where characters must be able to stand.
    bool CheckStand(ObjectReader& rd, glm::vec3 world, std::string_view what) {
        // Walkability is tested first, and a cell that fails it returns before the prop lookup.
        // The message names the cell's kind only when the cell lies in the grid. Props, table and
        // consoles must have blocked their cells by now, or the second test has nothing to find.
        const Cell c = f.CellOf(world);
        if (!f.Walkable(c.c, c.r)) {
            rd.Fail(fmt::format("{} at cell [{}, {}] is not on walkable floor ({})", what, c.c, c.r,
                                f.InGrid(c.c, c.r) ? engine::map::CellKindName(f.KindAt(c.c, c.r))
                                                   : "outside the grid"));
            return false;
        }
        if (m.BlockedByProp(c)) {
            rd.Fail(fmt::format("{} at cell [{}, {}] stands inside a prop", what, c.c, c.r));
            return false;
        }
        return true;
    }

    std::string RoomName(glm::vec3 world) const { return m.RoomAt(world); }

    // Only wall and low symbols need a known layer; other kinds are not checked for one. Rooms are
    // built here because doors look them up by name later.
    void Legend() {
        for (const auto& s : f.symbols) {
            if ((s.kind == CellKind::Wall || s.kind == CellKind::Low) && !Layers::FromName(s.layer))
                Error(s.line, {},
                      fmt::format("symbol '{}' names unknown layer '{}'", s.symbol, s.layer));
        }
        for (size_t i = 0; i < f.rooms.size(); ++i) {
            const auto& def = f.rooms[i];
            MapRoom room;
            room.name = def.name;
            room.tint = def.tint;
            room.lockable = def.lockable;
            room.corridor = def.corridor;
            room.look = def.look;
            room.floorCells =
                f.MergeCells([&](int c, int r) { return f.RoomAt(c, r) == static_cast<int>(i); });
            // Keeps the index of the largest rectangle, -1 meaning none so far. The comparison is
            // strict, so the first of equally large ones wins. The sum of cells runs alongside to
            // give the room's area in square metres: 12 cells of 2 m make 48.
            int best = -1, cells = 0;
            for (size_t k = 0; k < room.floorCells.size(); ++k) {
                cells += room.floorCells[k].area();
                if (best < 0 ||
                    room.floorCells[k].area() > room.floorCells[static_cast<size_t>(best)].area())
                    best = static_cast<int>(k);
            }
            room.area = static_cast<float>(cells) * f.cell * f.cell;
            if (best < 0) {
                Error(def.line, {}, fmt::format("room \"{}\" has no floor cells", def.name));
            } else {
                // The label goes to the middle of the largest rectangle, not of the whole room, so
                // in an L-shaped room it still lies over the room's own floor. Columns 2 to 5 give
                // 3.5, the border between cells 3 and 4.
                const CellRect& r = room.floorCells[static_cast<size_t>(best)];
                room.labelPosition = f.GridToWorld({static_cast<float>(r.c0 + r.c1) * 0.5f,
                                                    static_cast<float>(r.r0 + r.r1) * 0.5f});
            }
            // A room without floor is added too, which keeps m.rooms in the same order and count
            // as f.rooms.
            m.rooms.push_back(std::move(room));
        }
    }

    // Props, the table and consoles first: they block cells the others check.
    void Prop(const MapObject& o) {
        // Failed reads do not stop the ones after them, so several wrong fields of one object are
        // reported together; the ok() test further down decides whether the object is kept. The
        // other object methods work the same way.
        ObjectReader rd(o, errors);
        rd.Known({"shape", "at", "y", "size", "yaw", "color", "solid", "layer", "finish"});
        MapProp p;
        p.id = o.id;
        p.shape = rd.String("shape", "box");
        if (p.shape != "box" && p.shape != "cylinder")
            rd.Fail("shape must be \"box\" or \"cylinder\"");
        const glm::vec3 size = rd.Vec3("size", {1, 1, 1});
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) rd.Fail("size must be positive");
        const float base = rd.Float("y", 0.0f, -10.0f, 50.0f);
        // The file gives the height of the prop's underside while the box wants its centre: y 0
        // with a height of 2 puts the centre at 1.
        p.box.center = f.GridToWorld(rd.Vec2("at"), base + size.y * 0.5f);
        p.box.size = size;
        p.box.yaw = rd.Float("yaw", 0, -360, 360);
        p.color = rd.Color("color", {0.55f, 0.6f, 0.65f});
        p.solid = rd.Bool("solid", true);
        p.finish = rd.String("finish", "matte");
        if (p.finish != "matte" && p.finish != "water" && p.finish != "glow")
            rd.Fail("finish must be \"matte\", \"water\" or \"glow\"");
        // Without a named layer the height decides: 1.5 m and up counts as a wall, anything lower
        // as low cover.
        const std::string layer = rd.String("layer", size.y >= 1.5f ? "Wall" : "Low");
        const auto li = Layers::FromName(layer);
        if (!li) rd.Fail(fmt::format("unknown layer '{}'", layer));
        // The fallback only fills the field. An unknown layer has already failed the reader, so
        // the prop is dropped on the next line.
        p.layer = li.value_or(Layers::Wall);
        if (!rd.ok()) return;
        if (p.solid) {
            // Rotated footprints block their bounding square; props are rarely turned.
            const float c = std::fabs(std::cos(glm::radians(p.box.yaw)));
            const float s = std::fabs(std::sin(glm::radians(p.box.yaw)));
            // Half extents of the turned box along the world axes. A 4 by 1 prop at yaw 90 has c =
            // 0 and s = 1, giving 0.5 by 2; a 2 by 2 one at 45 degrees gives about 1.41 both ways.
            // A prop that is not solid skips this and can be walked through as far as the standing
            // checks go.
            BlockFootprint(p.box.center,
                           {0.5f * (size.x * c + size.z * s), 0.5f * (size.x * s + size.z * c)});
        }
        m.props.push_back(std::move(p));
    }

    bool Table(const MapObject& o) {
        ObjectReader rd(o, errors);
        rd.Known({"at", "radius", "trigger"});
        MapTable t;
        t.id = o.id;
        t.position = f.GridToWorld(rd.Vec2("at"));
        t.radius = rd.Float("radius", 1.2f, 0.3f, 5.0f);
        // The default follows the radius just read, so radius must be read first: 1.2 gives a
        // trigger of 2.2. An explicit value has to be strictly larger than the radius, since the
        // table itself fills the space inside it.
        t.triggerRadius = rd.Float("trigger", t.radius + 1.0f, 0.3f, 10.0f);
        if (t.triggerRadius <= t.radius) rd.Fail("trigger must reach beyond the table's radius");
        const Cell c = f.CellOf(t.position);
        if (!f.Walkable(c.c, c.r)) rd.Fail("the table must stand on floor");
        if (!rd.ok()) return false;
        t.room = RoomName(t.position);
        // The round table blocks the square around it, so a cell whose centre lies in a corner of
        // that square counts as taken too.
        BlockFootprint(t.position, {t.radius, t.radius});
        m.emergencyTable = t;
        return true;
    }

    // Reads one console into s and blocks its cell. Serves both task stations and the lights
    // repair; the caller decides where the result is stored, and must drop it when this returns
    // false.
    bool Station(const MapObject& o, MapStation& s) {
        ObjectReader rd(o, errors);
        rd.Known({"panel", "at", "wall", "label", "trigger", "pos", "rot", "offset",
                  "RadiusAroundTarget", "prop"});
        s.id = o.id;
        s.line = o.line;
        s.panel = rd.Int("panel", 0, 0, 63);
        // The default of 0 is itself a valid panel, so only asking whether the field is present
        // tells a missing one from a written 0.
        if (!rd.Has("panel")) rd.Fail("missing field 'panel' (mini-game panel index)");
        s.label = rd.String("label", o.id);
        const glm::vec2 at = rd.Vec2("at");
        // A placeholder direction that lets the lines below compute something when the name is
        // wrong. The failure is recorded, so the result is not kept.
        glm::vec2 wall{0, -1};
        const std::string wallName = rd.String("wall", "");
        if (!WallDir(wallName, wall))
            rd.Fail("field 'wall' must be \"N\", \"E\", \"S\" or \"W\" (where the console stands)");
        s.position = f.GridToWorld(at);
        // The direction is negated so that the console faces away from its wall, toward the
        // player's spot. It must be set before rot is read, whose default uses it.
        s.yaw = MapFile::GridYaw(-wall);
        const glm::vec2 trig = rd.Vec2("trigger", {1.8f, 1.8f});
        s.trigger = {s.position + glm::vec3(0, 1.0f, 0), {trig.x, 2.0f, trig.y}, s.yaw};
        s.propShape = rd.String("prop", "console");
        const float h = s.propShape == "console" ? 1.0f : 1.6f;
        // The station's position is where the player stands; the console is one cell further
        // toward the wall. A station at [4, 3] with wall N has its console in cell [4, 2].
        const glm::vec3 consoleAt = f.GridToWorld(at + wall);
        s.prop = {consoleAt + glm::vec3(0, h * 0.5f, 0), {0.9f, h, 0.6f}, s.yaw};
        s.pos = rd.Vec3("pos", {-0.25f, 0.0f, -0.25f});
        s.rot = rd.Vec3("rot", {0.0f, s.yaw, 0.0f});
        s.offset = rd.Float("offset", 0.5f, 0.0f, 2.0f);
        s.RadiusAroundTarget = rd.Float("RadiusAroundTarget", 0.5f, 0.05f, 5.0f);
        if (!rd.ok()) return false;
        const Cell console = f.CellOf(consoleAt);
        // Asks for plain floor, so a wall or a door cell is refused. There is no early return: the
        // standing spot is still checked below, which lets both mistakes show up in one load, and
        // the final ok() rejects the station.
        if (f.KindAt(console.c, console.r) != CellKind::Floor)
            rd.Fail(
                fmt::format("its console cell [{}, {}] is not floor (stand the station one cell "
                            "out from the wall)",
                            console.c, console.r));
        else
            Block(console);
        if (!CheckStand(rd, s.position, "the station")) return false;
        s.room = RoomName(s.position);
        return rd.ok();
    }

    // Checks the inner ring, places 0 to 9, and stops at the first bad one. It is separate from
    // Station because it has to wait until the consoles of the other stations have blocked their
    // cells too.
    void StandingPlaces(const MapStation& s, const MapObject& o) {
        ObjectReader rd(o, errors);
        for (int i = 0; i < 10; ++i)
            if (!CheckStand(rd, s.GetPosition(i), fmt::format("bot standing place {}", i))) return;
    }

    void Vent(const MapObject& o) {
        ObjectReader rd(o, errors);
        rd.Known({"VentID", "at", "connectedID", "oneWay"});
        MapVent v;
        v.id = o.id;
        v.line = o.line;
        if (!rd.Has("VentID")) rd.Fail("missing field 'VentID'");
        v.VentID = rd.Int("VentID", 0, 0, 255);
        v.connectedID = rd.IntList("connectedID", 0, 255, true);
        v.oneWay = rd.IntList("oneWay", 0, 255, false);
        v.position = f.GridToWorld(rd.Vec2("at"));
        v.trigger = {v.position + glm::vec3(0, 0.5f, 0), {1.4f, 1.0f, 1.4f}, 0};
        // The ok() test avoids a second message when reading the fields has already failed.
        if (rd.ok() && v.connectedID.empty()) rd.Fail("a vent needs at least one connection");
        if (v.connectedID.size() > 2)
            rd.Fail(
                fmt::format("{} connections; only the first two are offered, so give one or two",
                            v.connectedID.size()));
        if (!rd.ok() || !CheckStand(rd, v.position, "the vent")) return;
        v.room = RoomName(v.position);
        // Stored in file order for now; VentNetwork sorts the list before links are followed.
        m.vents.push_back(std::move(v));
    }

    void Spawns(const MapObject& o) {
        ObjectReader rd(o, errors);
        const bool ring = o.kind == "spawn_ring";
        if (ring)
            rd.Known({"set", "at", "radius", "count", "startYaw"});
        else
            rd.Known({"set", "at", "yaw"});
        const std::string set = rd.String("set", "");
        // Points at the list that set names, or is null for an unknown name. The null is never
        // used, because the failure below makes the method return before anything is inserted.
        std::vector<MapSpawn>* list = set == "match"      ? &m.spawnPoints
                                      : set == "freeplay" ? &m.freeplayspawnPoints
                                                          : nullptr;
        if (!list) rd.Fail("field 'set' must be \"match\" or \"freeplay\"");
        const glm::vec3 at = f.GridToWorld(rd.Vec2("at"));
        std::vector<MapSpawn> points;
        if (ring) {
            const float radius = rd.Float("radius", 3.0f, 0.5f, 50.0f);
            const int count = rd.Int("count", 0, 1, 64);
            if (!rd.Has("count")) rd.Fail("missing field 'count'");
            const float start = rd.Float("startYaw", 0.0f, -360.0f, 360.0f);
            for (int k = 0; k < count; ++k) {
                // Spreads the points evenly from startYaw, each turned half a circle from its
                // outward direction. For 4 points from 0, point 1 has a = 90, so it sits at +x
                // with yaw 270; point 3 has 270 + 180 = 450, which wraps to 90. A missing count is
                // 0, so the loop does not run and the division is not reached.
                const float a = start + 360.0f * static_cast<float>(k) / static_cast<float>(count);
                const float ar = glm::radians(a);
                points.push_back({at + glm::vec3(std::sin(ar), 0, std::cos(ar)) * radius,
                                  std::fmod(a + 180.0f, 360.0f), o.id});
            }
        } else {
            points.push_back({at, rd.Float("yaw", 0.0f, -360.0f, 360.0f), o.id});
        }
        if (!rd.ok()) return;
        // The whole object is checked before anything is inserted, so a ring with one bad point
        // adds none of its points.
        for (size_t k = 0; k < points.size(); ++k)
            if (!CheckStand(rd, points[k].position, fmt::format("spawn point {}", k))) return;
        list->insert(list->end(), points.begin(), points.end());
    }

    void Patrol(const MapObject& o) {
        ObjectReader rd(o, errors);
        rd.Known({"nodes", "task"});
        MapPatrol p;
        p.id = o.id;
        const auto nodes = rd.Vec2List("nodes", 2);
        const auto task = rd.IntList("task", 0, 4096, false);
        for (const glm::vec2& n : nodes)
            p.waypointNodes.push_back({f.GridToWorld(n), NodeState::None});
        for (int t : task) {
            // The reader's upper limit of 4096 is only a rough bound; the true one is this
            // patrol's node count. Indices start at 0, so with 4 nodes, 3 is the last that passes
            // and 4 is refused.
            if (t >= static_cast<int>(p.waypointNodes.size())) {
                rd.Fail(fmt::format("task node {} is not one of its {} nodes", t,
                                    p.waypointNodes.size()));
                return;
            }
            p.waypointNodes[static_cast<size_t>(t)].state = NodeState::Task;
        }
        if (!rd.ok()) return;
        for (size_t k = 0; k < p.waypointNodes.size(); ++k)
            if (!CheckStand(rd, p.waypointNodes[k].position, fmt::format("node {}", k))) return;
        m.waypoints.push_back(std::move(p));
    }

    // The file names any one cell of the gap, and the method finds the rest, checks that the gap
    // really closes a wall of a lockable room, and claims its cells. claimed has one entry per
    // grid cell: -1 for free, otherwise the index of the owning door in m.doors.
    void Door(const MapObject& o, std::vector<int>& claimed) {
        ObjectReader rd(o, errors);
        rd.Known({"room", "cell", "depth"});
        MapDoor d;
        d.id = o.id;
        d.line = o.line;
        d.room = rd.String("room", "");
        const glm::vec2 cellF = rd.Vec2("cell");
        const float depth = rd.Float("depth", 3.0f, 0.5f, 10.0f);
        if (!rd.ok()) return;
        const Cell c0 = CellAt(cellF);
        const MapRoom* room = m.FindRoom(d.room);
        if (!room) {
            rd.Fail(fmt::format("room \"{}\" does not exist", d.room));
            return;
        }
        if (!room->lockable) {
            rd.Fail(fmt::format("room \"{}\" is not marked lockable", d.room));
            return;
        }
        if (f.KindAt(c0.c, c0.r) != CellKind::Door) {
            rd.Fail(fmt::format("door outside any wall: cell [{}, {}] is {}, not a door cell", c0.c,
                                c0.r, engine::map::CellKindName(f.KindAt(c0.c, c0.r))));
            return;
        }
        auto isDoor = [&](int c, int r) { return f.KindAt(c, r) == CellKind::Door; };
        // Grows outward from the named cell until a cell is no longer a door. Naming [5, 3] in a
        // gap covering columns 4 to 6 gives left 4 and right 6, whichever of the three is named.
        int left = c0.c, right = c0.c, up = c0.r, down = c0.r;
        while (isDoor(left - 1, c0.r)) --left;
        while (isDoor(right + 1, c0.r)) ++right;
        while (isDoor(c0.c, up - 1)) --up;
        while (isDoor(c0.c, down + 1)) ++down;
        // A gap wider than one cell shows its own direction. A single cell does not, so a wall to
        // its west decides that it runs along x; otherwise it is taken to run along the rows.
        bool alongX = right > left || (down == up && f.KindAt(left - 1, c0.r) == CellKind::Wall);
        if (alongX && down > up) {
            rd.Fail(fmt::format("door cells around [{}, {}] are not one straight run", c0.c, c0.r));
            return;
        }
        const int n = alongX ? right - left + 1 : down - up + 1;
        for (int k = 0; k < n; ++k)
            d.cells.push_back(alongX ? Cell{left + k, c0.r} : Cell{c0.c, up + k});
        // A door must close a gap in a wall: walls at both ends, floor on both faces.
        const Cell endA = alongX ? Cell{left - 1, c0.r} : Cell{c0.c, up - 1};
        const Cell endB = alongX ? Cell{right + 1, c0.r} : Cell{c0.c, down + 1};
        if (f.KindAt(endA.c, endA.r) != CellKind::Wall ||
            f.KindAt(endB.c, endB.r) != CellKind::Wall) {
            rd.Fail(fmt::format(
                "door outside any wall: the gap at [{}, {}] has no wall at both ends", c0.c, c0.r));
            return;
        }
        bool opensIntoRoom = false;
        for (const Cell& c : d.cells) {
            // The two cells on either face, across the run. For a gap along x these are the rows
            // above and below, for one along the rows the columns beside it.
            const Cell a = alongX ? Cell{c.c, c.r - 1} : Cell{c.c - 1, c.r};
            const Cell b = alongX ? Cell{c.c, c.r + 1} : Cell{c.c + 1, c.r};
            if (!f.Walkable(a.c, a.r) || !f.Walkable(b.c, b.r)) {
                rd.Fail(fmt::format(
                    "door outside any wall: cell [{}, {}] has no floor on both sides", c.c, c.r));
                return;
            }
            const int ri = m.file.FindRoom(d.room);
            // Added up over the whole run: one cell touching the room, on either face, is enough.
            opensIntoRoom = opensIntoRoom || f.RoomAt(a.c, a.r) == ri || f.RoomAt(b.c, b.r) == ri;
        }
        if (!opensIntoRoom) {
            rd.Fail(fmt::format("the door does not open into room \"{}\"", d.room));
            return;
        }
        for (const Cell& c : d.cells) {
            int& owner = claimed[static_cast<size_t>(c.r * f.cols() + c.c)];
            if (owner >= 0) {
                rd.Fail(fmt::format("door cell [{}, {}] is already claimed by door '{}'", c.c, c.r,
                                    m.doors[static_cast<size_t>(owner)].id));
                return;
            }
            // This is the index the door will get when it is pushed at the end, so nothing may be
            // added to m.doors in between.
            owner = static_cast<int>(m.doors.size());
        }
        // The middle of the run in grid units. Columns 4 to 6 give 5, the centre of a cell;
        // columns 4 and 5 give 4.5, the border between two.
        const glm::vec2 mid =
            alongX ? glm::vec2(static_cast<float>(left + right) * 0.5f, static_cast<float>(c0.r))
                   : glm::vec2(static_cast<float>(c0.c), static_cast<float>(up + down) * 0.5f);
        const float width = static_cast<float>(n) * f.cell;
        const float yaw = alongX ? 0.0f : 90.0f;  // local X runs along the gap
        // Trigger and leaf share centre, width and yaw and differ only in thickness: the trigger
        // reaches depth metres across the gap, the leaf 0.2.
        d.trigger = {f.GridToWorld(mid, f.wallHeight * 0.5f), {width, f.wallHeight, depth}, yaw};
        d.leaf = {f.GridToWorld(mid, f.wallHeight * 0.5f), {width, f.wallHeight, 0.2f}, yaw};
        d.index = static_cast<int>(m.doors.size());
        m.doors.push_back(std::move(d));
    }

    void Run() {
        // Sized before the first pass, since blocking and checking cells both index into it.
        m.m_propBlocked.assign(static_cast<size_t>(f.cols() * f.rows()), 0);
        Legend();
        static const std::vector<std::string_view> kKinds{
            "door", "station", "lights", "vent", "table", "spawn_ring", "spawn", "patrol", "prop"};
        // Kinds handled by later passes are skipped here without a word, while unknown ones are
        // reported now, once, as those passes ignore them.
        for (const MapObject& o : f.objects) {
            if (std::find(kKinds.begin(), kKinds.end(), o.kind) == kKinds.end())
                Error(
                    o.line, o.id,
                    fmt::format("unknown object kind '{}' for a match map (door, station, lights, "
                                "vent, table, spawn_ring, spawn, patrol, prop)",
                                o.kind));
            else if (o.kind == "prop")
                Prop(o);
            else if (o.kind == "table")
                Table(o);
        }
        // Counts the tables written in the file, not those that passed, so a table refused for a
        // bad field is not also reported as missing. The lights count below works the same way.
        if (f.ObjectsOfKind("table").size() != 1)
            Error(0, {},
                  fmt::format("a match map has exactly one emergency table, this one has {}",
                              f.ObjectsOfKind("table").size()));
        // Consoles block their cells before anything checks where it stands.
        std::vector<std::pair<const MapObject*, MapStation>> stations;
        for (const MapObject& o : f.objects) {
            if (o.kind != "station" && o.kind != "lights") continue;
            MapStation s;
            if (!Station(o, s)) continue;
            stations.emplace_back(&o, std::move(s));
        }
        // A second loop, because the standing places can only be judged once the first has blocked
        // the consoles. Task stations are numbered in file order by their place in m.stations; the
        // lights station takes no number from that sequence.
        for (auto& [o, s] : stations) {
            StandingPlaces(s, *o);
            if (o->kind == "lights") {
                m.sabotagetask = s;
            } else {
                s.index = static_cast<int>(m.stations.size());
                m.stations.push_back(s);
            }
        }
        if (f.ObjectsOfKind("lights").size() != 1)
            Error(0, {},
                  fmt::format("a match map has exactly one lights-repair station, this one has {}",
                              f.ObjectsOfKind("lights").size()));
        if (f.ObjectsOfKind("station").empty()) Error(0, {}, "a match map needs task stations");

        std::vector<int> claimed(static_cast<size_t>(f.cols() * f.rows()), -1);
        for (const MapObject& o : f.objects) {
            if (o.kind == "vent")
                Vent(o);
            else if (o.kind == "spawn_ring" || o.kind == "spawn")
                Spawns(o);
            else if (o.kind == "patrol")
                Patrol(o);
            else if (o.kind == "door")
                Door(o, claimed);
        }
        // Finds gaps that no door object claimed. A door refused before it claimed its cells
        // leaves them at -1, so one bad door can also bring a message here for each cell of its
        // gap.
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 0; c < f.cols(); ++c)
                if (f.KindAt(c, r) == CellKind::Door &&
                    claimed[static_cast<size_t>(r * f.cols() + c)] < 0)
                    Error(f.gridLine + r, {},
                          fmt::format("door cell [{}, {}] belongs to no door object", c, r));
        LockableRooms();
        VentNetwork();
        SpawnLists();
    }

    // Needs the finished door list. A room whose only door was refused is reported as having none.
    void LockableRooms() {
        for (const MapRoom& room : m.rooms) {
            if (!room.lockable) continue;
            MapLockableRoom lr{room.name, {}};
            for (const MapDoor& d : m.doors)
                if (d.room == room.name) lr.doors.push_back(d.index);
            if (lr.doors.empty())
                Error(f.rooms[static_cast<size_t>(m.file.FindRoom(room.name))].line, {},
                      fmt::format("lockable room \"{}\" has no doors", room.name));
            m.lockableRooms.push_back(std::move(lr));
        }
    }

    void VentNetwork() {
        // Afterwards a vent's place in the list should equal its VentID. The loop below checks
        // exactly that: ids 0, 1, 3 fail at place 2, where 3 is found. Sorting also puts equal ids
        // next to each other, so comparing neighbours finds duplicates.
        std::sort(m.vents.begin(), m.vents.end(),
                  [](const MapVent& a, const MapVent& b) { return a.VentID < b.VentID; });
        for (size_t i = 0; i < m.vents.size(); ++i) {
            const MapVent& v = m.vents[i];
            if (i > 0 && m.vents[i - 1].VentID == v.VentID)
                Error(v.line, v.id,
                      fmt::format("VentID {} is already used by vent '{}'", v.VentID,
                                  m.vents[i - 1].id));
            else if (v.VentID != static_cast<int>(i))
                Error(v.line, v.id,
                      fmt::format("VentID {} leaves a gap: vent ids must be 0 to {} (the index in "
                                  "the vent list)",
                                  v.VentID, m.vents.size() - 1));
        }
        for (const MapVent& v : m.vents) {
            for (int to : v.connectedID) {
                // The tests form one chain, so a link gives at most one message, and the null test
                // must come before t is used. A link from 2 to 5 passes if 5 lists 2 in turn or if
                // vent 2 names 5 in oneWay.
                const MapVent* t = m.FindVent(to);
                if (to == v.VentID)
                    Error(v.line, v.id, "a vent cannot connect to itself");
                else if (!t)
                    Error(v.line, v.id, fmt::format("connectedID {} names no vent", to));
                else if (std::count(v.connectedID.begin(), v.connectedID.end(), to) > 1)
                    Error(v.line, v.id, fmt::format("connectedID lists {} twice", to));
                else if (std::find(t->connectedID.begin(), t->connectedID.end(), v.VentID) ==
                             t->connectedID.end() &&
                         std::find(v.oneWay.begin(), v.oneWay.end(), to) == v.oneWay.end())
                    Error(
                        v.line, v.id,
                        fmt::format("connects to vent {} ('{}'), which has no way back; add {} to "
                                    "its connectedID or list {} in oneWay",
                                    to, t->id, v.VentID, to));
            }
            for (int ow : v.oneWay)
                if (std::find(v.connectedID.begin(), v.connectedID.end(), ow) ==
                    v.connectedID.end())
                    Error(v.line, v.id,
                          fmt::format("oneWay lists {}, which is not a connection", ow));
        }
    }

    // Each list is checked by itself, so a match point and a freeplay point may share a spot.
    // Points exactly kSpawnSpacing apart are accepted.
    void SpawnLists() {
        auto check = [&](const std::vector<MapSpawn>& list, const char* name, int need) {
            if (static_cast<int>(list.size()) < need)
                Error(0, {},
                      fmt::format("too few spawn points in '{}': {} (at least {})", name,
                                  list.size(), need));
            for (size_t a = 0; a < list.size(); ++a)
                for (size_t b = a + 1; b < list.size(); ++b)
                    if (glm::distance(list[a].position, list[b].position) <
                        MatchMap::kSpawnSpacing) {
                        const MapObject* o = f.FindObject(list[b].source);
                        Error(o ? o->line : 0, list[b].source,
                              fmt::format("{} point {} overlaps point {} (closer than {} m)", name,
                                          b, a, MatchMap::kSpawnSpacing));
                        return;
                    }
        };
        check(m.spawnPoints, "spawnPoints", MatchMap::kMinSpawnPoints);
        check(m.freeplayspawnPoints, "freeplayspawnPoints", MatchMap::kMinFreeplaySpawnPoints);
    }
};

// The name is copied into the result before it is moved into the parser; the other way round it
// would be lost. Parse errors end the load at once, as the builder needs a whole file.
MatchMapLoad MatchMap::FromText(std::string_view text, std::string fileName) {
    MatchMapLoad out;
    out.file = fileName;
    auto parsed = engine::map::ParseMap(text, std::move(fileName));
    if (!parsed.ok()) {
        out.errors = std::move(parsed.errors);
        return out;
    }
    // The builder writes its errors straight into the result, so an empty list after Run means the
    // map passed and may be handed over. Otherwise out.map is left unset and the caller gets only
    // the errors.
    MatchMapBuilder b(std::move(*parsed.map), out.errors);
    b.Run();
    if (out.errors.empty()) out.map = std::move(b.m);
    return out;
}
