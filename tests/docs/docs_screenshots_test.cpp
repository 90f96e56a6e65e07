// Every picture in docs/ is redrawn by the current game binary, headless, with the
// arguments docs/screenshots.txt gives it, and must match what is committed: a
// picture that no longer shows what the game draws fails here (scripts/screenshots.sh
// redraws them all).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_compare.h"

namespace {

struct Picture {
    std::string name;
    std::string args;
    std::string prefs;  ///< stored preferences of the run (JSON), if any
};

// GoogleTest finds this overload by argument type and names the picture in its output instead of
// dumping the struct's bytes.
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    // Also cuts the "\r" of a CRLF line. For a line of just "\r", b is 0 and e is npos, and npos -
    // 0 + 1 wraps to 0, which gives an empty string.
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Reads "name | arguments | preferences" lines, the last part optional. "a.png | --x 1 | {}" gives
// "a.png", "--x 1" and "{}". Only the first two bars split, so the preferences may hold more of
// them. Blank lines, # lines and lines without a bar are skipped, and a file that cannot be opened
// gives an empty list.
std::vector<Picture> Manifest() {
    std::vector<Picture> out;
    std::ifstream in(std::string(DOCS_DIR) + "/screenshots.txt");
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const auto bar = t.find('|');
        if (bar == std::string::npos) continue;
        const std::string rest = t.substr(bar + 1);
        const auto bar2 = rest.find('|');
        out.push_back({Trim(t.substr(0, bar)), Trim(rest.substr(0, bar2)),
                       bar2 == std::string::npos ? "" : Trim(rest.substr(bar2 + 1))});
    }
    return out;
}

using pngcmp::Load;
using pngcmp::Pixels;

class DocsScreenshots : public ::testing::TestWithParam<Picture> {};

TEST(DocsScreenshotList, NamesEveryPictureInDocs) {
    std::vector<std::string> listed;
    for (const Picture& p : Manifest()) listed.push_back(p.name);
    // Checks both directions: each picture in the folder is listed, and each listed one exists.
    // The iterator does not enter subfolders, so pictures below docs/ are not asked for here.
    for (const auto& e : std::filesystem::directory_iterator(DOCS_DIR))
        if (e.path().extension() == ".png") {
            const std::string name = e.path().filename().string();
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
                << name << " is in docs/ but not in docs/screenshots.txt";
        }
    for (const std::string& name : listed)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DOCS_DIR) / name))
            << name << " is listed but missing";
}

TEST_P(DocsScreenshots, TheGameRedrawsIt) {
    const Picture& pic = GetParam();
    if (pic.args == "-") GTEST_SKIP() << pic.name << " is made by a procedure of its own";
    const std::filesystem::path committed = std::filesystem::path(DOCS_DIR) / pic.name;
    // The process id keeps test processes that run at the same time out of each other's files.
    const std::filesystem::path drawn =
        std::filesystem::temp_directory_path() /
        ("docs-redraw-" + std::to_string(::getpid()) + "-" + pic.name);
    // A data folder of its own: stored preferences (a player's name) would change the picture.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("docs-redraw-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    if (!pic.prefs.empty()) std::ofstream(data / "prefs.json") << pic.prefs;
    // The arguments stay unquoted so that the shell splits them. The fixed seed keeps random
    // choices the same from run to run, and a game that hangs is ended after 240 seconds with a
    // nonzero status, which fails the test.
    const std::string cmd = "GAME_DATA_DIR=\"" + data.string() + "\" timeout 240 \"" +
                            std::string(GAME_APP) + "\" --headless --seed 3 " + pic.args +
                            " --screenshot \"" + drawn.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Pixels a, b;
    ASSERT_TRUE(Load(committed, a)) << committed;
    ASSERT_TRUE(Load(drawn, b)) << drawn;
    std::filesystem::remove(drawn);
    std::filesystem::remove_all(data);
    // MeanDifference compares only byte counts, and a 2x8 picture has as many as a 4x4 one, so the
    // sides are checked first.
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    const double mean = pngcmp::MeanDifference(a, b);
    EXPECT_LT(mean, pngcmp::kRedrawTolerance)
        << pic.name << " differs from what the game draws now (mean " << mean
        << " per channel); run scripts/screenshots.sh";
}

// GoogleTest allows only letters, digits and underscores here, and names must be unique:
// "main-menu.png" becomes "main_menu", so a "main_menu.png" beside it would clash.
std::string NameOf(const ::testing::TestParamInfo<Picture>& info) {
    std::string n = info.param.name.substr(0, info.param.name.find('.'));
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// Each manifest entry becomes a test of its own, so one changed picture does not hide another.
INSTANTIATE_TEST_SUITE_P(Docs, DocsScreenshots, ::testing::ValuesIn(Manifest()), NameOf);

}  // namespace
