// Room looks from data: the file's rules, the base map's rooms dressed by them,
// and the readability of every player colour on every floor.

#include "game/map/room_looks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/map/floor_patterns.h"
#include "game/map/match_map.h"
#include "game/match/game_data.h"
#include "game/modes/find_blocks/find_blocks_map.h"

namespace {

// CIE L*a*b* of an sRGB colour (D65), for perceptual colour differences.
glm::vec3 Lab(glm::vec3 srgb) {
    auto lin = [](float c) {
        c = std::clamp(c, 0.0f, 1.0f);
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const float r = lin(srgb.r), g = lin(srgb.g), b = lin(srgb.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
float DeltaE(glm::vec3 a, glm::vec3 b) { return glm::distance(Lab(a), Lab(b)); }

// Colour differences below about 15 (CIE76) are hard to tell apart on a small phone figure.
constexpr float kMinContrast = 15.0f;

TEST(RoomLooks, ParseReportsBadEntriesAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* error;  // expected in the messages, or empty
    };
    const Case cases[] = {
        {R"({"looks":{"a":{"floor":"tiles"}}})", ""},
        {R"({"looks":{"a":{"floor":"lava"}}})", "'floor' must be one of"},
        {R"({"looks":{"a":{"trim":"red"}}})", "'trim' must be a #rrggbb colour"},
        {R"({"looks":{"a":{"flor":"tiles"}}})", "unknown field 'flor'"},
        {R"({"looks":{"a":{"caustics":9}}})", "'caustics' must be a number"},
        {R"({"looks":{"a":{}}, "default":"b"})", "'default' names no look"},
        {R"({"atmosphere":{"fogDensity":"thick"},"looks":{}})", "'fogDensity' must be a number"},
        {"[1, 2", "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const RoomLooks looks = RoomLooks::Parse(c.text, errors);
        if (!*c.error) {
            EXPECT_TRUE(errors.empty()) << c.text;
            EXPECT_NE(looks.Find("a"), nullptr);
            continue;
        }
        bool found = false;
        for (const auto& e : errors) found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.text << " should report: " << c.error;
    }
}

TEST(RoomLooks, EveryBaseRoomNamesALookTheFileHas) {
    engine::App app;
    engine::App::Scope scope(app);
    std::vector<std::string> errors;
    const auto text = app.resources().ReadText(RoomLooks::kPath);
    ASSERT_TRUE(text.has_value());
    const RoomLooks looks = RoomLooks::Parse(*text, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const MatchMapLoad load = MatchMap::Load(app.resources());
    ASSERT_TRUE(load.ok()) << load.Describe();
    for (const MapRoom& room : load.map->rooms) {
        EXPECT_NE(looks.Find(room.look), nullptr) << room.name << " names '" << room.look << "'";
        EXPECT_EQ(looks.For(room).name, room.look);
    }
    // An unknown look falls back to the default rather than failing the map.
    MapRoom stray;
    stray.name = "Stray";
    stray.look = "nowhere";
    EXPECT_EQ(looks.For(stray).name, looks.defaultLook);
    stray.corridor = true;
    EXPECT_EQ(looks.For(stray).name, looks.corridorLook);
}

// Every player colour must stand out from every floor it can walk on (its darkest and brightest
// texel in the room's tint), and every pair of player colours must stay apart.
TEST(RoomLooks, EveryPlayerColourKeepsContrastOnEveryFloor) {
    engine::App app;
    engine::App::Scope scope(app);
    const GameData& d = GameData::Asset(app);
    ASSERT_GE(d.skincolors.size(), 30u);
    for (size_t i = 0; i < d.skincolors.size(); ++i)
        for (size_t j = i + 1; j < d.skincolors.size(); ++j)
            EXPECT_GE(DeltaE(glm::vec3(d.skincolors[i].rgba), glm::vec3(d.skincolors[j].rgba)),
                      kMinContrast)
                << d.skincolors[i].name << " / " << d.skincolors[j].name;

    // The base's rooms and the cargo yard's (find-blocks dresses its runners in the same colours).
    const RoomLooks& looks = RoomLooks::Of(app);
    const auto check = [&](const std::string& name, glm::vec3 tint, const RoomLook& look) {
        const auto pattern = MakeFloorPattern(look.floor);
        float lo = 1, hi = 0;
        for (int y = 0; y < pattern->height(); ++y)
            for (int x = 0; x < pattern->width(); ++x) {
                lo = std::min(lo, pattern->GetPixel(x, y).r);
                hi = std::max(hi, pattern->GetPixel(x, y).r);
            }
        EXPECT_GE(lo, kFloorPatternLow - 0.01f);
        for (const PlayerColor& c : d.skincolors)
            for (float k : {lo, hi})
                EXPECT_GE(DeltaE(glm::vec3(c.rgba), tint * k), kMinContrast)
                    << c.name << " on the " << name << " floor (" << look.floor << " at " << k
                    << ")";
    };
    const MatchMapLoad load = MatchMap::Load(app.resources());
    ASSERT_TRUE(load.ok()) << load.Describe();
    for (const MapRoom& room : load.map->rooms) check(room.name, room.tint, looks.For(room));
    const FindBlocksMap yard = FindBlocksMap::LoadOrFallback(app.resources());
    ASSERT_FALSE(yard.file.rooms.empty());
    for (const engine::map::RoomDef& room : yard.file.rooms)
        check(room.name, room.tint, looks.For(room));
}

}  // namespace
