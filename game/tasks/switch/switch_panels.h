#pragma once
// Switch panels read from assets/tasks/switch_panels.json: where each switch
// of a panel stands, in board units (x right, y up, origin at the centre).

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

struct SwitchPanelLayout {
    std::string name;
    std::vector<glm::vec2> switches;
};

namespace SwitchPanels {
/// Half width and half height of the area switches may stand in.
constexpr glm::vec2 kArea{4.0f, 1.6f};
engine::Result<std::vector<SwitchPanelLayout>> Parse(std::string_view json);
/// The panels of the current App's assets (built-in ones when the file is bad).
const std::vector<SwitchPanelLayout>& Get();
}  // namespace SwitchPanels
