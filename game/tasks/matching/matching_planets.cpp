/*
 * Turns the board's JSON text into one checked MatchingBoard, or into an error that says which
 * value is wrong. Get hands Parse and the built-in board to the shared loader and returns the
 * first board of the result.
 */
#include "game/tasks/matching/matching_planets.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/board_json.h"
#include "game/tasks/common/task_boards.h"

namespace {
// Keeps the default play area of MatchingBoard and adds six planets of equal radius; those with
// odd numbers have a ring, so each pair shows one of both kinds.
std::vector<MatchingBoard> Builtin() {
    MatchingBoard b;
    const glm::vec4 colors[6] = {{0.95f, 0.45f, 0.2f, 1}, {0.3f, 0.65f, 1, 1},
                                 {0.45f, 0.9f, 0.4f, 1},  {0.9f, 0.3f, 0.7f, 1},
                                 {1, 0.85f, 0.3f, 1},     {0.6f, 0.5f, 1, 1}};
    for (int i = 0; i < 6; ++i)
        b.planets.push_back({fmt::format("planet{}", i), colors[i], 0.5f, i % 2 == 1});
    return {b};
}

}  // namespace

namespace MatchingPlanets {

engine::Result<std::vector<MatchingBoard>> Parse(std::string_view text) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    MatchingBoard b;
    std::string why;
    if (!BoardJson::Number(j, "x", 0.5f, 10, b.x, why) ||
        !BoardJson::Number(j, "ymin", -10, 10, b.ymin, why) ||
        !BoardJson::Number(j, "ymax", -10, 10, b.ymax, why) ||
        !BoardJson::Number(j, "z", 2, 50, b.z, why))
        return engine::Error{why};
    // Keeps the start row out of the snap reach of one unit per axis, so a planet pressed and
    // released on the spot goes home instead of snapping.
    if (b.ymax - b.ymin < 2.5f) return engine::Error{"'ymax' must lie at least 2.5 above 'ymin'"};
    const auto it = j.find("planets");
    if (it == j.end() || !it->is_array() || it->size() < 2 || it->size() > 6)
        return engine::Error{"'planets' must hold 2..6 planets"};
    for (size_t n = 0; n < it->size(); ++n) {
        const auto& e = (*it)[n];
        if (!e.is_object()) return engine::Error{fmt::format("planet {}: not an object", n)};
        MatchingPlanet p;
        p.name = e.value("name", fmt::format("planet{}", n));
        const auto c = e.find("color");
        // Color is not called when the key is absent, so the reason has to be filled in here.
        if (c == e.end()) why = "'color' must be [r, g, b]";
        if (c == e.end() || !BoardJson::Color(*c, p.color, why))
            return engine::Error{fmt::format("planet {}: {}", n, why)};
        if (!BoardJson::Number(e, "radius", 0.2f, 0.9f, p.radius, why))
            return engine::Error{fmt::format("planet {}: {}", n, why)};
        const auto ring = e.find("ring");
        // The ring is optional: a missing or non-boolean value counts as no ring rather than as an
        // error.
        p.ring = ring != e.end() && ring->is_boolean() && ring->get<bool>();
        b.planets.push_back(std::move(p));
    }
    return std::vector<MatchingBoard>{std::move(b)};
}

const MatchingBoard& Get() {
    // Parse on success and Builtin both yield exactly one board, which is what front() relies on.
    return TaskBoards::Load<MatchingBoard>("tasks/matching_planets.json", "matching", Parse,
                                           Builtin)
        .front();
}

}  // namespace MatchingPlanets
