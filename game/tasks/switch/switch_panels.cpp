/*
 * Reads switch layouts from JSON and checks that a panel's levers fit the board and keep clear of
 * each other. Parse stops at the first fault and names the panel by its zero-based index, so it
 * returns either the full list or an error. Get gives the shared loader Parse and a built-in panel
 * of four levers.
 */
#include "game/tasks/switch/switch_panels.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/task_boards.h"

namespace {
constexpr size_t kMaxSwitches = 12;
constexpr float kMinGap = 1.2f;  // side by side, levers closer than this would overlap
constexpr float kRowGap = 3.2f;  // one above the other: a lever with its lamp

std::vector<SwitchPanelLayout> Builtin() {
    // Spaced 1.6 apart, so they would pass the checks in Parse too.
    return {{"builtin", {{-2.4f, 0}, {-0.8f, 0}, {0.8f, 0}, {2.4f, 0}}}};
}
}  // namespace

namespace SwitchPanels {

engine::Result<std::vector<SwitchPanelLayout>> Parse(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    const auto it = j.find("panels");
    if (it == j.end() || !it->is_array() || it->empty())
        return engine::Error{"'panels' must be a non-empty array"};
    std::vector<SwitchPanelLayout> out;
    for (size_t n = 0; n < it->size(); ++n) {
        const auto& e = (*it)[n];
        auto bad = [&](const std::string& why) {
            return engine::Error{fmt::format("panel {}: {}", n, why)};
        };
        if (!e.is_object()) return bad("not an object");
        SwitchPanelLayout p;
        const auto name = e.find("name");
        // A missing or non-string name is no error; the first panel then becomes "panel0".
        p.name = name != e.end() && name->is_string() ? name->get<std::string>()
                                                      : fmt::format("panel{}", n);
        const auto sw = e.find("switches");
        if (sw == e.end() || !sw->is_array() || sw->empty() || sw->size() > kMaxSwitches)
            return bad(fmt::format("'switches' must hold 1..{} positions", kMaxSwitches));
        for (size_t i = 0; i < sw->size(); ++i) {
            const auto& q = (*sw)[i];
            if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number())
                return bad(fmt::format("switch {} must be [x, y]", i));
            const glm::vec2 at{q[0].get<float>(), q[1].get<float>()};
            // A NaN would slip through the range comparisons, hence the finiteness test. Positions
            // right on the edge are allowed.
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::abs(at.x) > kArea.x ||
                std::abs(at.y) > kArea.y)
                return bad(fmt::format("switch {} lies outside ±{} × ±{}", i, kArea.x, kArea.y));
            // Too close on both axes means overlap: (0, 0) and (1, 0) fail, while (0, -1.6) and
            // (0, 1.6) pass, being exactly 3.2 apart.
            for (const glm::vec2& o : p.switches)
                if (std::abs(o.x - at.x) < kMinGap && std::abs(o.y - at.y) < kRowGap)
                    return bad(fmt::format("switch {} overlaps another", i));
            p.switches.push_back(at);
        }
        out.push_back(std::move(p));
    }
    return out;
}

const std::vector<SwitchPanelLayout>& Get() {
    return TaskBoards::Load<SwitchPanelLayout>("tasks/switch_panels.json", "switch", Parse,
                                               Builtin);
}

}  // namespace SwitchPanels
