// Lookups on a loaded match map and loading it from the assets folder.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/map/match_map.h"

using engine::map::Cell;
using engine::map::MapIssue;

// Compares names exactly and answers the first match, so of two rooms sharing a name only the
// earlier is found. The pointer reaches into `rooms` and dangles once that vector is changed.
const MapRoom* MatchMap::FindRoom(std::string_view name) const {
    for (const MapRoom& r : rooms)
        if (r.name == name) return &r;
    return nullptr;
}

const MapLockableRoom* MatchMap::FindLockableRoom(std::string_view name) const {
    for (const MapLockableRoom& r : lockableRooms)
        if (r.name == name) return &r;
    return nullptr;
}

// Searches by VentID instead of indexing `vents`, so a negative or too large id gives null.
const MapVent* MatchMap::FindVent(int ventId) const {
    for (const MapVent& v : vents)
        if (v.VentID == ventId) return &v;
    return nullptr;
}

std::string MatchMap::RoomAt(glm::vec3 world) const {
    const Cell c = file.CellOf(world);
    // The file's room number indexes `rooms` directly, which is why that list must stay in file
    // order; a negative number means no room.
    const int r = file.RoomAt(c.c, c.r);
    return r >= 0 ? rooms[static_cast<size_t>(r)].name : std::string();
}

bool MatchMap::BlockedByProp(Cell cell) const {
    if (!file.InGrid(cell.c, cell.r) || m_propBlocked.empty()) return false;
    // One byte per cell, row after row: in a grid 40 columns wide, column 3 of row 2 is entry 2 *
    // 40 + 3 = 83.
    return m_propBlocked[static_cast<size_t>(cell.r * file.cols() + cell.c)] != 0;
}

std::string MatchMapLoad::Describe() const {
    std::string out;
    for (const MapIssue& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.Describe(file);
    }
    return out;
}

MatchMapLoad MatchMap::Load(const engine::Resources& resources, std::string_view path) {
    const auto text = resources.ReadText(path);
    if (!text) {
        // `map` stays unset here, so ok() is false and LoadOrFallback takes the built-in map.
        MatchMapLoad out;
        out.file = std::string(path);
        out.errors.push_back({0, {}, "cannot read the map file"});
        engine::log::Error("map {}: cannot read the map file", path);
        return out;
    }
    MatchMapLoad out = FromText(*text, std::string(path));
    for (const MapIssue& e : out.errors) engine::log::Error("map {}", e.Describe(path));
    return out;
}

MatchMap MatchMap::LoadOrFallback(const engine::Resources& resources, std::string_view path) {
    MatchMapLoad load = Load(resources, path);
    // ok() wants a map and an empty error list, so a map that came with even one error is dropped.
    if (load.ok()) return std::move(*load.map);
    engine::log::Error("map {}: {} error(s); using the built-in fallback map", path,
                       load.errors.size());
    return Fallback();
}
