/*
 * Turns the hall's line-based text into a LobbyLayout that is either accepted whole or replaced
 * whole. LoadOrFallback fetches the text and hands it to Parse, which gathers faults as messages
 * and goes on reading; a missing or faulty file ends in Fallback's hard-coded hall. Clamp serves
 * both Parse's check of the spawn places and callers that need a point kept on the floor.
 */
#include "game/lobby/lobby_players/lobby_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"

bool LobbyLayout::Parse(std::string_view text, std::string_view file, LobbyLayout& out,
                        std::vector<std::string>& errors) {
    // Lines are read into this local, and out is assigned only at the end, so a failed parse
    // leaves the caller's layout untouched. A file without a hall line keeps the default floor,
    // -9..9 by -7..7.
    LobbyLayout l;
    l.spawnpoints.clear();
    l.waypoints.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    int n = 0;
    bool trigger = false;
    // The caller's list may already hold messages, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t before = errors.size();
    while (std::getline(in, line)) {
        ++n;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string kind;
        if (!(ls >> kind)) continue;
        auto bad = [&](std::string_view why) {
            errors.push_back(fmt::format("{}:{}: {}", file, n, why));
        };
        float a = 0, b = 0, c = 0, d = 0;
        std::string extra;
        if (kind == "hall") {
            // Reading extra has to fail: a fifth word makes the line faulty. Min strictly below
            // max also gives Clamp the ordered bounds std::clamp requires.
            if (!(ls >> a >> b >> c >> d) || (ls >> extra) || a >= c || b >= d) {
                bad("hall takes MINX MINZ MAXX MAXZ with min below max");
                continue;
            }
            l.hallMin = {a, b};
            l.hallMax = {c, d};
        } else if (kind == "spawn" || kind == "waypoint") {
            if (!(ls >> a >> b) || (ls >> extra)) {
                bad(kind + " takes X Z");
                continue;
            }
            (kind == "spawn" ? l.spawnpoints : l.waypoints).push_back({a, 0, b});
        } else if (kind == "skintrigger") {
            if (!(ls >> a >> b >> c) || (ls >> extra) || c <= 0) {
                bad("skintrigger takes X Z RADIUS with a positive radius");
                continue;
            }
            l.skinTrigger = {a, 0, b};
            l.skinTriggerRadius = c;
            trigger = true;
        } else {
            bad(fmt::format("unknown kind '{}'", kind));
        }
    }
    if (static_cast<int>(l.spawnpoints.size()) < kMinSpawns)
        errors.push_back(fmt::format("{}: {} spawn places, a room of {} needs one each", file,
                                     l.spawnpoints.size(), kMinSpawns));
    if (l.waypoints.empty()) errors.push_back(fmt::format("{}: no waypoint", file));
    if (!trigger) errors.push_back(fmt::format("{}: no skintrigger", file));
    // Checked after the loop because a hall line may follow the spawn lines. A point exactly on
    // the edge passes.
    for (const glm::vec3& p : l.spawnpoints)
        if (l.Clamp(p) != p) {
            errors.push_back(fmt::format("{}: spawn ({}, {}) is outside the hall", file, p.x, p.z));
            break;
        }
    if (errors.size() != before) return false;
    out = std::move(l);
    return true;
}

LobbyLayout LobbyLayout::Fallback() {
    LobbyLayout l;
    // Six places to a row: i = 29 gives column 5 and row 4, so x = 6.25 and z = 4, still inside
    // the default floor.
    for (int i = 0; i < kMinSpawns; ++i)
        l.spawnpoints.push_back({-6.25f + 2.5f * static_cast<float>(i % 6), 0,
                                 -4.0f + 2.0f * static_cast<float>(i / 6)});
    l.waypoints = {{-7, 0, -5}, {7, 0, -5}, {7, 0, 5}, {-7, 0, 5}};
    return l;
}

LobbyLayout LobbyLayout::LoadOrFallback(const engine::Resources& resources, std::string_view path) {
    const std::optional<std::string> text = resources.ReadText(path);
    if (!text) {
        engine::log::Error("lobby layout '{}' not found; using the built-in hall", path);
        return Fallback();
    }
    LobbyLayout l;
    std::vector<std::string> errors;
    if (Parse(*text, path, l, errors)) return l;
    for (const std::string& e : errors) engine::log::Error("lobby layout: {}", e);
    engine::log::Error("lobby layout '{}' rejected; using the built-in hall", path);
    return Fallback();
}

glm::vec3 LobbyLayout::Clamp(const glm::vec3& p) const {
    // The vec2 bounds carry z in their y component; the point's height passes through unchanged.
    return {std::clamp(p.x, hallMin.x, hallMax.x), p.y, std::clamp(p.z, hallMin.y, hallMax.y)};
}

glm::vec3 LobbyLayout::Spawn(int i) const {
    // Without places the origin is returned. Otherwise, with 30 places, -1 gives place 0 and 40
    // gives place 29.
    if (spawnpoints.empty()) return {};
    return spawnpoints[static_cast<size_t>(std::clamp(i, 0, int(spawnpoints.size()) - 1))];
}
