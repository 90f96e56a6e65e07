#pragma once
// Sponge boards from assets/tasks/sponge_boards.json: rows of characters,
// '#' a wall, '.' a tile, 'S' the tile the sponge starts on. Every tile must
// be reachable by the sponge's slides, so every board can be finished.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct SpongeBoard {
    std::string name;
    std::vector<std::string> rows;  ///< top row first
    int cols() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
    bool Wall(int c, int r) const {
        return c < 0 || r < 0 || r >= height() || c >= cols() ||
               rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
    }
};

namespace SpongeBoards {
constexpr int kMaxSide = 10;
engine::Result<std::vector<SpongeBoard>> Parse(std::string_view json);
/// The boards of the current App's assets (a built-in one when the file is bad).
const std::vector<SpongeBoard>& Get();
}  // namespace SpongeBoards
