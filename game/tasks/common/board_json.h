#pragma once
// Field readers shared by the mini-games' boards files. Each leaves `out` as it
// is when the key is absent (the default stands) and answers false with the
// reason in `why` when the value is there but wrong.

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace BoardJson {
bool Number(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
            std::string& why);
/// [x, y, z] with every part in lo..hi.
bool Vec3(const nlohmann::json& j, const char* key, float lo, float hi, glm::vec3& out,
          std::string& why);
/// A colour value [r, g, b] with parts 0..1 (alpha 1).
bool Color(const nlohmann::json& value, glm::vec4& out, std::string& why);
}  // namespace BoardJson
