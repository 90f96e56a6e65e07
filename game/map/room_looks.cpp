/*
 * Turns the JSON text of the room looks into RoomLook and MapAtmosphere values, and picks the look
 * for a given room. Parse gives each JSON object its own Reader, which overwrites a field only
 * when its value passes, so a refused value leaves the struct's default and adds a line to the
 * error list. Of runs Parse on first use, keeps the result with the App and logs the errors. Both
 * For overloads go through Resolve, which falls from the named look to the default or corridor
 * look and then to the built-in one.
 */
#include "game/map/room_looks.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/map/match_map.h"

namespace {

// Writes out only after all six digits pass, so a bad colour leaves the caller's default whole.
// The digits gather into one 24-bit number with red on top: #ff8000 becomes 0xff8000 and then
// about (1, 0.502, 0).
bool Hex(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        v = v << 4 | static_cast<unsigned>(d);
    }
    out = glm::vec3((v >> 16 & 255u) / 255.0f, (v >> 8 & 255u) / 255.0f, (v & 255u) / 255.0f);
    return true;
}

// Reads the fields of one object it knows; every other key is an error, so a misspelt field
// never silently falls back.
class Reader {
public:
    // Keeps references to the object and the error list, so both must outlive the Reader.
    Reader(const nlohmann::json& j, std::string where, std::vector<std::string>& errors)
        : m_j(j), m_where(std::move(where)), m_errors(errors) {}
    void Color(const char* key, glm::vec3& out) {
        m_known.push_back(key);
        if (auto it = m_j.find(key); it != m_j.end() && !Hex(*it, out))
            Bad(key, "a #rrggbb colour");
    }
    // Both ends of the range are allowed, and a missing key is no error. The check runs on the
    // double, before it is narrowed to float.
    void Number(const char* key, float& out, float lo, float hi) {
        m_known.push_back(key);
        auto it = m_j.find(key);
        if (it == m_j.end()) return;
        if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi)
            Bad(key, fmt::format("a number from {} to {}", lo, hi));
        else
            out = it->get<float>();
    }
    void Flag(const char* key, bool& out) {
        m_known.push_back(key);
        auto it = m_j.find(key);
        if (it == m_j.end()) return;
        if (!it->is_boolean())
            Bad(key, "true or false");
        else
            out = it->get<bool>();
    }
    void Name(const char* key, std::string& out, std::vector<std::string_view> allowed = {}) {
        m_known.push_back(key);
        auto it = m_j.find(key);
        if (it == m_j.end()) return;
        // A value that is not a string becomes an empty one here, so the length test below refuses
        // both alike.
        const std::string v = it->is_string() ? it->get<std::string>() : std::string();
        if (v.empty() || v.size() > 32 ||
            (!allowed.empty() && std::find(allowed.begin(), allowed.end(), v) == allowed.end()))
            Bad(key, allowed.empty() ? "a short name" : "one of the known names");
        else
            out = v;
    }
    // Must come after the last field read: each read adds its key to m_known, and a key not yet
    // there is reported as unknown. The key "//" is let through, so an object can carry a note.
    void Finish() {
        for (auto it = m_j.begin(); it != m_j.end(); ++it)
            if (it.key() != "//" &&
                std::find(m_known.begin(), m_known.end(), it.key()) == m_known.end())
                m_errors.push_back(fmt::format("{}: unknown field '{}'", m_where, it.key()));
    }

private:
    void Bad(const char* key, const std::string& what) {
        m_errors.push_back(fmt::format("{}: '{}' must be {}", m_where, key, what));
    }
    const nlohmann::json& m_j;
    std::string m_where;
    std::vector<std::string>& m_errors;
    std::vector<std::string> m_known;
};

const std::vector<std::string_view> kBlocks = {"crates", "machines", "lockers"};
const std::vector<std::string_view> kLows = {"plants", "benches", "counters", "beds", "consoles"};
const std::vector<std::string_view> kWalls = {"valves", "screens"};

}  // namespace

RoomLooks RoomLooks::Parse(std::string_view text, std::vector<std::string>& errors) {
    RoomLooks out;
    // With exceptions off, broken text yields a discarded value, which is not an object and so
    // ends in the same error as a top-level array.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        errors.push_back("not a JSON object");
        return out;
    }
    if (auto a = j.find("atmosphere"); a != j.end() && a->is_object()) {
        Reader r(*a, "atmosphere", errors);
        MapAtmosphere& m = out.atmosphere;
        r.Color("sky", m.sky);
        r.Color("ground", m.ground);
        r.Color("fog", m.fog);
        r.Number("fogDensity", m.fogDensity, 0, 1);
        r.Number("fogStart", m.fogStart, 0, 500);
        r.Color("caustic", m.caustic);
        r.Color("sun", m.sun);
        r.Number("sunIntensity", m.sunIntensity, 0, 4);
        r.Color("seabed", m.seabed);
        r.Finish();
    }
    if (auto l = j.find("looks"); l != j.end() && l->is_object()) {
        for (auto it = l->begin(); it != l->end(); ++it) {
            if (!it->is_object()) {
                errors.push_back(fmt::format("look '{}' is not an object", it.key()));
                continue;
            }
            RoomLook look;
            look.name = it.key();
            std::vector<std::string_view> floors(std::begin(kFloorPatterns),
                                                 std::end(kFloorPatterns));
            Reader r(*it, "look '" + it.key() + "'", errors);
            r.Name("floor", look.floor, floors);
            r.Color("trim", look.trim);
            r.Name("blocks", look.blocks, kBlocks);
            r.Name("lows", look.lows, kLows);
            r.Name("walls", look.walls, kWalls);
            r.Flag("pipes", look.pipes);
            r.Flag("flooded", look.flooded);
            r.Number("caustics", look.caustics, 0, 2);
            r.Name("ambience", look.ambience);
            r.Name("steps", look.steps);
            r.Finish();
            // Stored even when some of its fields were refused; those hold the RoomLook defaults.
            out.looks[look.name] = look;
        }
    } else {
        errors.push_back("no 'looks' object");
    }
    // Has to follow the looks, because a name is accepted only if its look was read. Otherwise the
    // member keeps its initial name.
    for (auto [key, field] :
         {std::pair{"default", &out.defaultLook}, std::pair{"corridor", &out.corridorLook}}) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_string() && out.looks.count(it->get<std::string>()))
                *field = it->get<std::string>();
            else
                errors.push_back(fmt::format("'{}' names no look", key));
        }
    }
    return out;
}

const RoomLooks& RoomLooks::Of(engine::App& app) {
    struct Holder {
        bool loaded = false;
        RoomLooks looks;
    };
    Holder& h = app.Statics<Holder>();
    if (h.loaded) return h.looks;
    // Set before reading, so a missing or broken file is tried and logged once rather than on each
    // call.
    h.loaded = true;
    std::vector<std::string> errors;
    if (auto text = app.resources().ReadText(kPath)) {
        h.looks = Parse(*text, errors);
    } else {
        errors.push_back("file missing");
    }
    for (const auto& e : errors) engine::log::Error("{}: {}; defaults used there", kPath, e);
    return h.looks;
}

const RoomLook* RoomLooks::Find(std::string_view name) const {
    // The map's transparent comparator lets a string_view search without building a string.
    auto it = looks.find(name);
    return it == looks.end() ? nullptr : &it->second;
}

const RoomLook& RoomLooks::For(const MapRoom& room) const {
    return Resolve(room.name, room.look, room.corridor);
}

const RoomLook& RoomLooks::For(const engine::map::RoomDef& room) const {
    return Resolve(room.name, room.look, room.corridor);
}

// The result refers into this object, so it must not be kept beyond the RoomLooks or the map entry
// it came from.
const RoomLook& RoomLooks::Resolve(const std::string& name, const std::string& look,
                                   bool corridor) const {
    if (!look.empty()) {
        if (const RoomLook* l = Find(look)) return *l;
        // Logged once per room name: a map may be loaded many times.
        static thread_local std::vector<std::string> warned;
        if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
            warned.push_back(name);
            engine::log::Error("room \"{}\" names unknown look '{}'; the default look is used",
                               name, look);
        }
    }
    // An unknown named look ends up here too. When the file was missing the map is empty, so this
    // search also fails and m_fallback, a RoomLook with its initial values, answers.
    if (const RoomLook* l = Find(corridor ? corridorLook : defaultLook)) return *l;
    return m_fallback;
}
