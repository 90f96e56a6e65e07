#pragma once
// Pipe task layouts read from assets/tasks/pipe_layouts.json: a grid and the
// water's path through it, from an inlet on the left of the first cell to an
// outlet on the right of the last. Each path cell becomes a straight or bent
// piece whose solved angle joins its neighbours.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct PipeLayout {
    struct Cell {
        int col = 0;
        int row = 0;
        bool straight = true;
        float solved = 0;  ///< degrees, counter-clockwise
        int turns = 0;     ///< quarter turns (clockwise) away from solved at start
    };
    std::string name;
    int cols = 0;
    int rows = 0;
    std::vector<Cell> cells;
};

namespace PipeLayouts {
/// Parses and checks the layouts file text.
engine::Result<std::vector<PipeLayout>> Parse(std::string_view json);
/// The layouts of the current App's assets; a built-in one (with an error in the log) when the file
/// is bad.
const std::vector<PipeLayout>& Get();
}  // namespace PipeLayouts
