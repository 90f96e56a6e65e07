#include "game/tasks/matching/matching_planets.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/task_boards.h"

namespace {
std::vector<MatchingBoard> Builtin() {
    MatchingBoard b;
    const glm::vec4 colors[6] = {{0.95f, 0.45f, 0.2f, 1}, {0.3f, 0.65f, 1, 1},
                                 {0.45f, 0.9f, 0.4f, 1},  {0.9f, 0.3f, 0.7f, 1},
                                 {1, 0.85f, 0.3f, 1},     {0.6f, 0.5f, 1, 1}};
    for (int i = 0; i < 6; ++i)
        b.planets.push_back({fmt::format("planet{}", i), colors[i], 0.5f, i % 2 == 1});
    return {b};
}

bool Number(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
            std::string& why) {
    const auto it = j.find(key);
    if (it == j.end()) return true;  // keeps the default
    if (!it->is_number() || !std::isfinite(it->get<float>()) || it->get<float>() < lo ||
        it->get<float>() > hi) {
        why = fmt::format("'{}' must be a number in {}..{}", key, lo, hi);
        return false;
    }
    out = it->get<float>();
    return true;
}
}  // namespace

namespace MatchingPlanets {

engine::Result<std::vector<MatchingBoard>> Parse(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    MatchingBoard b;
    std::string why;
    if (!Number(j, "x", 0.5f, 10, b.x, why) || !Number(j, "ymin", -10, 10, b.ymin, why) ||
        !Number(j, "ymax", -10, 10, b.ymax, why) || !Number(j, "z", 2, 50, b.z, why))
        return engine::Error{why};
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
        if (c == e.end() || !c->is_array() || c->size() != 3)
            return engine::Error{fmt::format("planet {}: 'color' must be [r, g, b]", n)};
        for (size_t k = 0; k < 3; ++k) {
            if (!(*c)[k].is_number() || (*c)[k].get<float>() < 0 || (*c)[k].get<float>() > 1)
                return engine::Error{fmt::format("planet {}: colour parts are 0..1", n)};
            p.color[static_cast<int>(k)] = (*c)[k].get<float>();
        }
        if (!Number(e, "radius", 0.2f, 0.9f, p.radius, why))
            return engine::Error{fmt::format("planet {}: {}", n, why)};
        const auto ring = e.find("ring");
        p.ring = ring != e.end() && ring->is_boolean() && ring->get<bool>();
        b.planets.push_back(std::move(p));
    }
    return std::vector<MatchingBoard>{std::move(b)};
}

const MatchingBoard& Get() {
    return TaskBoards::Load<MatchingBoard>("tasks/matching_planets.json", "matching", Parse,
                                           Builtin)
        .front();
}

}  // namespace MatchingPlanets
