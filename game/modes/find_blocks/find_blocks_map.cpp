/*
 * Turns map text into typed arena data. FromText runs the shared parser, sorts each object into a
 * field by its kind, then checks the counts a match needs. Problems are collected in one list
 * rather than stopping at the first, though text that fails to parse yields only the parser's
 * errors. LoadOrFallback reads the file, logs every problem and switches to the built-in arena if
 * there is even one.
 */
#include "game/modes/find_blocks/find_blocks_map.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/map/object_reader.h"

using engine::map::MapIssue;
using engine::map::MapObject;
using engine::map::ObjectReader;

namespace {

constexpr float kKillAreaHeight = 2.0f;

// The water rooms are those whose name says so; the arena's designer marks them that way.
bool IsWet(const engine::map::RoomDef& r) { return r.name.find("Flooded") != std::string::npos; }

// Cell centres lie on whole numbers, so adding 0.5 and flooring picks the nearest cell: 3.4 gives
// 3, 3.5 gives 4 and -0.6 gives -1.
bool OnFloor(const engine::map::MapFile& f, glm::vec2 at) {
    const engine::map::Cell c{static_cast<int>(std::floor(at.x + 0.5f)),
                              static_cast<int>(std::floor(at.y + 0.5f))};
    return f.Walkable(c.c, c.r);
}

FindBlocksPoint Point(const engine::map::MapFile& f, ObjectReader& r, bool withYaw) {
    FindBlocksPoint p;
    p.id = r.object().id;
    const glm::vec2 at = r.Vec2("at");
    p.position = f.GridToWorld(at);
    if (withYaw) p.yaw = r.Float("yaw", 0, -360, 360);
    // Skipped once the reader has failed, so an unreadable position is not also reported as being
    // off the floor.
    if (r.ok() && !OnFloor(f, at)) r.Fail("not on walkable floor");
    return p;
}

FindBlocksBox Box(const engine::map::MapFile& f, ObjectReader& r, float height) {
    FindBlocksBox b;
    b.id = r.object().id;
    const glm::vec2 at = r.Vec2("at");
    const glm::vec2 size = r.Vec2("size");
    if (size.x <= 0 || size.y <= 0) r.Fail("size must be positive");
    b.center = f.GridToWorld(at);
    b.size = {size.x * f.cell, height, size.y * f.cell};
    return b;
}

}  // namespace

// The map is usable only if errors ends up empty; otherwise it may be partly filled. A parse
// failure replaces the contents of the list, while later problems are added to it.
FindBlocksMap FindBlocksMap::FromText(std::string_view text, std::string fileName,
                                      std::vector<MapIssue>& errors) {
    FindBlocksMap m;
    engine::map::MapParseResult parsed = engine::map::ParseMap(text, std::move(fileName));
    if (!parsed.map) {
        errors = std::move(parsed.errors);
        return m;
    }
    m.file = std::move(*parsed.map);
    const engine::map::MapFile& f = m.file;
    for (const auto& room : f.rooms)
        if (IsWet(room)) m.wetRooms.push_back(room.name);
    // The enemy spawn and the drop-off are single fields, so a second one overwrites the first.
    // The counters are what let the checks below notice that.
    int enemies = 0, dropoffs = 0;
    for (const MapObject& o : f.objects) {
        ObjectReader r(o, errors);
        if (o.kind == "runner_spawn") {
            r.Known({"at", "yaw"});
            m.runnerSpawns.push_back(Point(f, r, true));
        } else if (o.kind == "enemy_spawn") {
            r.Known({"at", "yaw"});
            m.enemySpawn = Point(f, r, true);
            ++enemies;
        } else if (o.kind == "block") {
            r.Known({"at"});
            m.blocks.push_back(Point(f, r, false));
        } else if (o.kind == "dropoff") {
            r.Known({"at", "size", "places"});
            m.dropoff = Box(f, r, 2.0f);
            m.places = r.Int("places", 0, 1, 64);
            ++dropoffs;
        } else if (o.kind == "kill_area") {
            r.Known({"at", "size"});
            m.killAreas.push_back(Box(f, r, kKillAreaHeight));
        } else if (o.kind == "barrier") {
            r.Known({"at", "size"});
            // Barriers are as tall as the map's walls, while the drop-off and kill areas have
            // fixed heights.
            m.barriers.push_back(Box(f, r, f.wallHeight));
        } else if (o.kind == "prop") {
            r.Known({"at", "size", "color"});
            FindBlocksProp p;
            p.id = o.id;
            p.center = f.GridToWorld(r.Vec2("at"));
            // Prop sizes are taken as written, not multiplied by the cell size as in Box.
            p.size = r.Vec3("size", glm::vec3(1));
            p.color = r.Color("color", glm::vec3(0.6f));
            m.props.push_back(p);
        } else {
            r.Fail(fmt::format("unknown kind '{}' for the find-blocks arena", o.kind));
        }
    }
    // Problems of the map as a whole belong to no single object, so the other fields stay zero and
    // empty.
    auto fail = [&](std::string msg) { errors.push_back({0, {}, std::move(msg)}); };
    if (static_cast<int>(m.runnerSpawns.size()) < kMinRunnerSpawns)
        fail(fmt::format("{} runner_spawn points; at least {} are needed", m.runnerSpawns.size(),
                         kMinRunnerSpawns));
    if (enemies != 1) fail(fmt::format("{} enemy_spawn points; exactly one is needed", enemies));
    if (m.blocks.empty()) fail("no block");
    // Places are compared with blocks only when there is exactly one drop-off to take the number
    // from. With 12 blocks, 12 places pass and 11 are an error.
    if (dropoffs != 1) fail(fmt::format("{} dropoff objects; exactly one is needed", dropoffs));
    else if (m.places < static_cast<int>(m.blocks.size()))
        fail(fmt::format("the dropoff has {} places for {} blocks", m.places, m.blocks.size()));
    return m;
}

FindBlocksMap FindBlocksMap::LoadOrFallback(const engine::Resources& resources,
                                            std::string_view path) {
    const auto text = resources.ReadText(path);
    if (!text) {
        engine::log::Error("map {}: cannot read the map file; using the built-in arena", path);
        return Fallback();
    }
    std::vector<MapIssue> errors;
    FindBlocksMap m = FromText(*text, std::string(path), errors);
    if (errors.empty()) return m;
    for (const MapIssue& e : errors) engine::log::Error("map {}", e.Describe(path));
    engine::log::Error("map {}: {} error(s); using the built-in arena", path, errors.size());
    return Fallback();
}
