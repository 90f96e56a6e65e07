// Two room-server nodes of one region on loopback sharing a Redis directory
// (a redis-server child on a free port with its own folder): the name server
// sends players to the lighter node, each lobby lists the rooms of both, a
// join for a room on the other node follows it there, and a node that dies
// drops out within its time-to-live. Without a reachable Redis a node serves
// alone and says so once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server_binary.h"

namespace {

namespace fs = std::filesystem;

uint16_t FreeLoopbackTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// redis-server on 127.0.0.1:<free port>, no persistence, in its own temp
/// folder; killed with the test (and with the test process).
class RedisChild {
public:
    bool Start(std::string& error) {
        dir = fs::temp_directory_path() / ("room-directory-redis-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        port = FreeLoopbackTcpPort();
        const std::string log = (dir / "redis.log").string();
        std::vector<std::string> args = {"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1",
                                         "--dir", dir.string(), "--save", "", "--appendonly", "no",
                                         "--logfile", log, "--daemonize", "no"};
        const pid_t parent = getpid();
        pid = fork();
        if (pid < 0) {
            error = "fork failed";
            return false;
        }
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("redis-server", argv.data());
            _exit(127);
        }
        for (int waited = 0; waited < 5000; waited += 20) {
            if (ReadFile(log).find("Ready to accept connections") != std::string::npos) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                error = "redis-server exited (is Debian's redis-server installed? scripts/setup-deps.sh): " +
                        ReadFile(log);
                return false;
            }
            usleep(20'000);
        }
        error = "redis-server did not get ready: " + ReadFile(log);
        return false;
    }
    ~RedisChild() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    pid_t pid = -1;
    uint16_t port = 0;
    fs::path dir;
};

class DirectoryTest : public nettest::NetTest {
protected:
    void SetUp() override {}  // no embedded server: the nodes are real processes
    void TearDown() override {
        clients.clear();  // before the nodes, which would otherwise drain for them
        a.Stop();
        b.Stop();
    }
    net::ClientSettings Settings(const std::string& version) const override { return a.Settings(version); }

    std::vector<std::string> NodeArgs(const std::string& id, const std::string& directory) const {
        return {"--directory", directory, "--node-id", id, "--directory-ttl-ms", "1500", "--http-port", "-1"};
    }
    /// Connects `user` through `node`'s name server; answers the region port it was sent to.
    uint16_t ConnectVia(nettest::TestClient& c, const net::ChildServer& node) {
        c.client.ConnectUsingSettings(node.Settings("test"));
        EXPECT_TRUE(PumpUntil([&] { return c.client.State() == net::ClientState::ConnectedToMaster; }, 5000));
        for (const auto& r : c.client.Regions())
            if (r.code == "local") return uint16_t(std::stoi(r.address.substr(r.address.rfind(':') + 1)));
        return 0;
    }
    bool Lists(const nettest::TestClient& c, const std::string& room) const {
        return c.client.RoomList().count(room) > 0;
    }

    net::ChildServer a, b;
};

TEST_F(DirectoryTest, TwoNodesShareOneLobbyRouteByLoadAndDropADeadNode) {
    RedisChild redis;
    std::string error;
    ASSERT_TRUE(redis.Start(error)) << error;
    ASSERT_TRUE(a.Start(nettest::BinaryServerTest::BinaryPath(), NodeArgs("node-a", redis.Address()), error)) << error;
    ASSERT_TRUE(b.Start(nettest::BinaryServerTest::BinaryPath(), NodeArgs("node-b", redis.Address()), error)) << error;
    const std::string reached = "directory redis " + redis.Address() + " reached";
    ASSERT_TRUE(a.WaitForLog(reached)) << a.Log();
    ASSERT_TRUE(b.WaitForLog(reached)) << b.Log();
    // Each has read the other's first record within a refresh (500 ms).
    PumpFor(1200);

    // Equal load: A's name server keeps the player; then A is the busier one.
    auto& c1 = Add("c1");
    EXPECT_EQ(ConnectVia(c1, a), a.RegionPort());
    net::RoomOptions visible;
    visible.maxPlayers = 10;
    visible.emptyRoomTtlMs = 60000;  // stays listed while nobody is in it
    c1.client.CreateRoom("alpha", visible);
    ASSERT_TRUE(PumpUntil([&] { return c1.client.InRoom(); }));
    auto& c2 = Add("c2");
    EXPECT_EQ(ConnectVia(c2, a), b.RegionPort()) << "A holds a player, B none: B takes the next";
    c2.client.CreateRoom("beta", visible);
    ASSERT_TRUE(PumpUntil([&] { return c2.client.InRoom(); }));
    // Both records carry their room and player (one publish plus one read).
    PumpFor(1200);

    // Whichever node c3 lands on, its lobby lists the rooms of both, the other
    // node's room name cannot be taken, and joining that room lands in it there.
    auto& c3 = Add("c3");
    const uint16_t landed = ConnectVia(c3, b);
    ASSERT_TRUE(landed == a.RegionPort() || landed == b.RegionPort()) << landed;
    const std::string other = landed == a.RegionPort() ? "beta" : "alpha";
    c3.client.CreateRoom(other, visible);
    ASSERT_TRUE(PumpUntil([&] { return c3.rec.Has("createFailed"); }));
    EXPECT_EQ(c3.rec.lastError, net::ErrorCode::RoomNameTaken) << c3.rec.lastMessage;
    c3.client.JoinLobby();
    ASSERT_TRUE(PumpUntil([&] { return Lists(c3, "alpha") && Lists(c3, "beta"); }, 5000))
        << "rooms listed: " << c3.client.RoomList().size();
    EXPECT_EQ(c3.client.RoomList().at(other).playerCount, 1);
    c3.client.JoinRoom(other);
    ASSERT_TRUE(PumpUntil([&] { return c3.client.InRoom(); }, 5000)) << c3.rec.lastMessage;
    EXPECT_EQ(c3.client.CurrentRoom()->name, other);
    EXPECT_EQ(c3.client.CurrentRoom()->players.size(), 2u);
    auto& host = other == "alpha" ? c1 : c2;
    EXPECT_TRUE(PumpUntil([&] { return host.client.CurrentRoom()->players.size() == 2; }));
    EXPECT_FALSE(c3.rec.Has("joinFailed"));

    // A's lobby lists B's room; B dies without a word and its room goes.
    c1.client.LeaveRoom(false);
    ASSERT_TRUE(PumpUntil([&] { return c1.client.State() == net::ClientState::ConnectedToMaster; }));
    c1.client.JoinLobby();
    ASSERT_TRUE(PumpUntil([&] { return Lists(c1, "beta") && Lists(c1, "alpha"); }, 5000));
    b.Signal(SIGKILL);
    ASSERT_NE(b.WaitExit(2000), -1);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return !Lists(c1, "beta"); }, 5000)) << "B's room outlived its node";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    // Time-to-live, one refresh and a lobby tick, with room for a loaded machine.
    EXPECT_LE(ms.count(), 1500 + 500 + 100 + 900);
    EXPECT_TRUE(Lists(c1, "alpha"));

    // The name server no longer sends anyone to B.
    auto& c4 = Add("c4");
    EXPECT_EQ(ConnectVia(c4, a), a.RegionPort());
}

TEST_F(DirectoryTest, UnreachableRedisLeavesOneNodeThatSaysSoOnce) {
    const std::string nowhere = "127.0.0.1:" + std::to_string(FreeLoopbackTcpPort());
    std::string error;
    ASSERT_TRUE(a.Start(nettest::BinaryServerTest::BinaryPath(), NodeArgs("alone", nowhere), error)) << error;
    ASSERT_TRUE(a.WaitForLog("running as a single node")) << a.Log();
    auto& host = Add("host");
    EXPECT_EQ(ConnectVia(host, a), a.RegionPort());
    host.client.CreateRoom("solo", net::RoomOptions{});
    ASSERT_TRUE(PumpUntil([&] { return host.client.InRoom(); }));
    auto& guest = Add("guest");
    ConnectVia(guest, a);
    guest.client.JoinRoom("solo");
    ASSERT_TRUE(PumpUntil([&] { return guest.client.InRoom(); }));
    // It keeps retrying in the background without repeating itself.
    PumpFor(2500);
    const std::string log = a.Log();
    const std::string line = "directory redis " + nowhere + " unreachable";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

}  // namespace
