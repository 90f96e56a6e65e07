/*
 * Parses maps held in strings and checks the result, from sections and cell coordinates to merged
 * rectangles and walking distances. One small map serves the tests on valid input, while a table
 * of broken ones checks that each error names its line. Cells are given as column and row counted
 * from 0 at the top left, but text lines count from 1. The last test feeds a parsed map to the
 * path search.
 */
#include "engine/map/map_file.h"

#include <gtest/gtest.h>

#include "engine/map/grid_reach.h"

using namespace engine::map;

namespace {
const char* kSmall =
    "// a comment\r\n"
    "map small\r\n"
    "cell 2\r\n"
    "symbol # wall Wall\r\n"
    "symbol % low Low\r\n"
    "room a \"Alpha\" #ff0000\r\n"
    "room b \"Beta\" #00ff00 lockable\r\n"
    "grid\r\n"
    "// rulers may sit between rows\r\n"
    "#######\r\n"
    "#aa#bb#\r\n"
    "#aa%bb#\r\n"
    "#aaabb#\r\n"
    "#######\r\n"
    "objects\r\n"
    "thing t1 {\"x\":1}\r\n"
    "thing t2\r\n";
}  // namespace

TEST(MapFile, ParsesSectionsCommentsAndWindowsLineEnds) {
    MapParseResult r = ParseMap(kSmall, "small.map");
    ASSERT_TRUE(r.ok()) << r.Describe("small.map");
    const MapFile& m = *r.map;
    EXPECT_EQ(m.name, "small");
    EXPECT_EQ(m.cols(), 7);
    EXPECT_EQ(m.rows(), 5);
    EXPECT_EQ(m.gridLine, 10);
    ASSERT_EQ(m.rooms.size(), 2u);
    EXPECT_TRUE(m.rooms[1].lockable);
    EXPECT_FLOAT_EQ(m.rooms[0].tint.r, 1.0f);
    EXPECT_EQ(m.RoomAt(1, 1), 0);
    EXPECT_EQ(m.RoomAt(4, 3), 1);
    // Column 3 of this row is still 'a', though the row above has the low symbol there; rooms need
    // not be rectangles.
    EXPECT_EQ(m.RoomAt(3, 3), 0);
    EXPECT_EQ(m.KindAt(3, 2), CellKind::Low);
    EXPECT_FALSE(m.Walkable(3, 2));
    // Asking outside the grid is allowed and gives Void.
    EXPECT_EQ(m.KindAt(-1, 0), CellKind::Void);
    ASSERT_EQ(m.objects.size(), 2u);
    EXPECT_EQ(m.objects[0].props["x"], 1);
    EXPECT_EQ(m.objects[1].line, 17);
    // An object written without properties still gets an empty JSON object, so readers need no
    // null check.
    EXPECT_TRUE(m.objects[1].props.is_object());
}

TEST(MapFile, GridCoordinatesAreCentredWithNorthAtTheTop) {
    MapParseResult r = ParseMap(kSmall, "small.map");
    ASSERT_TRUE(r.ok());
    const MapFile& m = *r.map;
    // 7 x 5 cells of 2 m: x from -7 to 7, z from 5 (row 0) to -5.
    const glm::vec3 nw = m.GridToWorld({0, 0});
    // The centre of the first cell: half a cell, 1 m, in from the edges at x = -7 and z = 5.
    EXPECT_FLOAT_EQ(nw.x, -6.0f);
    EXPECT_FLOAT_EQ(nw.z, 4.0f);
    const glm::vec3 mid = m.GridToWorld({3, 2});
    EXPECT_FLOAT_EQ(mid.x, 0.0f);
    EXPECT_FLOAT_EQ(mid.z, 0.0f);
    EXPECT_EQ(m.CellOf({-6.9f, 0, 4.9f}), (Cell{0, 0}));
    // (6.9 + 7) / 2 = 6.95 and (5 + 4.9) / 2 = 4.95 round down to column 6 and row 4, the last
    // cell.
    EXPECT_EQ(m.CellOf({6.9f, 0, -4.9f}), (Cell{6, 4}));
    // Grid positions may be fractions: (4.25, 1.5) lies at x = 2.5, z = 1 and has to come back
    // unchanged.
    const glm::vec2 back = m.WorldToGrid(m.GridToWorld({4.25f, 1.5f}));
    EXPECT_NEAR(back.x, 4.25f, 1e-5f);
    EXPECT_NEAR(back.y, 1.5f, 1e-5f);
    EXPECT_NEAR(MapFile::GridYaw({0, -1}), 0.0f, 1e-4f);  // up the file = north
    EXPECT_NEAR(MapFile::GridYaw({1, 0}), 90.0f, 1e-4f);  // right = east
    EXPECT_NEAR(MapFile::GridYaw({0, 1}), 180.0f, 1e-4f);
}

TEST(MapFile, MergedRectanglesCoverEachCellExactlyOnce) {
    MapParseResult r = ParseMap(kSmall, "small.map");
    ASSERT_TRUE(r.ok());
    const MapFile& m = *r.map;
    for (char want : {'#', 'a', 'b'}) {
        auto pred = [&](int c, int rr) {
            return m.grid[static_cast<size_t>(rr)][static_cast<size_t>(c)] == want;
        };
        // One counter per cell, row by row, raised for each rectangle that covers it.
        std::vector<int> hits(static_cast<size_t>(m.cols() * m.rows()), 0);
        for (const CellRect& rect : m.MergeCells(pred))
            for (int rr = rect.r0; rr <= rect.r1; ++rr)
                for (int c = rect.c0; c <= rect.c1; ++c) {
                    EXPECT_TRUE(pred(c, rr));
                    ++hits[static_cast<size_t>(rr * m.cols() + c)];
                }
        for (int rr = 0; rr < m.rows(); ++rr)
            for (int c = 0; c < m.cols(); ++c)
                EXPECT_EQ(hits[static_cast<size_t>(rr * m.cols() + c)], pred(c, rr) ? 1 : 0);
    }
}

TEST(MapFile, HeaderAndLegendErrorsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"map a\nsize 3\ngrid\n#\n", 2, "unknown header line 'size'"},
        {"map a\ncell 0\ngrid\n#\n", 2, "'cell' takes one number between 0.1 and 10"},
        {"map a\nsymbol # wall Wall\nsymbol # low Low\ngrid\n#\n", 3,
         "symbol '#' is already defined on line 2"},
        {"map a\nroom . \"A\" #fff\ngrid\n.\n", 2, "room tint '#fff' is not #rrggbb"},
        {"map a\nroom . \"A\" #ffffff\nroom , \"A\" #ffffff\ngrid\n.\n", 3,
         "room \"A\" is already defined on line 2"},
        {"map a\nroom / \"A\" #ffffff\ngrid\n.\n", 2, "'/' is not a grid symbol"},
        {"map a\nsymbol # wall\ngrid\n#\n", 2, "a wall symbol names its collider layer"},
        {"map a\nsymbol # wall Wall\ngrid\n#\nobjects\nthing a {}\nthing a {}\n", 7,
         "duplicate id (first used on line 6)"},
        {"map a\nsymbol # wall Wall\nobjects\n", 3, "'objects' before the 'grid' section"},
        {"symbol # wall Wall\ngrid\n#\n", 0, "no 'map <name>' line"},
    };
    for (const Case& c : cases) {
        MapParseResult r = ParseMap(c.text, "x.map");
        ASSERT_FALSE(r.ok()) << c.text;
        bool found = false;
        // A broken map may give further errors, so the expected text is searched for among them,
        // and only matching errors have their line compared.
        for (const MapIssue& e : r.errors)
            if (e.message.find(c.message) != std::string::npos) {
                found = true;
                EXPECT_EQ(e.line, c.line) << c.message;
            }
        EXPECT_TRUE(found) << c.message << "\ngot: " << r.Describe("x.map");
    }
}

TEST(GridReach, WalksAroundWallsWithoutCuttingCorners) {
    MapParseResult r = ParseMap(
        "map g\nsymbol # wall Wall\nroom . \"R\" #ffffff\ngrid\n"
        "#####\n"
        "#...#\n"
        "#.#.#\n"
        "#.#.#\n"
        "#####\n",
        "g.map");
    ASSERT_TRUE(r.ok());
    GridReach reach(*r.map);
    reach.From({1, 3});
    // Two steps up, two across and two down make 6. Cutting both corners would shorten it to about
    // 4.83.
    EXPECT_NEAR(reach.DistanceTo({3, 3}), 6.0f, 1e-4f);  // no diagonal past the wall ends
    EXPECT_FALSE(reach.Reachable({2, 2}));
    // Cells for which this function returns true are closed as well. Closing (2, 1) cuts the only
    // link between the two arms.
    GridReach blocked(*r.map, [](Cell c) { return c == Cell{2, 1}; });
    blocked.From({1, 3});
    EXPECT_FALSE(blocked.Reachable({3, 3}));
    // The start cell counts too: (1, 3), (1, 2) and (1, 1).
    EXPECT_EQ(blocked.reachedCount(), 3);
}
