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
        m_path = fs::temp_directory_path() /
                 ("prefs-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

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
    aside += ".corrupt";
    ASSERT_TRUE(fs::exists(aside));
    std::ifstream in(aside);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "{\"currentSkin\": 3,,, garbage");

    // A second corrupt file does not overwrite the first one kept aside.
    WriteFile(file, "[1,2");
    Prefs again(file);
    fs::path second = file;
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
    EXPECT_FALSE(fs::exists(tmp));
}

TEST(Prefs, UnwritableFolderReportsFailureAndKeepsValuesInMemory) {
    Prefs p(fs::path("/proc/definitely/not/here/prefs.json"));
    p.SetInt("a", 1);
    log::LogCapture cap;
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(p.GetInt("a"), 1);
}

TEST(Resources, RefusesPathsThatLeaveTheAssetsFolder) {
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "maps/../../x", ""})
        EXPECT_FALSE(Resources::IsSafeRelative(bad)) << bad;
    for (const char* good : {"data/gamedata.json", "maps/base.map", "Levels/3.json"})
        EXPECT_TRUE(Resources::IsSafeRelative(good)) << good;
    Resources r("/nonexistent-root");
    log::LogCapture cap;
    EXPECT_FALSE(r.ReadText("../x").has_value());
    EXPECT_TRUE(cap.Contains("not a safe relative path", log::Level::Error));
}
