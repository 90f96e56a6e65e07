/*
 * Turns the JSON text of a level into a Level, or into one error naming the file and the field
 * path. Parse checks the top-level fields, then reads the player setup, the bots and the missions
 * in that order, because each mission is checked against the role and bots already read. One
 * Reader is passed through all of it and keeps the first error, which ends the list loops and
 * makes Parse return the error in place of the level. Optional fields left out keep the defaults
 * of their structs.
 */
#include "game/missions/level.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "game/missions/kinds/mission_kinds.h"

using nlohmann::json;

Level::Level() = default;
Level::~Level() = default;
Level::Level(Level&&) noexcept = default;
Level& Level::operator=(Level&&) noexcept = default;

namespace {

// Reads one file; the first error wins and names the field path.
class Reader {
public:
    explicit Reader(std::string file) : m_file(std::move(file)) {}
    std::optional<std::string> error;

    void Fail(const std::string& path, const std::string& what) {
        // Later failures are dropped, so a caller may carry on after an error without hiding its
        // cause behind a follow-up message.
        if (!error) error = fmt::format("{}: {}: {}", m_file, path, what);
    }
    // Unknown fields are errors, so a misspelt name cannot silently fall back to a default.
    bool OnlyFields(const json& obj, const std::string& path,
                    std::initializer_list<std::string_view> allowed) {
        if (!obj.is_object()) {
            Fail(path.empty() ? "(top)" : path, "must be an object");
            return false;
        }
        // With several unknown keys, only the first one met is reported.
        for (const auto& [key, value] : obj.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || key == a;
            if (!known) Fail(Join(path, key), "unknown field");
        }
        // This is also false when an earlier part of the file has failed, so callers that test it
        // skip their reads from then on.
        return !error;
    }
    static std::string Join(const std::string& path, const std::string& key) {
        // For example, "bots[0]" and "id" give "bots[0].id", while an empty path and "index" give
        // just "index".
        return path.empty() ? key : path + "." + key;
    }
    // The pointer refers into the parsed document and is valid only as long as that is. An
    // explicit JSON null counts as present, so it fails the caller's type check even for an
    // optional field.
    const json* Field(const json& obj, const std::string& path, const char* key, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(Join(path, key), "missing");
            return nullptr;
        }
        return &*it;
    }
    void Int(const json& obj, const std::string& path, const char* key, std::int32_t& out,
             bool required = true) {
        const json* v = Field(obj, path, key, required);
        if (!v) return;
        // A number written as 2.0 is a float to the JSON library and fails here. On failure the
        // output keeps its earlier value.
        if (!v->is_number_integer() || v->get<std::int64_t>() < INT32_MIN ||
            v->get<std::int64_t>() > INT32_MAX)
            Fail(Join(path, key), "must be a 32-bit integer");
        else
            out = v->get<std::int32_t>();
    }
    void Bool(const json& obj, const std::string& path, const char* key, bool& out,
              bool required = false) {
        const json* v = Field(obj, path, key, required);
        if (!v) return;
        if (!v->is_boolean())
            Fail(Join(path, key), "must be true or false");
        else
            out = v->get<bool>();
    }
    void String(const json& obj, const std::string& path, const char* key, std::string& out,
                bool required = true) {
        const json* v = Field(obj, path, key, required);
        if (!v) return;
        if (!v->is_string())
            Fail(Join(path, key), "must be a string");
        else
            out = v->get<std::string>();
    }
    void Vec3(const json& obj, const std::string& path, const char* key, glm::vec3& out,
              bool required = true) {
        const json* v = Field(obj, path, key, required);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) {
            Fail(Join(path, key), "must be [x, y, z]");
            return;
        }
        for (size_t i = 0; i < 3; ++i) {
            // Anything that is not a number becomes NAN, so the finite test below rejects it with
            // the same message.
            const double d = (*v)[i].is_number() ? (*v)[i].get<double>() : NAN;
            if (!std::isfinite(d) || std::fabs(d) > 1e6) {
                Fail(Join(path, key), "must be [x, y, z] of numbers within a million");
                return;
            }
            // Components are stored as they pass, so [1, "a", 3] sets x to 1 before failing; the
            // recorded error keeps that half-read vector out of any returned level.
            out[static_cast<glm::length_t>(i)] = static_cast<float>(d);
        }
    }

private:
    std::string m_file;
};

// A mission can come back non-null although one of its fields failed, so the caller must test the
// reader's error as well as the pointer.
std::unique_ptr<Mission> ReadMission(Reader& r, const json& m, const std::string& path) {
    if (!m.is_object()) {
        r.Fail(path, "must be an object");
        return nullptr;
    }
    std::string kind;
    r.String(m, path, "kind", kind);
    // Without this exit, a missing kind would go on through the comparisons as an empty string.
    if (r.error) return nullptr;
    if (kind == "Emergency") {
        r.OnlyFields(m, path, {"kind"});
        return std::make_unique<Emergency>();
    }
    if (kind == "GoHatch") {
        auto k = std::make_unique<GoHatch>();
        if (r.OnlyFields(m, path, {"kind", "hatchId"})) r.Int(m, path, "hatchId", k->hatchId);
        return k;
    }
    if (kind == "GoTo") {
        auto k = std::make_unique<GoTo>();
        if (r.OnlyFields(m, path, {"kind", "position"})) r.Vec3(m, path, "position", k->position);
        return k;
    }
    if (kind == "HitCrew") {
        auto k = std::make_unique<HitCrew>();
        if (r.OnlyFields(m, path, {"kind", "botId"})) r.Int(m, path, "botId", k->botId);
        return k;
    }
    if (kind == "MakeSabotage") {
        auto k = std::make_unique<MakeSabotage>();
        if (r.OnlyFields(m, path, {"kind", "isLightSabotage", "roomName"})) {
            r.Bool(m, path, "isLightSabotage", k->isLightSabotage);
            // The flag has to be read first, since it decides whether the room is required: an
            // entry with only its kind fails with "roomName: missing", and one with
            // isLightSabotage true passes without a room.
            r.String(m, path, "roomName", k->roomName, !k->isLightSabotage);
        }
        return k;
    }
    if (kind == "MakeTask") {
        auto k = std::make_unique<MakeTask>();
        if (r.OnlyFields(m, path, {"kind", "taskIndex"})) r.Int(m, path, "taskIndex", k->taskIndex);
        return k;
    }
    if (kind == "ReportBody") {
        auto k = std::make_unique<ReportBody>();
        if (r.OnlyFields(m, path, {"kind", "botId", "deadOnStart"})) {
            r.Int(m, path, "botId", k->botId);
            r.Bool(m, path, "deadOnStart", k->deadOnStart);
        }
        return k;
    }
    if (kind == "Vote") {
        auto k = std::make_unique<Vote>();
        if (r.OnlyFields(m, path, {"kind", "againstBotId"}))
            r.Int(m, path, "againstBotId", k->againstBotId);
        return k;
    }
    // The list in this message is written by hand, so a new kind needs adding here as well as a
    // branch above.
    r.Fail(path + ".kind",
           fmt::format("unknown mission kind '{}' (Emergency, GoHatch, GoTo, HitCrew, "
                       "MakeSabotage, MakeTask, ReportBody, Vote)",
                       kind));
    return nullptr;
}

}  // namespace

engine::Result<Level> Level::Parse(const std::string& text, const std::string& file) {
    // The last argument turns exceptions off; bad text yields a discarded value, tested on the
    // next line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return engine::Error{file + ": not valid JSON"};
    Reader r(file);
    Level level;
    // The reads below rely on the document being an object. A false result always comes with an
    // error set, which makes the dereference valid.
    if (!r.OnlyFields(doc, "", {"index", "playerSetup", "botCanReport", "bots", "missions"}))
        return engine::Error{*r.error};
    r.Int(doc, "", "index", level.index);
    if (!r.error && level.index < 1) r.Fail("index", "must be 1 or more");
    r.Bool(doc, "", "botCanReport", level.botCanReport);

    if (const json* p = r.Field(doc, "", "playerSetup", true);
        p && r.OnlyFields(*p, "playerSetup", {"role", "spawnPosition", "spawnRotation"})) {
        std::string role;
        r.String(*p, "playerSetup", "role", role);
        if (role == "Imposter")
            level.playerSetup.role = LevelRole::Imposter;
        else if (role == "Crew")
            level.playerSetup.role = LevelRole::Crew;
        else if (!r.error)
            r.Fail("playerSetup.role", "must be \"Imposter\" or \"Crew\"");
        r.Vec3(*p, "playerSetup", "spawnPosition", level.playerSetup.spawnPosition);
        // Only the rotation may be left out; the role and the spawn position are required.
        r.Vec3(*p, "playerSetup", "spawnRotation", level.playerSetup.spawnRotation, false);
    }

    // A level may have no bots, but then a mission naming one fails further down.
    if (const json* bots = r.Field(doc, "", "bots", false)) {
        if (!bots->is_array()) r.Fail("bots", "must be a list");
        for (size_t i = 0; !r.error && bots->is_array() && i < bots->size(); ++i) {
            const std::string path = fmt::format("bots[{}]", i);
            const json& b = (*bots)[i];
            if (!r.OnlyFields(b, path, {"id", "type", "position", "rotation"})) break;
            BotMissionSetup s;
            r.Int(b, path, "id", s.id);
            if (!r.error && s.id < 0) r.Fail(path + ".id", "must be 0 or more");
            std::string type = "Default";
            r.String(b, path, "type", type, false);
            if (type == "Standing")
                s.type = BotMissionSetup::BotType::Standing;
            else if (type != "Default" && !r.error)
                r.Fail(path + ".type", "must be \"Default\" or \"Standing\"");
            // A standing bot must say where it stands; a default one may leave its position out.
            const bool standing = s.type == BotMissionSetup::BotType::Standing;
            r.Vec3(b, path, "position", s.position, standing);
            r.Vec3(b, path, "rotation", s.rotation, false);
            // The new bot is not in the list yet, so it cannot match itself. Ids 0, 1, 0 fail at
            // "bots[2].id".
            for (const BotMissionSetup& o : level.bots)
                if (!r.error && o.id == s.id)
                    r.Fail(path + ".id", fmt::format("bot id {} is used twice", s.id));
            level.bots.push_back(s);
        }
    }

    const json* missions = r.Field(doc, "", "missions", true);
    if (missions && !missions->is_array()) r.Fail("missions", "must be a list");
    // After an earlier error the loop body never runs, so missions are not judged against a
    // half-read setup.
    if (missions && missions->is_array()) {
        if (missions->empty()) r.Fail("missions", "a level needs at least one mission");
        for (size_t i = 0; !r.error && i < missions->size(); ++i) {
            const std::string path = fmt::format("missions[{}]", i);
            auto m = ReadMission(r, (*missions)[i], path);
            if (r.error || !m) break;
            // The bot list is complete by now. With bots 0 and 1, a HitCrew mission for bot 3 is
            // refused here instead of never finding its target in the match.
            if (const int id = m->namedBot(); id >= 0) {
                bool found = false;
                for (const BotMissionSetup& b : level.bots) found = found || b.id == id;
                if (!found)
                    r.Fail(path,
                           fmt::format("names bot {}, which the level's bots do not have", id));
            }
            if (!r.error && m->needsImposter() && level.playerSetup.role != LevelRole::Imposter)
                r.Fail(path, fmt::format("a {} mission needs playerSetup.role \"Imposter\"",
                                         Mission::KindName(m->kind())));
            // Missions keep the order of the file, and the list takes ownership of each.
            level.missions.push_back(std::move(m));
        }
    }
    // Errors recorded since the top-level check surface here, and the partly filled level is
    // dropped.
    if (r.error) return engine::Error{*r.error};
    return level;
}
