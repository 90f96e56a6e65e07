/*
 * Reads the fields of one map object out of its JSON properties, checking type and range on the
 * way. The typed readers look a field up through Get; an absent optional field quietly gives the
 * fallback, while a bad one is recorded through Fail and gives the fallback or an empty list.
 * Reading goes on after an error, so a caller reads the fields it wants and then asks ok() whether
 * the values can be used.
 */
#include "engine/map/object_reader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine::map {

// The pointer leads into the object's own properties, so it lives as long as they do. A field
// written as JSON null is still present: it gives a pointer and then fails the type tests.
const nlohmann::json* ObjectReader::Get(std::string_view key) const {
    auto it = m_object.props.find(key);
    return it == m_object.props.end() ? nullptr : &*it;
}

bool ObjectReader::Has(std::string_view key) const { return Get(key) != nullptr; }

// The list is shared with the caller, and ok() compares its length with the length at
// construction.
void ObjectReader::Fail(std::string message) {
    m_errors.push_back({m_object.line, m_object.id, std::move(message)});
}

// Reports each unknown field separately, so two misspelt names give two issues.
void ObjectReader::Known(std::initializer_list<std::string_view> known) {
    for (auto it = m_object.props.begin(); it != m_object.props.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) Fail(fmt::format("unknown field '{}' for a {}", it.key(), m_object.kind));
    }
}

// Whole numbers are accepted too. Both bounds are inclusive, and a value outside them is replaced
// by the fallback, not clamped. The fallback itself is not checked.
float ObjectReader::Float(std::string_view key, float fallback, float lo, float hi) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    if (!j->is_number()) {
        Fail(fmt::format("field '{}' must be a number", key));
        return fallback;
    }
    const double v = j->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        Fail(fmt::format("field '{}' = {} is outside [{}, {}]", key, v, lo, hi));
        return fallback;
    }
    return static_cast<float>(v);
}

// A number written with a fraction, such as 3.0, is refused.
int ObjectReader::Int(std::string_view key, int fallback, int lo, int hi) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    if (!j->is_number_integer()) {
        Fail(fmt::format("field '{}' must be an integer", key));
        return fallback;
    }
    // Read wider than int so that a value like 3000000000 meets the range test before it is
    // narrowed.
    const auto v = j->get<long long>();
    if (v < lo || v > hi) {
        Fail(fmt::format("field '{}' = {} is outside [{}, {}]", key, v, lo, hi));
        return fallback;
    }
    return static_cast<int>(v);
}

// Only JSON true and false pass; 1 or "true" is reported.
bool ObjectReader::Bool(std::string_view key, bool fallback) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    if (!j->is_boolean()) {
        Fail(fmt::format("field '{}' must be true or false", key));
        return fallback;
    }
    return j->get<bool>();
}

std::string ObjectReader::String(std::string_view key, std::string fallback) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    if (!j->is_string()) {
        Fail(fmt::format("field '{}' must be text", key));
        return fallback;
    }
    return j->get<std::string>();
}

// Wants exactly n finite numbers within plus or minus 100000. It reports nothing itself, because
// the callers know the key, and on failure out may be partly filled, so they must drop it.
bool ObjectReader::ReadVec(const nlohmann::json& j, int n, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        const nlohmann::json& e = j[static_cast<size_t>(i)];
        if (!e.is_number()) return false;
        const double v = e.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e5) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

// Handles only the missing case and leaves the rest to the overload, so a malformed field is
// reported once.
glm::vec2 ObjectReader::Vec2(std::string_view key) {
    const nlohmann::json* j = Get(key);
    if (!j) {
        Fail(fmt::format("missing field '{}' ([column, row])", key));
        return glm::vec2(0);
    }
    return Vec2(key, glm::vec2(0));
}

glm::vec2 ObjectReader::Vec2(std::string_view key, glm::vec2 fallback) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    float v[2];
    if (!ReadVec(*j, 2, v)) {
        Fail(fmt::format("field '{}' must be two numbers", key));
        return fallback;
    }
    return {v[0], v[1]};
}

glm::vec3 ObjectReader::Vec3(std::string_view key, glm::vec3 fallback) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    float v[3];
    if (!ReadVec(*j, 3, v)) {
        Fail(fmt::format("field '{}' must be three numbers", key));
        return fallback;
    }
    return {v[0], v[1], v[2]};
}

// An empty list is accepted even when required, which concerns only a missing field. One bad entry
// discards the whole list: [1, 2, 99] with hi = 10 gives one issue and an empty result.
std::vector<int> ObjectReader::IntList(std::string_view key, int lo, int hi, bool required) {
    std::vector<int> out;
    const nlohmann::json* j = Get(key);
    if (!j) {
        if (required) Fail(fmt::format("missing field '{}' (a list of integers)", key));
        return out;
    }
    if (!j->is_array()) {
        Fail(fmt::format("field '{}' must be a list of integers", key));
        return out;
    }
    for (const nlohmann::json& e : *j) {
        if (!e.is_number_integer() || e.get<long long>() < lo || e.get<long long>() > hi) {
            Fail(fmt::format("field '{}' holds {}, not an integer in [{}, {}]", key, e.dump(), lo,
                             hi));
            return {};
        }
        out.push_back(static_cast<int>(e.get<long long>()));
    }
    return out;
}

// There is no optional form: a missing field and a wrong type give the same issue.
std::vector<glm::vec2> ObjectReader::Vec2List(std::string_view key, size_t minCount) {
    std::vector<glm::vec2> out;
    const nlohmann::json* j = Get(key);
    if (!j || !j->is_array()) {
        Fail(fmt::format("field '{}' must be a list of [column, row] points", key));
        return out;
    }
    for (const nlohmann::json& e : *j) {
        float v[2];
        if (!ReadVec(e, 2, v)) {
            Fail(fmt::format("field '{}' holds {}, not a [column, row] point", key, e.dump()));
            return {};
        }
        out.emplace_back(v[0], v[1]);
    }
    // A list that is too short is reported but still returned, so callers must check ok() before
    // relying on minCount.
    if (out.size() < minCount)
        Fail(fmt::format("field '{}' needs at least {} points, has {}", key, minCount, out.size()));
    return out;
}

// "#ff8000" parses to 0xff8000, whose bytes 255, 128 and 0 become about (1, 0.502, 0). The short
// form "#fff" is refused by the length test.
glm::vec3 ObjectReader::Color(std::string_view key, glm::vec3 fallback) {
    const nlohmann::json* j = Get(key);
    if (!j) return fallback;
    const std::string s = j->is_string() ? j->get<std::string>() : std::string();
    unsigned v = 0;
    if (s.size() == 7 && s[0] == '#') {
        auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
        // Parsing stops at the first character that is not a hex digit, so the end pointer must be
        // checked as well: "#12345g" would otherwise pass as 0x12345.
        if (ec == std::errc() && p == s.data() + 7)
            return glm::vec3(static_cast<float>((v >> 16) & 0xff),
                             static_cast<float>((v >> 8) & 0xff), static_cast<float>(v & 0xff)) /
                   255.0f;
    }
    Fail(fmt::format("field '{}' must be a \"#rrggbb\" colour", key));
    return fallback;
}

}  // namespace engine::map
