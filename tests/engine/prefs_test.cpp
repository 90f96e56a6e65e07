/*
 * Exercises settings kept in a JSON file by writing real files and reading them back. A value is
 * set on one Prefs object and saved, then a second object opened on the same path must find it, so
 * memory cannot stand in for the disk. Tests that write files do so in a TempDir, whose destructor
 * deletes the folder even when an ASSERT returns early. Log captures are created before the action
 * whose error they look for. One test covers the relative path check of Resources instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class TempDir {
public:
    TempDir() {
        // Seed plus test name keeps tests in one run apart.
        m_path = fs::temp_directory_path() /
                 ("prefs-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed can come up again, so a folder left by an aborted run is emptied first;
        // stale files would otherwise be loaded as settings.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Binary mode keeps the bytes exact on every platform, and the temporary stream closes at the end
// of the statement, so the text is on disk before a Prefs opens it.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
}  // namespace

TEST(Prefs, RoundTripTypesAndTypeMismatchFallsBack) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    {
        Prefs p(file);
        p.SetInt("currentSkin", 4);
        p.SetFloat("volume", -6.5f);
        p.SetString("PlayerName", "Nemo");
        ASSERT_TRUE(p.Save());
    }
    Prefs q(file);
    EXPECT_EQ(q.GetInt("currentSkin"), 4);
    EXPECT_FLOAT_EQ(q.GetFloat("volume"), -6.5f);
    EXPECT_EQ(q.GetString("PlayerName"), "Nemo");
    // A value of another type counts as absent: the caller's default 7 comes back, with no
    // conversion attempted.
    EXPECT_EQ(q.GetInt("PlayerName", 7), 7);  // stored as a string
    EXPECT_EQ(q.GetInt("missing", 3), 3);
}

TEST(Prefs, CorruptFileIsKeptAsideAndDefaultsApply) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    WriteFile(file, "{\"currentSkin\": 3,,, garbage");
    log::LogCapture cap;
    Prefs p(file);
    EXPECT_EQ(p.GetInt("currentSkin", 0), 0);
    EXPECT_TRUE(cap.Contains("unreadable", log::Level::Error));
    fs::path aside = file;
    // += on a path appends without a separator, giving prefs.json.corrupt beside the original
    // rather than a file inside a folder.
    aside += ".corrupt";
    ASSERT_TRUE(fs::exists(aside));
    std::ifstream in(aside);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "{\"currentSkin\": 3,,, garbage");

    // A second corrupt file does not overwrite the first one kept aside.
    WriteFile(file, "[1,2");
    Prefs again(file);
    fs::path second = file;
    // With prefs.json.corrupt taken, the next copy goes to prefs.json.1.corrupt.
    second += ".1.corrupt";
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_TRUE(fs::exists(second));
}

TEST(Prefs, CrashMidWriteLeavesPreviousFileIntact) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    {
        Prefs p(file);
        p.SetString("PlayerName", "Kept");
        ASSERT_TRUE(p.Save());
    }
    // A crash between writing the temporary and renaming it.
    fs::path tmp = file;
    tmp += ".tmp";
    WriteFile(tmp, "{\"PlayerName\": \"Half");
    Prefs p(file);
    EXPECT_EQ(p.GetString("PlayerName"), "Kept");
    // Opening the settings also clears the leftover temporary, whose half-written text must not be
    // taken for the newer state.
    EXPECT_FALSE(fs::exists(tmp));
}

TEST(Prefs, UnwritableFolderReportsFailureAndKeepsValuesInMemory) {
    // On Linux, /proc does not let ordinary folders be created, so saving fails there even when
    // the tests run as root.
    Prefs p(fs::path("/proc/definitely/not/here/prefs.json"));
    p.SetInt("a", 1);
    log::LogCapture cap;
    EXPECT_FALSE(p.Save());
    // A failed save must leave the object dirty, since the change has not reached the disk.
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.GetInt("a"), 1);
}

TEST(Resources, RefusesPathsThatLeaveTheAssetsFolder) {
    // maps/../../x goes down one folder and up two, so it ends outside although it starts inside.
    // The empty path is refused too.
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "maps/../../x", ""})
        EXPECT_FALSE(Resources::IsSafeRelative(bad)) << bad;
    for (const char* good : {"data/gamedata.json", "maps/base.map", "Levels/3.json"})
        EXPECT_TRUE(Resources::IsSafeRelative(good)) << good;
    Resources r("/nonexistent-root");
    log::LogCapture cap;
    EXPECT_FALSE(r.ReadText("../x").has_value());
    EXPECT_TRUE(cap.Contains("not a safe relative path", log::Level::Error));
}

TEST(Prefs, OutOfRangeNumbersAreRefusedWithAnErrorAndKeptInTheFile) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    // 4294967296 and -3000000000 lie outside a 32-bit int, and 1e300 is beyond the largest float,
    // about 3.4e38. 2147483647 is the largest int and must still be accepted.
    WriteFile(file, R"({"big": 4294967296, "neg": -3000000000, "huge": 1e300, "fine": 7,
                        "ratio": 0.5, "top": 2147483647})");
    log::LogCapture logs;
    {
        Prefs p(file);
        struct Case {
            const char* key;
            bool intKey;
        };
        for (const Case& c : {Case{"big", true}, Case{"neg", true}, Case{"huge", false}}) {
            if (c.intKey)
                EXPECT_EQ(p.GetInt(c.key, -1), -1) << c.key;
            else
                EXPECT_EQ(p.GetFloat(c.key, -1.0f), -1.0f) << c.key;
            // Looking for the quoted key ties an error to this entry, so one message cannot
            // satisfy all three cases.
            EXPECT_TRUE(logs.Contains(std::string("'") + c.key + "'", log::Level::Error)) << c.key;
        }
        EXPECT_EQ(p.GetInt("fine"), 7);
        EXPECT_EQ(p.GetInt("top"), 2147483647);
        EXPECT_FLOAT_EQ(p.GetFloat("ratio"), 0.5f);
        p.SetInt("fine", 8);
        ASSERT_TRUE(p.Save());
    }
    // Saving kept what could not be read, exactly as written.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("4294967296"), std::string::npos) << text;
    EXPECT_NE(text.find("-3000000000"), std::string::npos) << text;
    // The saved spelling is 1e+300 where the input had 1e300: the value survives, in the writer's
    // number format.
    EXPECT_NE(text.find("1e+300"), std::string::npos) << text;
    Prefs again(file);
    EXPECT_EQ(again.GetInt("fine"), 8);
}

TEST(Prefs, TheDesktopFileLivesInTheUsersDataFolder) {
    TempDir dir;
    ::setenv("GAME_DATA_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(Prefs::DefaultFile(), dir.path() / "prefs.json");
    {
        Prefs p(Prefs::DefaultFile());
        p.SetString("PlayerName", "Nemo");
        ASSERT_TRUE(p.Save());
    }
    ::unsetenv("GAME_DATA_DIR");
    // The variable is unset by now, so this explicit path shows that the file really landed in the
    // folder it named.
    EXPECT_EQ(Prefs(dir.path() / "prefs.json").GetString("PlayerName"), "Nemo");
}
