// The shipped room-server as an operator runs it: Prometheus metrics and
// health checks on its HTTP port, JSON-lines logs, service-manager
// notifications, and draining on SIGTERM.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "raw_peer.h"
#include "server_binary.h"

using namespace net;
using nettest::BinaryServerTest;
using nettest::RawPeer;

namespace {

// A status of 0 means that no HTTP answer came at all, as Get returns an untouched Got when the
// request fails.
struct Got {
    int status = 0;
    std::string body;
};

// Starts the real server with an HTTP port and JSON logs, and gives the tests a way to read both
// endpoints and single metric samples.
class OperatedServerTest : public BinaryServerTest {
protected:
    std::vector<std::string> Args() const override {
        // Port 0 leaves the choice to the system, so parallel runs do not collide. HttpPort then
        // gives the port actually in use.
        return {"--http-port", "0", "--log-format", "json", "--drain-timeout-s", DrainSeconds()};
    }
    // Virtual so that a suite can shorten the drain without repeating the other flags. Args is
    // called while the server is being started.
    virtual std::string DrainSeconds() const { return "30"; }

    uint16_t HttpPort() const { return server.HttpPort(); }
    Got Get(const std::string& path) const {
        httplib::Client c("127.0.0.1", HttpPort());
        c.set_connection_timeout(2, 0);
        auto r = c.Get(path);
        return r ? Got{r->status, r->body} : Got{};
    }
    /// The value of the sample `name` (with its labels) in /metrics; -1 when absent.
    double Metric(const std::string& name) const {
        std::istringstream in(Get("/metrics").body);
        std::string line;
        // The space after the name makes the match exact: asking for "room_server_rooms" does not
        // pick up "room_server_rooms{region=...}". The number is read from just behind that space.
        while (std::getline(in, line))
            if (line.rfind(name + " ", 0) == 0) return std::atof(line.c_str() + name.size() + 1);
        return -1;
    }
    // Scrapes again on each round while the clients are pumped, because a gauge may lag behind the
    // join that changes it.
    bool MetricReaches(const std::string& name, double want) {
        return PumpUntil([&] { return Metric(name) == want; }, 3000);
    }
};

// Two members in a room and one client in the lobby make the expected gauges: 3 players, 2 in
// rooms, 1 in the lobby, 1 room.
TEST_F(OperatedServerTest, MetricsCountPlayersTrafficAndDropsAndEveryLogLineIsJson) {
    ASSERT_NE(HttpPort(), 0) << server.Log();
    EXPECT_EQ(Get("/healthz").status, 200);
    Got ready = Get("/readyz");
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.body, "ready\n");

    InRoom("a", "metrics");
    InRoom("b", "metrics");
    Lobby("c");
    EXPECT_TRUE(MetricReaches("room_server_players{region=\"local\"}", 3));
    EXPECT_TRUE(MetricReaches("room_server_players_in_rooms{region=\"local\"}", 2));
    EXPECT_TRUE(MetricReaches("room_server_lobby_players{region=\"local\"}", 1));
    EXPECT_TRUE(MetricReaches("room_server_rooms{region=\"local\"}", 1));

    // A raw peer bypasses the client library, so it can send one 20000-byte message that the
    // server must refuse by dropping the connection.
    RawPeer big(server.RegionPort());
    ASSERT_TRUE(big.WaitConnected());
    big.Send(Bytes(20000, 1));
    EXPECT_TRUE(big.WaitDisconnected(3000));
    EXPECT_TRUE(MetricReaches("room_server_drops_total{reason=\"message_too_large\"}", 1));

    const std::string text = Get("/metrics").body;
    EXPECT_NE(text.find("# TYPE room_server_tick_seconds histogram"), std::string::npos);
    EXPECT_GT(Metric("room_server_messages_total{direction=\"in\"}"), 3);
    EXPECT_GT(Metric("room_server_messages_total{direction=\"out\"}"), 3);
    // Above 20000 only if the oversized message is counted too, although it was refused.
    EXPECT_GT(Metric("room_server_bytes_total{direction=\"in\"}"), 20000);
    EXPECT_GT(Metric("room_server_bytes_total{direction=\"out\"}"), 0);
    const double ticks = Metric("room_server_tick_seconds_count");
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(Metric("room_server_tick_seconds_bucket{le=\"+Inf\"}"), ticks);
    EXPECT_EQ(Metric("room_server_draining"), 0);

    std::istringstream log(server.Log());
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        if (line.empty()) continue;
        ++lines;
        // With exceptions turned off, a bad line gives a value that is not an object, so the next
        // check fails and prints that line.
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
        EXPECT_TRUE(j.contains("time") && j.contains("level")) << line;
        EXPECT_TRUE(j.contains("msg") || j.contains("event")) << line;
    }
    // Guards against an empty or nearly empty log, on which the loop above would pass without
    // proving much.
    EXPECT_GT(lines, 5);
}

// Covers each kind of client during a drain: two in a room, one in the lobby, one connected but in
// neither, and one that arrives after the signal.
TEST_F(OperatedServerTest, SigtermTellsTheLobbyRefusesNewRoomsAndWaitsForRoomsInPlay) {
    auto& a = InRoom("a", "match");
    auto& b = InRoom("b", "match");
    auto& l = Lobby("l");
    auto& late = Add("late");
    late.client.ConnectUsingSettings(Settings("test"));
    ASSERT_TRUE(PumpUntil([&] { return late.client.State() == ClientState::ConnectedToMaster; }));

    server.Signal(SIGTERM);
    ASSERT_TRUE(PumpUntil([&] { return l.rec.Has("disconnected"); }));
    EXPECT_EQ(l.rec.cause, DisconnectCause::ServerShutdown);
    Got ready = Get("/readyz");
    // Readiness turns to 503 while /healthz stays at 200: the process is alive but should get no
    // new players.
    EXPECT_EQ(ready.status, 503);
    EXPECT_EQ(ready.body, "draining\n");
    EXPECT_EQ(Get("/healthz").status, 200);

    // The match plays on: its members still hear each other.
    a.client.SetRoomProperties(Table{{"Round", Value(int32_t(2))}}, {});
    EXPECT_TRUE(PumpUntil([&] { return !b.rec.roomProps.empty(); }));
    EXPECT_TRUE(a.client.InRoom() && b.client.InRoom());
    EXPECT_TRUE(server.Running());

    // Nobody starts a new one here (the late client was told to go, or is refused).
    late.client.CreateRoom("fresh", {});
    EXPECT_TRUE(PumpUntil([&] { return late.rec.Has("createFailed") || late.rec.Has("disconnected"); }));
    EXPECT_FALSE(late.rec.Has("created"));

    // One that connects during the drain may log in (a dropped player may
    // come back to its seat) but gets no new room.
    auto& after = Add("after");
    after.client.ConnectUsingSettings(Settings("test"));
    ASSERT_TRUE(PumpUntil([&] { return after.client.State() == ClientState::ConnectedToMaster; }));
    after.client.CreateRoom("fresh", {});
    EXPECT_TRUE(PumpUntil([&] { return after.rec.Has("createFailed"); }));
    EXPECT_TRUE(server.WaitForLog("The server is shutting down", 0));

    // Leaving for good empties the last room, which is what lets the drain finish.
    a.client.LeaveRoom(false);
    b.client.LeaveRoom(false);
    int code = -1;
    // WaitExit(0) does not block, so the clients are still pumped and their leave requests go out.
    // The 5 s limit is well below the 30 s drain limit, so an exit in time comes from the empty
    // room.
    PumpUntil([&] { return (code = server.WaitExit(0)) != -1; }, 5000);
    EXPECT_EQ(code, 0) << server.Log();
    EXPECT_TRUE(server.WaitForLog("drained after", 0)) << server.Log();
}

// Same server with a 1 s drain, short enough for a test to run into the limit.
class ShortDrainTest : public OperatedServerTest {
protected:
    std::string DrainSeconds() const override { return "1"; }
};

TEST_F(ShortDrainTest, RoomsStillInPlayAtTheDrainLimitAreClosed) {
    auto& a = InRoom("a", "long-match");
    server.Signal(SIGTERM);
    int code = -1;
    PumpUntil([&] { return (code = server.WaitExit(0)) != -1; }, 6000);
    EXPECT_EQ(code, 0) << server.Log();
    EXPECT_TRUE(server.WaitForLog("drain time-out of 1 s", 0)) << server.Log();
    // The member left in the room must still be told why it was cut off, even though the process
    // has already exited.
    ASSERT_TRUE(PumpUntil([&] { return a.rec.Has("disconnected"); }));
    EXPECT_EQ(a.rec.cause, DisconnectCause::ServerShutdown);
}

/// A service manager's notification socket, named in NOTIFY_SOCKET while the server starts.
class NotifiedServerTest : public OperatedServerTest {
protected:
    // The order matters: the socket is bound and the variable set before the server starts, since
    // a child process takes its environment from the parent at launch.
    void SetUp() override {
        path = "/tmp/room-server-notify-" + std::to_string(getpid());
        // A socket file left by an earlier run would make bind fail.
        unlink(path.c_str());
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // addr starts zeroed and the last byte is never written, so the path stays terminated even
        // if it is cut short.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Limits each recv to 3 s, so a missing notification gives an empty string instead of a
        // hang.
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setenv("NOTIFY_SOCKET", path.c_str(), 1);
        OperatedServerTest::SetUp();
        // Cleared again so that servers started later by this process do not inherit it.
        unsetenv("NOTIFY_SOCKET");
    }
    void TearDown() override {
        // The server stops first, while its notification socket still exists.
        OperatedServerTest::TearDown();
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    // One recv takes one datagram, so each call returns one whole notification. A time-out or an
    // error gives an empty string.
    std::string Next() const {
        char buf[256];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }
    std::string path;
    int fd = -1;
};

TEST_F(NotifiedServerTest, TheServiceManagerHearsReadyThenStopping) {
    EXPECT_EQ(Next(), "READY=1");
    server.Signal(SIGTERM);
    EXPECT_EQ(Next(), "STOPPING=1");
    // With no rooms open there is nothing to wait for, so the exit comes long before the 30 s
    // drain limit.
    EXPECT_EQ(server.WaitExit(3000), 0);
}

}  // namespace
