// The look gallery of docs/look.md is redrawn by scripts/look-gallery.sh (the game itself,
// headless) and must match what is committed in docs/look; every room of the base map has a
// tile in both match cameras.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "png_compare.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGallery = fs::path(DOCS_DIR) / "look";

// "Sonar Room" -> "sonar-room", as the gallery script names its tiles.
std::string Slug(const std::string& name) {
    // A run of other characters becomes one dash, with none at either end: "(O2) Lab!" becomes
    // "o2-lab", the dash for "!" being removed at the end.
    std::string out;
    for (char ch : name) {
        // isalnum and tolower are undefined for negative values, which a plain char can hold.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c))
            out += static_cast<char>(std::tolower(c));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

std::vector<std::string> RoomsOf(const fs::path& map) {
    std::vector<std::string> rooms;
    std::ifstream in(map);
    std::string line;
    // Takes the quoted name after the second word: room r1 "Sonar Room" gives Sonar Room. The line
    // must begin with "room", so indented lines do not count.
    const std::regex room(R"re(^room +\S+ +"([^"]+)")re");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, room)) rooms.push_back(m[1]);
    return rooms;
}

// Pictures drawn by the look as it was before (today's, for comparison) are not redrawn.
bool RedrawnByTheGallery(const fs::path& rel) {
    // Leaves out "today/a.png" by its first folder and "rooms/today-a.png" by its file name;
    // "rooms/a.png" stays.
    return rel.begin()->string() != "today" && rel.filename().string().rfind("today-", 0) != 0;
}

// Paths are relative to `dir` and use forward slashes, so the sets of two folders can be compared
// name by name. A missing folder gives an empty set instead of an exception.
std::set<std::string> PngsUnder(const fs::path& dir) {
    std::set<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".png") {
            const fs::path rel = fs::relative(e.path(), dir);
            if (RedrawnByTheGallery(rel)) out.insert(rel.generic_string());
        }
    return out;
}

TEST(LookGallery, EveryRoomOfTheBaseMapHasATileInBothCameras) {
    const std::vector<std::string> rooms = RoomsOf(fs::path(ASSETS_DIR) / "maps" / "base.map");
    // A map that cannot be read gives no rooms, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(rooms.size(), 10u);
    for (const std::string& room : rooms)
        for (const char* camera : {"top", "free"}) {
            const fs::path tile = kGallery / "rooms" / (Slug(room) + "-" + camera + ".png");
            EXPECT_TRUE(fs::exists(tile)) << room << ": no " << tile;
            EXPECT_LE(fs::file_size(tile), 45u * 1024u) << tile << " is too big for the gallery";
        }
}

TEST(LookGallery, TheGameRedrawsEveryPicture) {
    const fs::path out = fs::temp_directory_path() / ("look-gallery-" + std::to_string(::getpid()));
    // Pictures left by an earlier process with the same id would otherwise count as drawn now.
    fs::remove_all(out);
    const std::string cmd = "bash \"" + std::string(SOURCE_DIR) + "/scripts/look-gallery.sh\" \"" +
                            std::string(GAME_APP) + "\" \"" + out.string() + "\"";
    const int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code: on Linux an exit with 77 arrives as 77 *
    // 256 = 19712. It has to be unpacked, and a script ended by a signal has no exit code at all.
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no offscreen OpenGL context";
    ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;

    const std::set<std::string> drawn = PngsUnder(out);
    const std::set<std::string> committed = PngsUnder(kGallery);
    EXPECT_FALSE(drawn.empty());
    // Finds pictures that are committed but no longer drawn; the loop after it finds those drawn
    // but not committed, and compares the rest.
    for (const std::string& name : committed)
        EXPECT_TRUE(drawn.count(name))
            << "docs/look/" << name << " is no longer drawn by the gallery";
    for (const std::string& name : drawn) {
        pngcmp::Pixels a, b;
        if (!pngcmp::Load(kGallery / name, a)) {
            ADD_FAILURE() << "docs/look/" << name << " is drawn but not committed";
            // Goes on, so that one run reports each uncommitted picture.
            continue;
        }
        ASSERT_TRUE(pngcmp::Load(out / name, b)) << out / name;
        ASSERT_EQ(a.w, b.w) << name;
        ASSERT_EQ(a.h, b.h) << name;
        const double mean = pngcmp::MeanDifference(a, b);
        EXPECT_LT(mean, pngcmp::kRedrawTolerance)
            << "docs/look/" << name << " differs from what the game draws now (mean " << mean
            << " per channel); run scripts/look-gallery.sh build/ci/apps/game/game docs/look";
    }
    // A failed ASSERT returns before this and leaves the drawn pictures in place; a failed EXPECT
    // does not.
    fs::remove_all(out);
}

}  // namespace
