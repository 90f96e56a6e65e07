// The room server's admin page against the shipped binary: its API refuses
// callers without the token from the settings, and an operator in headless
// Chromium (tests/browser/admin_page.mjs) sees the players of a room, kicks
// one and closes the room while the players' clients stay serviced here.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server_binary.h"

using namespace net;
using nettest::BinaryServerTest;

namespace {

constexpr const char* kToken = "tide-7f3a9c1e-admin";

class AdminPageTest : public BinaryServerTest {
protected:
    // The token through the environment, as an operator would keep it out of ps.
    void SetUp() override {
        // The variable has to be set before the base SetUp starts the server, which inherits the
        // environment. It is cleared afterwards so that processes started later do not inherit it.
        setenv("ROOM_SERVER_ADMIN_TOKEN", kToken, 1);
        BinaryServerTest::SetUp();
        unsetenv("ROOM_SERVER_ADMIN_TOKEN");
    }
    // Port 0 lets the system pick a free port, so the tests ask server.HttpPort() for the real
    // one.
    std::vector<std::string> Args() const override { return {"--http-port", "0"}; }

    // An empty token sends no Authorization header at all, which is a different case from a wrong
    // token. Any method other than GET goes out as a POST, and a GET ignores the body.
    httplib::Result Call(const std::string& method, const std::string& path, const std::string& token,
                         const std::string& body = "") {
        httplib::Client c("127.0.0.1", server.HttpPort());
        c.set_connection_timeout(2, 0);
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        if (method == "GET") return c.Get(path, h);
        return c.Post(path, h, body, "application/json");
    }

    /// Runs the browser script while every client is serviced; its exit code and output.
    int RunBrowser(std::string& output) {
        const std::string base = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        // mkstemp writes the final name over the X characters, so this must be a writable array;
        // the same name later serves to read and delete the file.
        char path[] = "/tmp/admin-page-test-XXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            const std::string script = std::string(BROWSER_TESTS_DIR) + "/admin_page.mjs";
            execlp("node", "node", script.c_str(), base.c_str(), kToken, static_cast<char*>(nullptr));
            std::printf("SKIP: node is not installed\n");
            // A successful execlp does not return, so this point means node could not be started.
            // The Chromium test turns exit code 77 into a skip.
            _exit(77);
        }
        close(fd);
        int status = 0;
        bool done = false;
        // WNOHANG makes waitpid return 0 while the script runs, so the wait is a poll that leaves
        // room to service the players. A blocking wait would stall their clients while the
        // operator's page expects to see them. The limit is 90 s.
        PumpUntil([&] { return done = waitpid(pid, &status, WNOHANG) == pid; }, 90000);
        if (!done) {
            // After a time-out the script is killed and then reaped with a blocking wait. Its
            // output is still read below, so a failure shows how far it got.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        output = s.str();
        unlink(path);
        // An exit status means something only after a normal exit, so a time-out or death by
        // signal gives -1, as does a failure to create the file.
        return done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(AdminPageTest, TheApiWantsTheTokenAndChecksWhatItIsAsked) {
    InRoom("alice", "brawl");
    struct Case {
        const char *method, *path, *token, *body;
        int status;
    } cases[] = {
        {"GET", "/admin/api/state", "", "", 401},
        {"GET", "/admin/api/state", "tide-7f3a9c1e-admiN", "", 401},
        {"GET", "/admin/api/state", "tide", "", 401},
        {"POST", "/admin/api/kick", "wrong", R"({"user":"alice"})", 401},
        {"POST", "/admin/api/kick", kToken, "not json", 400},
        {"POST", "/admin/api/kick", kToken, R"({"user":"nobody"})", 404},
        {"POST", "/admin/api/close", kToken, R"({"region":"local","version":"test","room":"none"})", 404},
        {"POST", "/admin/api/close", kToken, R"({"room":"brawl"})", 400},
        {"GET", "/admin/api/state", kToken, "", 200},
    };
    for (const auto& c : cases) {
        auto r = Call(c.method, c.path, c.token, c.body);
        // The result is empty when no HTTP answer came back, so this must hold before status is
        // read.
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.method << " " << c.path << " " << c.token << " " << c.body;
    }
    auto state = Call("GET", "/admin/api/state", kToken);
    EXPECT_NE(state->body.find(R"("name":"brawl")"), std::string::npos) << state->body;
    // The kick with the wrong token named alice too, so finding her here also shows that the
    // refused call changed nothing.
    EXPECT_NE(state->body.find(R"("user":"alice")"), std::string::npos) << state->body;
    EXPECT_EQ(server.Log().find(kToken), std::string::npos) << "the token reached the log";
}

TEST_F(AdminPageTest, AnOperatorInChromiumKicksAPlayerAndClosesTheRoom) {
    RoomOptions o;
    o.maxPlayers = 10;
    auto& alice = InRoom("alice", "brawl", o);
    auto& bob = InRoom("bob", "brawl", o);
    std::string output;
    int code = RunBrowser(output);
    if (code == 77) GTEST_SKIP() << output;
    EXPECT_EQ(code, 0) << output << server.Log();
    // The script can finish before the disconnects have reached these clients, so they are pumped
    // further before their causes are compared.
    EXPECT_TRUE(PumpUntil([&] { return bob.rec.Has("disconnected") && alice.rec.Has("disconnected"); }));
    EXPECT_EQ(bob.rec.cause, DisconnectCause::DisconnectByServer);
    EXPECT_EQ(alice.rec.cause, DisconnectCause::DisconnectByServer);
    EXPECT_TRUE(server.WaitForLog("kicked by the operator", 0));
    EXPECT_TRUE(server.WaitForLog("room 'brawl' closed by the operator", 0));
    EXPECT_EQ(server.Log().find(kToken), std::string::npos) << "the token reached the log";
}

}  // namespace
