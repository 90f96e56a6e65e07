/*
 * Reads pipe layouts from JSON, checks each one and works out which piece every path cell needs.
 * Parse first collects the cells in path order, then derives shape and solved angle from the
 * directions to the previous and next cell. Get does this once per App, keeps the result in the
 * App's statics and falls back to a built-in layout when the file cannot be used.
 */
#include "game/tasks/pipe/pipe_layouts.h"

#include <fmt/format.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/app.h"
#include "engine/core/log.h"

namespace {
constexpr const char* kFile = "tasks/pipe_layouts.json";
constexpr int kMaxSide = 8;

// Directions: 0 east, 1 north (up on screen), 2 west, 3 south.
int DirTo(const PipeLayout::Cell& from, const PipeLayout::Cell& to) {
    // Expects neighbouring cells, since whatever is not east, north or west is taken as south.
    // Rows count downwards, so a smaller row lies to the north.
    if (to.col == from.col + 1) return 0;
    if (to.row == from.row - 1) return 1;
    if (to.col == from.col - 1) return 2;
    return 3;
}

// A straight piece at 0 degrees joins west and east; a bend at 0 joins east and north.
void Shape(PipeLayout::Cell& c, int a, int b) {
    // Opposite directions differ by two: west and east give (2 + 2) % 4 = 0, a straight piece.
    c.straight = (a + 2) % 4 == b;
    if (c.straight) {
        // Even directions are east and west, so the piece lies flat; odd ones stand it upright.
        c.solved = a % 2 == 0 ? 0.0f : 90.0f;
        return;
    }
    // A bend joins direction k and the next one counter-clockwise, so k quarter turns solve it.
    // South and east (3, 0) give k = 3 and 270 degrees; west and north (2, 1) give k = 1 and 90
    // degrees.
    const int k = (a + 1) % 4 == b ? a : b;
    c.solved = 90.0f * static_cast<float>(k);
}

struct Statics {
    bool loaded = false;
    std::vector<PipeLayout> layouts;
};

// Goes through Parse so that its shapes are derived the same way. The text must therefore meet all
// of Parse's rules, because the result is used without a check.
PipeLayout Builtin() {
    auto r = PipeLayouts::Parse(
        R"({"layouts":[{"name":"builtin","size":[4,3],"path":[[0,1],[1,1],[1,0],[2,0],[2,1],[3,1]],"turns":[1,2,1,3,1,2]}]})");
    return r.value().front();
}
}  // namespace

namespace PipeLayouts {

engine::Result<std::vector<PipeLayout>> Parse(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    const auto it = j.find("layouts");
    if (it == j.end() || !it->is_array() || it->empty())
        return engine::Error{"'layouts' must be a non-empty array"};
    std::vector<PipeLayout> out;
    for (size_t n = 0; n < it->size(); ++n) {
        const auto& e = (*it)[n];
        // Names the layout by its index in the file. The first fault ends the parse, so one bad
        // layout rejects the whole file.
        auto bad = [&](const std::string& why) {
            return engine::Error{fmt::format("layout {}: {}", n, why)};
        };
        if (!e.is_object()) return bad("not an object");
        PipeLayout l;
        l.name = e.value("name", fmt::format("layout{}", n));
        // A missing key yields a null value, which fails the array test below; the const reference
        // keeps the temporary alive.
        const auto& size = e.value("size", nlohmann::json());
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
            !size[1].is_number_integer())
            return bad("'size' must be [columns, rows]");
        l.cols = size[0].get<int>();
        l.rows = size[1].get<int>();
        if (l.cols < 1 || l.rows < 1 || l.cols > kMaxSide || l.rows > kMaxSide)
            return bad(fmt::format("size must be 1..{} each way", kMaxSide));
        const auto& path = e.value("path", nlohmann::json());
        const auto& turns = e.value("turns", nlohmann::json());
        if (!path.is_array() || path.empty()) return bad("'path' must be a non-empty array");
        if (!turns.is_array() || turns.size() != path.size())
            return bad("'turns' needs one entry per path cell");
        // A cell holds a single piece, so the path may not visit it twice.
        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < path.size(); ++i) {
            const auto& p = path[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() ||
                !p[1].is_number_integer())
                return bad(fmt::format("path cell {} must be [column, row]", i));
            PipeLayout::Cell c;
            c.col = p[0].get<int>();
            c.row = p[1].get<int>();
            if (c.col < 0 || c.row < 0 || c.col >= l.cols || c.row >= l.rows)
                return bad(fmt::format("path cell {} lies outside the grid", i));
            if (!seen.insert({c.col, c.row}).second)
                return bad(fmt::format("path cell {} repeats a cell", i));
            // The column and row distances must add up to exactly 1, which rules out diagonals and
            // gaps; DirTo depends on this. The first cell has nothing to compare with.
            if (!l.cells.empty() &&
                std::abs(c.col - l.cells.back().col) + std::abs(c.row - l.cells.back().row) != 1)
                return bad(fmt::format("path cell {} is not next to the one before", i));
            if (!turns[i].is_number_integer() || turns[i].get<int>() < 0 || turns[i].get<int>() > 3)
                return bad(fmt::format("turns {} must be 0..3", i));
            c.turns = turns[i].get<int>();
            l.cells.push_back(c);
        }
        // A second pass, because a cell's shape also depends on the cell after it. The ends use
        // the inlet to the west and the outlet to the east. In the built-in path, (1,1) comes from
        // (0,1) in the west and leads to (1,0) in the north, so it becomes a bend at 90 degrees.
        for (size_t i = 0; i < l.cells.size(); ++i) {
            const int in = i == 0 ? 2 : DirTo(l.cells[i], l.cells[i - 1]);
            const int outDir = i + 1 == l.cells.size() ? 0 : DirTo(l.cells[i], l.cells[i + 1]);
            Shape(l.cells[i], in, outDir);
        }
        out.push_back(std::move(l));
    }
    return out;
}

const std::vector<PipeLayout>& Get() {
    Statics& s = engine::App::Current().Statics<Statics>();
    if (s.loaded) return s.layouts;
    // Set before reading, so a missing or bad file is tried and logged once, not at each call.
    s.loaded = true;
    const auto text = engine::App::Current().resources().ReadText(kFile);
    if (!text) {
        engine::log::Error("pipe task: {} is missing; using the built-in layout", kFile);
    } else if (auto r = Parse(*text); !r) {
        engine::log::Error("pipe task: {}: {}; using the built-in layout", kFile, r.error());
    } else {
        s.layouts = std::move(r.value());
    }
    // Reached with an empty list after either failure, so callers get at least one layout.
    if (s.layouts.empty()) s.layouts.push_back(Builtin());
    return s.layouts;
}

}  // namespace PipeLayouts
