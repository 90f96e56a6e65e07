/*
 * Reads range-checked numbers, vectors and colours out of parsed JSON for callers that fill in
 * defaults first. Every reader writes its output only after all checks have passed, so a failed
 * read leaves the old value whole.
 */
#include "game/tasks/common/board_json.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace BoardJson {

bool Number(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
            std::string& why) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    // is_number comes first because get<float> throws on a string or an array. Both bounds are
    // inclusive.
    if (!it->is_number() || !std::isfinite(it->get<float>()) || it->get<float>() < lo ||
        it->get<float>() > hi) {
        why = fmt::format("'{}' must be a number in {}..{}", key, lo, hi);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool Vec3(const nlohmann::json& j, const char* key, float lo, float hi, glm::vec3& out,
          std::string& why) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        why = fmt::format("'{}' must be [x, y, z]", key);
        return false;
    }
    // Collected in a local so that a bad third part cannot leave out with two new ones.
    glm::vec3 v{0};
    for (int k = 0; k < 3; ++k) {
        const nlohmann::json& p = (*it)[static_cast<size_t>(k)];
        if (!p.is_number() || p.get<float>() < lo || p.get<float>() > hi) {
            why = fmt::format("'{}' parts must be {}..{}", key, lo, hi);
            return false;
        }
        v[k] = p.get<float>();
    }
    out = v;
    return true;
}

// Takes the value itself rather than a key, so handling an absent colour is up to the caller.
bool Color(const nlohmann::json& value, glm::vec4& out, std::string& why) {
    if (!value.is_array() || value.size() != 3) {
        why = "a colour must be [r, g, b]";
        return false;
    }
    glm::vec4 c{1};
    for (int k = 0; k < 3; ++k) {
        const nlohmann::json& p = value[static_cast<size_t>(k)];
        if (!p.is_number() || p.get<float>() < 0 || p.get<float>() > 1) {
            why = "colour parts are 0..1";
            return false;
        }
        c[k] = p.get<float>();
    }
    out = c;
    return true;
}

}  // namespace BoardJson
