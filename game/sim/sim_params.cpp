/*
 * Turns NAME=V1,V2 text into numbers and writes such values into a parsed copy of the game data,
 * which then goes back through the game's own parser to become a Design. MakeDesign drives the
 * second half: the bot's values go straight into the Design, while other names go through Apply,
 * which finds the fields and hands them to SetNumber. The first failure ends the work and comes
 * back as an engine::Error. Two more functions read the shipped text and test-load the map, both
 * choosing the assets folder the same way.
 */
#include "game/sim/sim_params.h"

#include <fmt/format.h>

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "game/map/match_map.h"
#include "game/match/game_data.h"

namespace sim {
namespace {

using nlohmann::json;

// MakeDesign sends any name listed here other than TaskDurationAI to maxNodeDistance, so a third
// name needs its own branch there.
constexpr std::string_view kBotParams[] = {"TaskDurationAI", "MaxNodeDistance"};

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// callers refuse or fail to match those.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1)
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// Writes `value` into an existing number (or flag); whether the field takes it is the game
// data parser's to say (a fraction for a whole number is refused there, naming the field).
engine::Result<bool> SetNumber(json& slot, const std::string& where, double value) {
    if (slot.is_boolean()) {
        if (value != 0 && value != 1) return engine::Error{fmt::format("{} is a flag: 0 or 1", where)};
        slot = value != 0;
    } else if (slot.is_number()) {
        // A whole value is stored as an integer so that a whole-number field can take it: 3.0 goes
        // in as 3, 2.5 stays a fraction. Below 1e15 a double holds whole numbers exactly and the
        // cast cannot overflow.
        if (std::floor(value) == value && std::abs(value) < 1e15)
            slot = static_cast<std::int64_t>(value);
        else
            slot = value;
    } else {
        return engine::Error{fmt::format("{} is not a number", where)};
    }
    return true;
}

// Every field named `key` anywhere in `node`.
void Collect(json& node, const std::string& key, const std::string& path,
             std::vector<std::pair<json*, std::string>>& out) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string p = path.empty() ? it.key() : path + "." + it.key();
            // A key that matches but holds an object or array is searched further instead of being
            // taken. The pointers collected stay good because SetNumber overwrites values in place
            // and adds or removes nothing.
            if (it.key() == key && (it->is_number() || it->is_boolean()))
                out.emplace_back(&*it, p);
            else
                Collect(*it, key, p, out);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i)
            Collect(node[i], key, fmt::format("{}.{}", path, i), out);
    }
}

// A bare name may write several fields before one fails; the half-changed document does no harm
// because MakeDesign then drops it.
engine::Result<bool> Apply(json& doc, const Param& p) {
    if (p.name.find('.') == std::string::npos) {
        std::vector<std::pair<json*, std::string>> slots;
        Collect(doc, p.name, {}, slots);
        if (slots.empty())
            return engine::Error{fmt::format("no designer field '{}' in {}", p.name,
                                             GameData::kAssetPath)};
        for (auto& [slot, where] : slots)
            if (auto r = SetNumber(*slot, where, p.value); !r) return r;
        return true;
    }
    json* node = &doc;
    for (const std::string& part : Split(p.name, '.')) {
        size_t index = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        // A part is an index only if all of it is digits and it lies inside the array, so "1x"
        // fails. Under an object the same digits are looked up as a key.
        if (node->is_array() && ec == std::errc() && end == part.data() + part.size() &&
            index < node->size()) {
            // contains() has to come before the lookup below, since operator[] on a missing key
            // would insert a null field instead of failing.
            node = &(*node)[index];
        } else if (node->is_object() && node->contains(part)) {
            node = &(*node)[part];
        } else {
            return engine::Error{fmt::format("no designer field '{}' in {}", p.name,
                                             GameData::kAssetPath)};
        }
    }
    return SetNumber(*node, p.name, p.value);
}

}  // namespace

bool IsBotParam(const std::string& name) {
    for (std::string_view b : kBotParams)
        if (name == b) return true;
    return false;
}

engine::Result<std::pair<std::string, std::vector<double>>> ParseParamList(const std::string& text) {
    const auto eq = text.find('=');
    // Needs at least one character on both sides of the first '=', so "=1" and "X=" are refused.
    if (eq == std::string::npos || eq == 0 || eq + 1 >= text.size())
        return engine::Error{fmt::format("'{}' is not NAME=V1,V2,...", text)};
    std::vector<double> values;
    for (const std::string& v : Split(text.substr(eq + 1), ',')) {
        // strtod rather than from_chars (the browser build's library has no floating-point
        // from_chars), with its strictness: no leading space or '+', no hexadecimal.
        const bool plain = !v.empty() && v[0] != '+' && !std::isspace(static_cast<unsigned char>(v[0])) &&
                           v.find_first_of("xX") == std::string::npos;
        char* end = nullptr;
        // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
        // reject a good number.
        errno = 0;
        const double d = plain ? std::strtod(v.c_str(), &end) : 0;
        // The end check refuses leftovers such as "1.5s", and isfinite refuses the "inf" and "nan"
        // that strtod accepts.
        if (!plain || end != v.c_str() + v.size() || errno == ERANGE || !std::isfinite(d))
            return engine::Error{fmt::format("'{}' in '{}' is not a number", v, text)};
        values.push_back(d);
    }
    return std::make_pair(text.substr(0, eq), std::move(values));
}

engine::Result<Design> MakeDesign(const std::string& gameDataText, const std::vector<Param>& params) {
    // With exceptions turned off, bad text comes back as a discarded value, tested next.
    json doc = json::parse(gameDataText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return engine::Error{fmt::format("{} does not parse", GameData::kAssetPath)};
    Design d;
    // Values apply in the order given, so a dotted path after a bare name overrides that one
    // field, and the reverse order loses it.
    for (const Param& p : params) {
        if (IsBotParam(p.name)) {
            // Written as a negated range so that NaN fails too. The lower bound keeps a given
            // value apart from the negative default that means the template's own.
            if (!(p.value >= 0 && p.value <= 600))
                return engine::Error{fmt::format("{} must be within [0, 600], not {:g}", p.name,
                                                 p.value)};
            (p.name == "TaskDurationAI" ? d.taskDurationAI : d.maxNodeDistance) =
                static_cast<float>(p.value);
            continue;
        }
        if (auto r = Apply(doc, p); !r) return engine::Error{r.error()};
    }
    // Serialising and parsing again puts the edited values through the game's own checks. This
    // happens even without parameters, so a successful Design always carries data.
    auto parsed = GameData::FromJson(doc.dump());
    if (!parsed) return engine::Error{parsed.error()};
    d.data = std::make_shared<const GameData>(std::move(parsed.value()));
    return d;
}

namespace {
engine::Resources ResourcesAt(const std::filesystem::path& assetsDir) {
    return assetsDir.empty() ? engine::Resources() : engine::Resources(assetsDir);
}
}  // namespace

engine::Result<std::string> ShippedGameDataText(const std::filesystem::path& assetsDir) {
    const engine::Resources res = ResourcesAt(assetsDir);
    if (auto text = res.ReadText(GameData::kAssetPath)) return *text;
    return engine::Error{fmt::format("{} could not be read under {}", GameData::kAssetPath,
                                     res.root().string())};
}

engine::Result<bool> CheckShippedMap(const std::filesystem::path& assetsDir) {
    const engine::Resources res = ResourcesAt(assetsDir);
    const MatchMapLoad load = MatchMap::Load(res);
    if (load.ok()) return true;
    const std::string first =
        load.errors.empty() ? std::string("no map") : load.errors.front().Describe(load.file);
    return engine::Error{fmt::format(
        "{} under {} does not load ({} error(s), the first: {}); the game would play the built-in "
        "fallback map instead, so nothing is measured",
        MatchMap::kBaseMapPath, res.root().string(), load.errors.size(), first)};
}

}  // namespace sim
