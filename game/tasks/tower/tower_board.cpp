/*
 * Reads the tower board from JSON, checking each value against a range and then checking that the
 * heights fit together. Get loads it through TaskBoards, handing over Parse and a function that
 * supplies a board made of the struct's defaults.
 */
#include "game/tasks/tower/tower_board.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/board_json.h"
#include "game/tasks/common/task_boards.h"

namespace {
using nlohmann::json;

}  // namespace

namespace TowerBoardFile {

engine::Result<std::vector<TowerBoard>> Parse(std::string_view text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported as an error.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    TowerBoard b;
    std::string why;
    // The chain stops at the first value that fails, and why then holds the message for that one.
    if (!BoardJson::Vec3(j, "block", 0.2f, 3, b.block, why) ||
        !BoardJson::Vec3(j, "platform", 0.5f, 8, b.platform, why) ||
        !BoardJson::Number(j, "blockMass", 0.05f, 100, b.blockMass, why) ||
        !BoardJson::Number(j, "finishHeight", 0.5f, 10, b.finishHeight, why) ||
        !BoardJson::Number(j, "finishDepth", 0.1f, 3, b.finishDepth, why) ||
        !BoardJson::Number(j, "spawnHeight", 1, 15, b.spawnHeight, why) ||
        !BoardJson::Number(j, "Max_X", 0.2f, 5, b.Max_X, why) ||
        !BoardJson::Number(j, "Speed", 0.1f, 30, b.Speed, why) ||
        !BoardJson::Number(j, "stayTime", 0.1f, 60, b.stayTime, why))
        return engine::Error{why};
    // The default board needs at least 2.4 + 0.6 + 0.6 = 3.6 and spawns at 5.5.
    if (b.spawnHeight < b.finishHeight + b.finishDepth + b.block.y)
        return engine::Error{"'spawnHeight' must leave a block's height above the finish zone"};
    if (const auto c = j.find("colors"); c != j.end()) {
        if (!c->is_array() || c->empty())
            return engine::Error{"'colors' must be a non-empty array"};
        // A given list replaces the default colours instead of extending them; without the key the
        // defaults stay.
        b.colors.clear();
        for (const json& e : *c) {
            glm::vec4 col{1};
            if (!BoardJson::Color(e, col, why)) return engine::Error{why};
            b.colors.push_back(col);
        }
    }
    return std::vector<TowerBoard>{b};
}

const TowerBoard& Get() {
    return TaskBoards::Load<TowerBoard>("tasks/tower.json", "tower", Parse,
                                        [] { return std::vector<TowerBoard>{TowerBoard{}}; })
        .front();
}

}  // namespace TowerBoardFile
