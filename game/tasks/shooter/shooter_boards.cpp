/*
 * Turns the space-shooter JSON into one checked ShooterBoards value. Parse starts from the struct
 * defaults and lets a Reader per game overwrite them; the first wrong value ends the parse with
 * that reason, so a half-read board never gets out. Get hands Parse and Builtin to
 * TaskBoards::Load and returns the first board of the list.
 */
#include "game/tasks/shooter/shooter_boards.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/tasks/common/board_json.h"
#include "game/tasks/common/task_boards.h"

namespace {
using nlohmann::json;

std::vector<ShooterPlanet> DefaultPlanets() {
    return {{{0.95f, 0.5f, 0.25f, 1}, 0.3f},
            {{0.55f, 0.6f, 0.7f, 1}, 0.25f},
            {{0.4f, 0.85f, 0.5f, 1}, 0.35f}};
}

std::vector<ShooterBoards> Builtin() {
    ShooterBoards b;
    b.dodge.planets = DefaultPlanets();
    b.defence.planets = DefaultPlanets();
    // These three targets belong to the built-in board only. A valid file without 'offsets' keeps
    // the struct's single target at (0, 0).
    b.defence.Offsets = {{0, 0}, {-1.5f, 1}, {1.5f, -1}};
    return {b};
}

// Each reader leaves the default when the key is absent and answers false with a reason
// when it is there but wrong.
struct Reader {
    // Held by reference, so the parsed document must outlive the Reader.
    const json& j;
    std::string where;
    std::string why;
    bool Num(const char* key, float lo, float hi, float& out) {
        std::string w;
        return BoardJson::Number(j, key, lo, hi, out, w) || Fail(w);
    }
    // Checks the shape before the values, since get<float>() needs a number. The limit applies to
    // each axis on its own: with lim 1, [1, -1] passes although its length is about 1.41.
    bool Vec(const json& v, float lim, glm::vec2& out, const std::string& what) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            std::abs(v[0].get<float>()) > lim || std::abs(v[1].get<float>()) > lim)
            return Fail(fmt::format("{} must be [x, y] within ±{}", what, lim));
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    bool Planets(std::vector<ShooterPlanet>& out) {
        const auto it = j.find("planets");
        if (it == j.end()) {
            // The struct's planet list is empty by default, and both Spawn methods do nothing with
            // an empty list, so a missing key has to be filled in here.
            out = DefaultPlanets();
            return true;
        }
        if (!it->is_array() || it->empty() || it->size() > 8)
            return Fail("'planets' must hold 1..8 planets");
        for (size_t n = 0; n < it->size(); ++n) {
            const json& p = (*it)[n];
            ShooterPlanet sp;
            // Only an object is searched for the key; for anything else c is a placeholder, and
            // the is_object test below rejects the entry before c is used.
            const auto c = p.is_object() ? p.find("color") : p.end();
            if (!p.is_object() || c == p.end() || !c->is_array() || c->size() != 3)
                return Fail(fmt::format("planet {} needs 'color' [r, g, b]", n));
            std::string w;
            if (!BoardJson::Color(*c, sp.color, w)) return Fail(fmt::format("planet {}: {}", n, w));
            Reader r{p, where, ""};
            if (!r.Num("radius", 0.1f, 1.0f, sp.radius)) return Fail(r.why);
            // A later bad planet leaves earlier ones in out; Parse then returns an error and drops
            // the whole board.
            out.push_back(sp);
        }
        return true;
    }
    bool Fail(const std::string& w) {
        why = where + ": " + w;
        return false;
    }
};
}  // namespace

namespace ShooterBoardsFile {

engine::Result<std::vector<ShooterBoards>> Parse(std::string_view text) {
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // turns into an error.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error{"not a JSON object"};
    const auto d = j.find("dodge");
    const auto f = j.find("defence");
    if (d == j.end() || !d->is_object() || f == j.end() || !f->is_object())
        return engine::Error{"needs the objects 'dodge' and 'defence'"};
    ShooterBoards b;
    Reader rd{*d, "dodge", ""};
    DodgeBoard& g = b.dodge;
    // Num reads floats only, so Max takes a detour through one. It starts at the default to
    // survive a missing key, and the cast back cuts fractions: 20.7 becomes 20.
    float max = static_cast<float>(g.Max);
    if (!rd.Num("leftright", 1, 9.5f, g.leftright) || !rd.Num("updown", 1, 7.5f, g.updown) ||
        !rd.Num("spawnEvery", 0.05f, 10, g.timeBetweenEnemySpawn) || !rd.Num("Max", 1, 1000, max) ||
        !rd.Num("localsize", 0.1f, 5, g.localsize) ||
        !rd.Num("enemySpeed", 0.1f, 50, g.enemySpeed) ||
        !rd.Num("shipSpeed", 0.1f, 50, g.shipSpeed) || !rd.Planets(g.planets))
        return engine::Error{rd.why};
    g.Max = static_cast<int>(max);
    if (const auto it = d->find("direction"); it != d->end()) {
        if (!rd.Vec(*it, 1, g.direction, "'direction'")) return engine::Error{rd.why};
        // Objects start at the top edge and finish by passing the bottom one, so a level or rising
        // direction would never score. The vector is not normalised: [0, -0.5] halves the falling
        // speed.
        if (g.direction.y >= 0) return engine::Error{"dodge: 'direction' must point down"};
    }
    if (const auto it = d->find("startpos"); it != d->end())
        if (!rd.Vec(*it, 9, g.startpos, "'startpos'")) return engine::Error{rd.why};

    Reader rf{*f, "defence", ""};
    DefenceBoard& h = b.defence;
    if (!rf.Num("spawnEvery", 0.05f, 10, h.timeBetweenEnemySpawn) ||
        !rf.Num("enemySpeed", 0.1f, 50, h.enemySpeed) || !rf.Planets(h.planets))
        return engine::Error{rf.why};
    if (const auto it = f->find("boundary"); it != f->end()) {
        if (!it->is_array() || it->size() != 4)
            return engine::Error{"defence: 'boundary' must be [x, y, width, height]"};
        for (size_t k = 0; k < 4; ++k)
            if (!(*it)[k].is_number()) return engine::Error{"defence: 'boundary' needs numbers"};
        h.spawnBoundry = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                          (*it)[3].get<float>()};
        // z and w are the width and height. Positive sides keep left below right and bottom below
        // top when SpaceShipDefence::Spawn draws a point on an edge.
        if (h.spawnBoundry.z < 2 || h.spawnBoundry.w < 2 || h.spawnBoundry.z > 30 ||
            h.spawnBoundry.w > 30)
            return engine::Error{"defence: 'boundary' sides must be 2..30"};
    }
    if (const auto it = f->find("offsets"); it != f->end()) {
        if (!it->is_array() || it->empty() || it->size() > 16)
            return engine::Error{"defence: 'offsets' must hold 1..16 points"};
        // Drops the default target (0, 0), which would otherwise stay in front of the file's own
        // points.
        h.Offsets.clear();
        for (const json& o : *it) {
            glm::vec2 p;
            if (!rf.Vec(o, 9, p, "an offset")) return engine::Error{rf.why};
            h.Offsets.push_back(p);
        }
    }
    return std::vector<ShooterBoards>{b};
}

const ShooterBoards& Get() {
    // Parse and Builtin both give a list of exactly one board, which is what makes front() valid.
    return TaskBoards::Load<ShooterBoards>("tasks/space_shooter.json", "space-shooter", Parse,
                                           Builtin)
        .front();
}

}  // namespace ShooterBoardsFile
