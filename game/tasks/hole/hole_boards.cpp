/*
 * Turns the hole task's JSON into one HoleBoards, or refuses it with a message naming the faulty
 * part. Get hands Parse and Builtin to the shared loader, which keeps the result per App and falls
 * back to the built-in layout when reading or parsing fails. The ground section is handled before
 * the boards, because the pieces' positions and sizes are checked against its values. The single
 * result travels in a vector since the loader works on lists.
 */
#include "game/tasks/hole/hole_boards.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/board_json.h"
#include "game/tasks/common/task_boards.h"

namespace {
using nlohmann::json;
constexpr size_t kMaxPieces = 40;

std::vector<HoleBoards> Builtin() {
    HoleBoards b;
    HoleLayout l{"builtin", {}};
    // Six counted pieces in a row at z 1.5, x running from -2.0 to 2.0 in steps of 0.8, spheres
    // and boxes by turns. The settings keep their struct defaults.
    for (int i = 0; i < 6; ++i)
        l.pieces.push_back({{-2.0f + 0.8f * static_cast<float>(i), 1.5f},
                            i % 2 == 0,
                            0.45f,
                            {0.95f, 0.6f, 0.25f, 1},
                            true});
    b.layouts.push_back(l);
    return {b};
}

}  // namespace

namespace HoleBoardsFile {

engine::Result<std::vector<HoleBoards>> Parse(std::string_view text) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next line tests for.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    HoleBoards b;
    HoleSettings& s = b.settings;
    std::string why;
    // The section is optional. Without it the HoleSettings defaults stand, and they still pass
    // through the checks below.
    if (const auto g = j.find("ground"); g != j.end()) {
        if (!g->is_object()) return engine::Error{"'ground' must be an object"};
        float lx = s.moveLimits.x, ly = s.moveLimits.y;
        if (!BoardJson::Number(*g, "half", 2, 8, s.half, why) ||
            !BoardJson::Number(*g, "holeRadius", 0.2f, 2, s.holeRadius, why) ||
            !BoardJson::Number(*g, "radius", 2, 12, s.radius, why) ||
            !BoardJson::Number(*g, "limitX", 0, 8, lx, why) ||
            !BoardJson::Number(*g, "limitZ", 0, 8, ly, why) ||
            !BoardJson::Number(*g, "moveSpeed", 0.1f, 60, s.moveSpeed, why) ||
            !BoardJson::Number(*g, "magnetForce", 0, 10000, s.magnetForce, why) ||
            !BoardJson::Number(*g, "magnetRadius", 0.2f, 5, s.magnetRadius, why))
            return engine::Error{"ground: " + why};
        s.moveLimits = {lx, ly};
    }
    if (s.moveLimits.x + s.holeRadius > s.half || s.moveLimits.y + s.holeRadius > s.half)
        return engine::Error{
            "ground: the hole must stay on the board (limits + holeRadius <= half)"};
    // The moving part of the ground must never reach its fixed outer part (13.5 out).
    if (s.radius + std::hypot(s.moveLimits.x, s.moveLimits.y) >= 13.5f)
        return engine::Error{"ground: 'radius' plus the farthest move must stay below 13.5"};
    // The defaults meet all three rules: 4.1 + 0.7 = 4.8 is within 5, 7.4 + 5.8 = 13.2 is below
    // 13.5, and 7.4 is above 5 * 1.2 = 6. The 13.5 must stay equal to kFixedRing in
    // hole_movement.cpp.
    if (s.radius < s.half * 1.2f) return engine::Error{"ground: 'radius' must cover the board"};
    const auto it = j.find("boards");
    if (it == j.end() || !it->is_array() || it->empty())
        return engine::Error{"'boards' must be a non-empty array"};
    for (size_t n = 0; n < it->size(); ++n) {
        const json& e = (*it)[n];
        // Boards and objects are numbered from 0 in the messages.
        auto bad = [&](const std::string& w) {
            return engine::Error{fmt::format("board {}: {}", n, w)};
        };
        if (!e.is_object()) return bad("not an object");
        HoleLayout l;
        l.name = e.value("name", fmt::format("board{}", n));
        const auto ps = e.find("objects");
        if (ps == e.end() || !ps->is_array() || ps->size() > kMaxPieces)
            return bad(fmt::format("'objects' must be an array of up to {}", kMaxPieces));
        for (size_t i = 0; i < ps->size(); ++i) {
            const json& p = (*ps)[i];
            HolePiece hp;
            const auto at = p.is_object() ? p.find("at") : p.end();
            if (!p.is_object() || at == p.end() || !at->is_array() || at->size() != 2 ||
                !(*at)[0].is_number() || !(*at)[1].is_number())
                return bad(fmt::format("object {} needs 'at' [x, z]", i));
            hp.at = {(*at)[0].get<float>(), (*at)[1].get<float>()};
            // Measured to the piece's centre: with half at 5, a coordinate may reach 4.7 either
            // way.
            if (std::abs(hp.at.x) > s.half - 0.3f || std::abs(hp.at.y) > s.half - 0.3f)
                return bad(fmt::format("object {} lies off the board", i));
            const std::string shape = p.value("shape", "box");
            if (shape != "box" && shape != "sphere")
                return bad(fmt::format("object {}: 'shape' is box or sphere", i));
            hp.sphere = shape == "sphere";
            const std::string tag = p.value("tag", "Object");
            if (tag != "Object" && tag != "Obstacle")
                return bad(fmt::format("object {}: 'tag' is Object or Obstacle", i));
            hp.counted = tag == "Object";
            if (!BoardJson::Number(p, "size", 0.15f, 1.2f, hp.size, why))
                return bad(fmt::format("object {}: {}", i, why));
            // With a hole radius of 0.7 the limit is 0.98. A box of that side has a diagonal of
            // about 1.39, just under the hole's 1.4 width, so it fits lying flat at any turn.
            // Obstacles are exempt, as finishing does not depend on them.
            if (hp.counted && hp.size > s.holeRadius * 1.4f)
                return bad(fmt::format("object {} is too big to fall through the hole", i));
            if (const auto c = p.find("color"); c != p.end())
                if (!BoardJson::Color(*c, hp.color, why))
                    return bad(fmt::format("object {}: {}", i, why));
            l.pieces.push_back(hp);
        }
        // Layouts keep the file's order, so an index such as forcedBoard refers to the position in
        // the 'boards' array.
        b.layouts.push_back(std::move(l));
    }
    return std::vector<HoleBoards>{std::move(b)};
}

// front() needs a non-empty list: Parse returns one entry on success and Builtin returns one
// otherwise.
const HoleBoards& Get() {
    return TaskBoards::Load<HoleBoards>("tasks/hole_boards.json", "hole", Parse, Builtin).front();
}

}  // namespace HoleBoardsFile
