// The shipped room-server's settings: the file it writes on first run, the
// order in which flags, environment and file win, and settings it refuses
// with one line and a non-zero exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "server_binary.h"

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the shell could not be started or did not exit normally, so such a run
// matches neither 0 nor 2, the codes the tests expect.
struct ProcessRun {
    int exitCode = -1;
    std::string output;
};

// Makes one shell word of `s`. A quote inside closes the quoted part, adds an escaped quote and
// opens a new part: it's becomes 'it'\''s'. An empty string becomes '', which still counts as an
// argument.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Runs the binary with `env` (NAME=value) and `args` on loopback with free
/// ports and (unless `http`) no HTTP; a server that starts gets SIGTERM after `seconds`.
ProcessRun RunServer(const std::vector<std::string>& env, const std::vector<std::string>& args,
              double seconds = 1.0, bool http = false) {
    std::string cmd = "env";
    for (const auto& e : env) cmd += " " + Quote(e);
    // --preserve-status passes on the server's own exit code after the SIGTERM. Without it,
    // timeout would report 124 and a clean shutdown could not be told from a failed one.
    cmd += " timeout --preserve-status -s TERM " + std::to_string(seconds) + " " +
           Quote(nettest::BinaryServerTest::BinaryPath()) +
           " --bind 127.0.0.1 --name-port 0" + (http ? "" : " --http-port -1");
    for (const auto& a : args) cmd += " " + Quote(a);
    // popen connects only stdout to the pipe. Refusals have to be found in the output whichever
    // stream carries them, so stderr is joined to it.
    cmd += " 2>&1";
    ProcessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Reached only after the loop above has read to end of file, so the server cannot block on a
    // full pipe while pclose waits for it. The result is a wait status, not an exit code, and must
    // be decoded.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts newline characters, so text after the last newline does not count: "a\nb" gives 1.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("room-server-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover directory from an earlier process with the same id could already hold a
        // settings file, and the first-run test needs it absent. SetUp only names the file and
        // does not create it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "room-server.conf";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // server starts. Earlier content is replaced.
    void Write(const std::string& text) { std::ofstream(file) << text; }
    std::string Read() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir, file;
};

TEST_F(ServerSettingsTest, FirstRunWritesACommentedFileThatStartsAsWritten) {
    ProcessRun first = RunServer({}, {"--config", file.string(), "--region", "a:0"});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(file)) << first.output;
    const std::string text = Read();
    for (const char* key : {"# bind = 0.0.0.0", "# name-port = 5055", "# region = eu:5056",
                            "# log-format = text", "ROOM_SERVER_MAX_PEERS", "# http-port = 5080"})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;

    // Every written default, uncommented, is a setting the server accepts.
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        // Only lines of the form "# key = value" lose their first two characters: "# name-port =
        // 5055" becomes "name-port = 5055", while prose stays a comment.
        if (std::regex_search(line, std::regex("^# [a-z-]+ = "))) line = line.substr(2);
        out += line + "\n";
    }
    Write(out);
    // The file now sets real addresses and ports, but the flags given here and by RunServer win
    // over them. The defaults are parsed without those fixed ports being needed.
    ProcessRun second = RunServer({}, {"--config", file.string(), "--region", "a:0"});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("room-server: started"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("wrote the default settings"), std::string::npos);
}

TEST_F(ServerSettingsTest, FlagBeatsEnvironmentBeatsFile) {
    Write("# ours\nregion = fromfile:0\n");
    const std::string cfg = "--config=" + file.string();
    struct Case {
        std::vector<std::string> env, args;
        const char* region;
    } cases[] = {
        {{}, {cfg}, "fromfile:"},
        {{"ROOM_SERVER_REGIONS=fromenv:0"}, {cfg}, "fromenv:"},
        {{"ROOM_SERVER_REGIONS=fromenv:0"}, {cfg, "--region", "fromflag:0"}, "fromflag:"},
    };
    // Each case adds one stronger source to the one before. The expected text ends at the colon,
    // so the port printed after the name does not matter.
    for (const auto& c : cases) {
        ProcessRun r = RunServer(c.env, c.args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("regions ") + c.region), std::string::npos)
            << c.region << "\n" << r.output;
    }
}

TEST_F(ServerSettingsTest, InvalidSettingsRefuseToStartWithOneLine) {
    struct Case {
        std::string fileText;
        std::vector<std::string> env;
        std::vector<std::string> want;
    } cases[] = {
        {"max-players = lots\n", {}, {"max-players", "'lots'", "room-server.conf:1"}},
        {"# fine\nmax-plyers = 10\n", {}, {"room-server.conf:2", "unknown setting 'max-plyers'"}},
        {"just words\n", {}, {"room-server.conf:1", "key = value"}},
        {"rate = 5\nrate = 6\n", {}, {"room-server.conf:2", "set twice"}},
        {"", {"ROOM_SERVER_LOG_FORMAT=xml"}, {"environment ROOM_SERVER_LOG_FORMAT", "'xml'"}},
        {"", {"ROOM_SERVER_MAX_PEERS=-4"}, {"environment ROOM_SERVER_MAX_PEERS", "'-4'"}},
        {"", {"ROOM_SERVER_REGIONS=eu"}, {"bad region 'eu'"}},
        {"", {"ROOM_SERVER_HTTP_PORT=70000"}, {"environment ROOM_SERVER_HTTP_PORT"}},
        {"directory = redis-without-port\n", {}, {"directory", "room-server.conf:1", "host:port"}},
        {"", {"ROOM_SERVER_DIRECTORY=127.0.0.1:99999"}, {"environment ROOM_SERVER_DIRECTORY", "host:port"}},
        {"", {"ROOM_SERVER_DIRECTORY_TTL_MS=5"}, {"environment ROOM_SERVER_DIRECTORY_TTL_MS"}},
    };
    for (const auto& c : cases) {
        // Runs for an empty text too: the file then exists, so the environment cases do not turn
        // into a first run that writes the defaults.
        Write(c.fileText);
        // Without the runner's --http-port, which would beat the environment.
        const bool httpFromEnv = !c.env.empty() && c.env[0].rfind("ROOM_SERVER_HTTP_PORT", 0) == 0;
        ProcessRun r = RunServer(c.env, {"--config", file.string()}, 1.0, httpFromEnv);
        // A server that accepted the setting would run until the SIGTERM and exit with 0, as the
        // first test shows, so 2 means that it refused by itself.
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_EQ(Lines(r.output), 1) << r.output;
        for (const auto& w : c.want) EXPECT_NE(r.output.find(w), std::string::npos) << w << "\n" << r.output;
        EXPECT_EQ(r.output.find("started"), std::string::npos) << r.output;
    }
}

}  // namespace
