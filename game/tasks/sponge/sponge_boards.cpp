/*
 * Loads the sponge boards from JSON and rejects a file with a board that could not be finished.
 * Parse checks the shape of a board first and then hands it to Paintable, which plays the slides
 * from the start cell and returns the tiles they cover. The first error ends parsing with a
 * message that carries the board's index, so one bad board rejects the whole list. Get passes
 * Parse and the built-in board to the shared loader.
 */
#include "game/tasks/sponge/sponge_boards.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "game/tasks/common/task_boards.h"

namespace {
std::vector<SpongeBoard> Builtin() {
    // A ring of 12 tiles round a wall block: from 'S' at (1, 1), the slides right, down, left and
    // up cover it.
    return {{"builtin", {"#######", "#S....#", "#.###.#", "#.....#", "#######"}}};
}

// Every tile some slide from a reachable cell passes over (slides stop at walls).
std::set<std::pair<int, int>> Paintable(const SpongeBoard& b, std::pair<int, int> start) {
    std::set<std::pair<int, int>> painted{start}, seen{start};
    std::vector<std::pair<int, int>> todo{start};
    const int dc[4] = {0, 1, -1, 0}, dr[4] = {-1, 0, 0, 1};
    while (!todo.empty()) {
        auto [c, r] = todo.back();
        todo.pop_back();
        for (int d = 0; d < 4; ++d) {
            int x = c, y = r;
            // Ends on any board, since Wall also answers true outside the rows and columns.
            while (!b.Wall(x + dc[d], y + dr[d])) {
                x += dc[d];
                y += dr[d];
                painted.insert({x, y});
            }
            if (seen.insert({x, y}).second) todo.push_back({x, y});
        }
    }
    return painted;
}
}  // namespace

namespace SpongeBoards {

engine::Result<std::vector<SpongeBoard>> Parse(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    const auto it = j.find("boards");
    if (it == j.end() || !it->is_array() || it->empty())
        return engine::Error{"'boards' must be a non-empty array"};
    std::vector<SpongeBoard> out;
    for (size_t n = 0; n < it->size(); ++n) {
        const auto& e = (*it)[n];
        auto bad = [&](const std::string& why) {
            return engine::Error{fmt::format("board {}: {}", n, why)};
        };
        if (!e.is_object()) return bad("not an object");
        SpongeBoard b;
        const auto name = e.find("name");
        b.name = name != e.end() && name->is_string() ? name->get<std::string>()
                                                      : fmt::format("board{}", n);
        const auto rows = e.find("rows");
        if (rows == e.end() || !rows->is_array() || rows->size() < 3 ||
            rows->size() > static_cast<size_t>(kMaxSide))
            return bad(fmt::format("'rows' must hold 3..{} strings", kMaxSide));
        std::pair<int, int> start{-1, -1};
        int tiles = 0;
        for (size_t r = 0; r < rows->size(); ++r) {
            if (!(*rows)[r].is_string()) return bad(fmt::format("row {} is not a string", r));
            const std::string row = (*rows)[r].get<std::string>();
            if (row.size() < 3 || row.size() > static_cast<size_t>(kMaxSide))
                return bad(fmt::format("row {} must be 3..{} wide", r, kMaxSide));
            // Wall takes the width from the first row and indexes the other rows with it.
            if (!b.rows.empty() && row.size() != b.rows.front().size())
                return bad(fmt::format("row {} is not as wide as the first", r));
            for (size_t c = 0; c < row.size(); ++c) {
                const char ch = row[c];
                if (ch != '#' && ch != '.' && ch != 'S')
                    return bad(fmt::format("row {} has '{}'; only '#', '.' and 'S'", r, ch));
                if (ch != '#') ++tiles;
                if (ch == 'S') {
                    if (start.first >= 0) return bad("more than one 'S'");
                    start = {static_cast<int>(c), static_cast<int>(r)};
                }
            }
            b.rows.push_back(row);
        }
        if (start.first < 0) return bad("no 'S' (the sponge's start)");
        const auto painted = Paintable(b, start);
        // Painted cells are a subset of the open ones, so equal counts mean equal sets. An open
        // 3x3 room with 'S' in a corner fails: the slides run round its edge and cover 8 of 9
        // tiles.
        if (static_cast<int>(painted.size()) != tiles)
            return bad(fmt::format("{} of {} tiles cannot be reached by the sponge",
                                   tiles - static_cast<int>(painted.size()), tiles));
        out.push_back(std::move(b));
    }
    return out;
}

const std::vector<SpongeBoard>& Get() {
    return TaskBoards::Load<SpongeBoard>("tasks/sponge_boards.json", "sponge", Parse, Builtin);
}

}  // namespace SpongeBoards
