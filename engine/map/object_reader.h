#pragma once
// Typed reading of one map object's fields. Each wrong or missing field adds a
// MapIssue naming the object, its line and the field, and answers the default,
// so one pass reports every problem of a file.

#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/map_file.h"

namespace engine::map {

class ObjectReader {
public:
    ObjectReader(const MapObject& object, std::vector<MapIssue>& errors)
        : m_object(object), m_errors(errors), m_errorsBefore(errors.size()) {}

    const MapObject& object() const { return m_object; }
    bool Has(std::string_view key) const;
    /// No issue was added through this reader.
    bool ok() const { return m_errors.size() == m_errorsBefore; }
    void Fail(std::string message);

    /// Refuses fields outside `known` (catches misspelt field names).
    void Known(std::initializer_list<std::string_view> known);

    float Float(std::string_view key, float fallback, float lo, float hi);
    int Int(std::string_view key, int fallback, int lo, int hi);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string fallback);
    /// Required [x, y].
    glm::vec2 Vec2(std::string_view key);
    glm::vec2 Vec2(std::string_view key, glm::vec2 fallback);
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback);
    std::vector<int> IntList(std::string_view key, int lo, int hi, bool required);
    std::vector<glm::vec2> Vec2List(std::string_view key, size_t minCount);
    /// "#rrggbb".
    glm::vec3 Color(std::string_view key, glm::vec3 fallback);

private:
    const nlohmann::json* Get(std::string_view key) const;
    bool ReadVec(const nlohmann::json& j, int n, float* out);

    const MapObject& m_object;
    std::vector<MapIssue>& m_errors;
    size_t m_errorsBefore;
};

}  // namespace engine::map
