/*
 * Tests the map parser and its rules on text held in memory. A small valid map is the base, and a
 * table of cases changes one piece of it at a time, parses the result and compares the error's
 * message, line and object with what the case expects. Further tests cover links between vents
 * that lead one way, the fallback when a file cannot be used, and input that is hardly a map at
 * all. The base map has to stay valid, as otherwise a case could fail for a reason other than its
 * own edit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/map/match_map.h"

namespace {

// A small valid match map; each case below breaks one thing in it.
const std::string kTiny = R"(map tiny
symbol # wall Wall
symbol + door
symbol ~ void
room . "Hall" #d8d0c0
room X "Store" #c0a080 lockable
grid
##########################
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................+XXXXX#
#..................+XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
#..................#XXXXX#
##########################
objects
door D0 {"room":"Store","cell":[19,5]}
table T {"at":[9.5,6.5],"radius":1.2,"trigger":2.2}
spawn_ring SM0 {"set":"match","at":[9.5,6.5],"radius":2.9,"count":13}
spawn_ring SM1 {"set":"match","at":[9.5,6.5],"radius":4.3,"count":18,"startYaw":10}
spawn_ring SF0 {"set":"freeplay","at":[9.5,6.5],"radius":3.6,"count":10}
station S0 {"panel":0,"at":[2,2],"wall":"N"}
station S1 {"panel":1,"at":[22,11],"wall":"S"}
lights L {"panel":2,"at":[17,2],"wall":"N"}
vent V0 {"VentID":0,"at":[4,12],"connectedID":[1]}
vent V1 {"VentID":1,"at":[22,3],"connectedID":[0]}
patrol P0 {"nodes":[[2,5],[2,9],[5,11]]}
patrol P1 {"nodes":[[17,5],[22,9]]}
)";

// Changes the first occurrence and leaves later ones alone, so from has to be long enough to hit
// the intended place. If it is not found, a failure is recorded and the text comes back unchanged.
// The text is taken by value, so kTiny itself is not altered.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

int LineOf(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    if (at == std::string::npos) return -1;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// One edit of kTiny and the error it has to cause. The object stays at its default for errors that
// concern the grid, a symbol or the map as a whole.
struct BadCase {
    const char* name;
    std::string from, to;
    const char* message;      // expected in the error
    const char* lineOf;       // text whose line the error names ("" = no line)
    const char* object = "";  // object the error names
};

}  // namespace

TEST(MapValidation, TheSmallMapIsValid) {
    MatchMapLoad load = MatchMap::FromText(kTiny, "tiny.map");
    ASSERT_TRUE(load.ok()) << load.Describe();
    EXPECT_EQ(load.map->doors.size(), 1u);
    // The door object names one cell, [19,5], but the opening is two '+' cells high, in grid rows
    // 5 and 6, and both belong to the door.
    EXPECT_EQ(load.map->doors[0].cells.size(), 2u);
    EXPECT_EQ(load.map->lockableRooms.size(), 1u);
    // The two match rings give 13 + 18 = 31 points, exactly the minimum. That is why lowering 18
    // to 10 in a case below leaves 23 and is an error.
    EXPECT_EQ(load.map->spawnPoints.size(), 31u);
}

TEST(MapValidation, EachBrokenRuleIsAClearErrorNamingItsLineOrObject) {
    // Edits of the grid include the "\n##" that follows, which occurs after row 12 only and so
    // picks that row among equal ones. Rows and columns in messages count from 0. For the
    // duplicate id, the VentID is part of the line's text, because "vent V0" alone would find the
    // first of the two lines.
    const BadCase cases[] = {
        {"unknown symbol", "#..................#XXXXX#\n##", "#........Q.........#XXXXX#\n##",
         "unknown symbol 'Q' at column 9 of grid row 12", "#........Q"},
        {"ragged row", "#..................#XXXXX#\n##", "#..................#XXXX#\n##",
         "grid row 12 has 25 cells", "#..................#XXXX#"},
        {"duplicate id", "vent V1 {", "vent V0 {", "duplicate id (first used on line",
         "vent V0 {\"VentID\":1", "V0"},
        {"vent to a missing vent", "\"connectedID\":[0]}", "\"connectedID\":[0,7]}",
         "connectedID 7 names no vent", "vent V1", "V1"},
        {"one-way vent not documented", "\"connectedID\":[0]}", "\"connectedID\":[]}",
         "a vent needs at least one connection", "vent V1", "V1"},
        {"door outside any wall", "\"cell\":[19,5]", "\"cell\":[10,5]",
         "door outside any wall: cell [10, 5] is floor", "door D0", "D0"},
        {"door cell with no door", "door D0 {\"room\":\"Store\",\"cell\":[19,5]}\n", "",
         "door cell [19, 5] belongs to no door object", "#..................+XXXXX#"},
        {"door of a room that is not lockable", "\"room\":\"Store\"", "\"room\":\"Hall\"",
         "room \"Hall\" is not marked lockable", "door D0", "D0"},
        {"door of a missing room", "\"room\":\"Store\"", "\"room\":\"Attic\"",
         "room \"Attic\" does not exist", "door D0", "D0"},
        {"too few spawn points", "\"count\":18", "\"count\":10",
         "too few spawn points in 'spawnPoints': 23 (at least 31)", ""},
        {"too few free-play spawn points", "\"radius\":3.6,\"count\":10",
         "\"radius\":3.6,\"count\":4",
         "too few spawn points in 'freeplayspawnPoints': 4 (at least 10)", ""},
        {"overlapping spawn points", "\"radius\":4.3,\"count\":18", "\"radius\":2.9,\"count\":18",
         "spawnPoints point 13 overlaps", "spawn_ring SM1", "SM1"},
        {"spawn on a wall", "\"set\":\"freeplay\",\"at\":[9.5,6.5]",
         "\"set\":\"freeplay\",\"at\":[9.5,3.9]", "is not on walkable floor (wall)",
         "spawn_ring SF0", "SF0"},
        {"station against no wall", "\"at\":[2,2],\"wall\":\"N\"", "\"at\":[2,1],\"wall\":\"N\"",
         "console cell [2, 0] is not floor", "station S0", "S0"},
        {"misspelt field", "\"radius\":1.2,", "\"raduis\":1.2,",
         "unknown field 'raduis' for a table", "table T", "T"},
        {"bad json", "{\"panel\":1,", "{\"panel\":1", "not one JSON object", "station S1", "S1"},
        {"unknown kind", "patrol P1", "patorl P1", "unknown object kind 'patorl'", "patorl P1",
         "P1"},
        {"unknown layer", "symbol # wall Wall", "symbol # wall Walls",
         "names unknown layer 'Walls'", "symbol # wall"},
        {"two lights stations", "lights L {",
         "lights L {\"panel\":2,\"at\":[17,4],\"wall\":\"E\"}\nlights L2 {",
         "exactly one lights-repair station, this one has 2", ""},
        {"vent id gap", "\"VentID\":1", "\"VentID\":3", "VentID 3 leaves a gap", "vent V1", "V1"},
        {"three connections", "{\"VentID\":0,\"at\":[4,12],\"connectedID\":[1]}",
         "{\"VentID\":0,\"at\":[4,12],\"connectedID\":[1,1,1]}", "only the first two are offered",
         "vent V0", "V0"},
    };
    for (const BadCase& c : cases) {
        // Adds the case's name to failures inside the loop body, since all the cases share the
        // same check lines.
        SCOPED_TRACE(c.name);
        const std::string text = Replace(kTiny, c.from, c.to);
        MatchMapLoad load = MatchMap::FromText(text, "bad.map");
        ASSERT_FALSE(load.ok());
        bool found = false;
        for (const auto& e : load.errors) {
            // One edit can lead to several errors, so those with other messages are passed over
            // and each one that matches is checked for its line and object.
            if (e.message.find(c.message) == std::string::npos) continue;
            found = true;
            // The line is looked up in the edited text and not in kTiny, as an edit may add or
            // remove lines. Cases without such a text expect 0.
            const int line = *c.lineOf ? LineOf(text, c.lineOf) : 0;
            EXPECT_EQ(e.line, line) << e.Describe("bad.map");
            EXPECT_EQ(e.object, c.object) << e.Describe("bad.map");
        }
        // Without this check a case whose message did not turn up would pass, because the
        // comparisons above would not run.
        EXPECT_TRUE(found) << "got:\n" << load.Describe();
    }
}

// Adds a vent V2 that leads to V0, while V0 leads to V1 alone. That is an error until V2 lists
// vent 0 in oneWay, which states that the missing way back is intended.
TEST(MapValidation, AnAsymmetricVentLinkNeedsOneWay) {
    const std::string text =
        Replace(Replace(kTiny, "vent V1 {\"VentID\":1,\"at\":[22,3],\"connectedID\":[0]}",
                        "vent V1 {\"VentID\":1,\"at\":[22,3],\"connectedID\":[0]}\n"
                        "vent V2 {\"VentID\":2,\"at\":[22,5],\"connectedID\":[0]}"),
                "", "");
    MatchMapLoad load = MatchMap::FromText(text, "vents.map");
    ASSERT_FALSE(load.ok());
    EXPECT_NE(load.Describe().find("object 'V2': connects to vent 0 ('V0'), which has no way back"),
              std::string::npos)
        << load.Describe();
    // The position [22,5] is part of the searched text because V1 has the same connectedID; this
    // way the edit lands on V2.
    const std::string documented = Replace(text, "\"at\":[22,5],\"connectedID\":[0]}",
                                           "\"at\":[22,5],\"connectedID\":[0],\"oneWay\":[0]}");
    EXPECT_TRUE(MatchMap::FromText(documented, "vents.map").ok())
        << MatchMap::FromText(documented, "vents.map").Describe();
}

TEST(MapValidation, AMissingOrBrokenFileFallsBackToTheBuiltInMap) {
    // The capture has to exist before the load, since the messages checked below are logged during
    // it.
    engine::log::LogCapture log;
    engine::Resources res;
    MatchMap m = MatchMap::LoadOrFallback(res, "maps/no-such.map");
    EXPECT_EQ(m.file.name, "fallback");
    EXPECT_GE(m.spawnPoints.size(), 31u);
    // Two errors are expected: one gives the cause, the other says which map is used in its place.
    EXPECT_TRUE(log.Contains("cannot read the map file", engine::log::Level::Error));
    EXPECT_TRUE(log.Contains("using the built-in fallback map", engine::log::Level::Error));
    // A path that climbs out of its folder with ".." ends in the fallback map as well.
    MatchMap unsafe = MatchMap::LoadOrFallback(res, "../etc/passwd");
    EXPECT_EQ(unsafe.file.name, "fallback");
}

// Feeds in text that breaks off early or has the wrong form: sections with nothing in them,
// control characters, a quote that is not closed, a cell far outside the grid, a number where a
// room name belongs, and one line of 3000 characters.
TEST(MapValidation, GarbageNeverCrashesTheParser) {
    const std::string samples[] = {
        "",
        "grid",
        "objects",
        "map x\ngrid\n",
        "map x\ngrid\n\x01\x02\n",
        "room",
        "map x\nroom . \"unterminated #ffffff\ngrid\n..\n",
        std::string("map x\nsymbol # wall Wall\ngrid\n##\nobjects\ndoor D "
                    "{\"cell\":[1e9,-1e9],\"room\":1}\n"),
        std::string(3000, '#'),
    };
    for (const std::string& s : samples) {
        MatchMapLoad load = MatchMap::FromText(s, "garbage.map");
        EXPECT_FALSE(load.ok());
        // A failed load also has to carry at least one error, so that the caller has something to
        // report.
        EXPECT_FALSE(load.errors.empty());
    }
}
