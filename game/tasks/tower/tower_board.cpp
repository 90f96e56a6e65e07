#include "game/tasks/tower/tower_board.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/task_boards.h"

namespace {
using nlohmann::json;

bool Num(const json& j, const char* key, float lo, float hi, float& out, std::string& why) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<float>()) || it->get<float>() < lo ||
        it->get<float>() > hi) {
        why = fmt::format("'{}' must be a number in {}..{}", key, lo, hi);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool Vec3(const json& j, const char* key, float lo, float hi, glm::vec3& out, std::string& why) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        why = fmt::format("'{}' must be [x, y, z]", key);
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        const json& v = (*it)[static_cast<size_t>(k)];
        if (!v.is_number() || v.get<float>() < lo || v.get<float>() > hi) {
            why = fmt::format("'{}' parts must be {}..{}", key, lo, hi);
            return false;
        }
        out[k] = v.get<float>();
    }
    return true;
}
}  // namespace

namespace TowerBoardFile {

engine::Result<std::vector<TowerBoard>> Parse(std::string_view text) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    TowerBoard b;
    std::string why;
    if (!Vec3(j, "block", 0.2f, 3, b.block, why) || !Vec3(j, "platform", 0.5f, 8, b.platform, why) ||
        !Num(j, "blockMass", 0.05f, 100, b.blockMass, why) ||
        !Num(j, "finishHeight", 0.5f, 10, b.finishHeight, why) ||
        !Num(j, "finishDepth", 0.1f, 3, b.finishDepth, why) ||
        !Num(j, "spawnHeight", 1, 15, b.spawnHeight, why) ||
        !Num(j, "Max_X", 0.2f, 5, b.Max_X, why) || !Num(j, "Speed", 0.1f, 30, b.Speed, why) ||
        !Num(j, "stayTime", 0.1f, 60, b.stayTime, why))
        return engine::Error{why};
    if (b.spawnHeight < b.finishHeight + b.finishDepth + b.block.y)
        return engine::Error{"'spawnHeight' must leave a block's height above the finish zone"};
    if (const auto c = j.find("colors"); c != j.end()) {
        if (!c->is_array() || c->empty()) return engine::Error{"'colors' must be a non-empty array"};
        b.colors.clear();
        for (const json& e : *c) {
            if (!e.is_array() || e.size() != 3) return engine::Error{"a colour must be [r, g, b]"};
            glm::vec4 col{1};
            for (int k = 0; k < 3; ++k) {
                const json& v = e[static_cast<size_t>(k)];
                if (!v.is_number() || v.get<float>() < 0 || v.get<float>() > 1)
                    return engine::Error{"colour parts are 0..1"};
                col[k] = v.get<float>();
            }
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
