/*
 * Runs a server and its clients inside one test process and turns the clients' callbacks into data
 * a test can assert on. A TestClient pairs a client with a Recorder, which keeps a short word or
 * the payload for what it is told. The fixture starts the server in SetUp, hands out clients
 * through Add, Lobby or InRoom, and services them on the test's own thread in PumpUntil. Nothing
 * here services a client outside that pump, so a check on a remote effect belongs in its condition
 * or after it.
 */
#pragma once
// A real room server on 127.0.0.1 (ephemeral ports) and clients that record
// every callback, pumped together in bounded loops.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/client/client.h"
#include "net/server/embedded_server.h"

namespace nettest {

// Room lists, property changes, RPCs, streams and master switches are stored as payloads only and
// leave no word in log, so Has and Count cannot see them.
struct Recorder : net::ConnectionCallbacks,
                  net::LobbyCallbacks,
                  net::MatchmakingCallbacks,
                  net::InRoomCallbacks,
                  net::RpcHandler {
    std::vector<std::string> log;
    std::vector<std::vector<net::RoomInfo>> roomLists;
    std::vector<net::Table> roomProps;
    std::vector<std::pair<int, net::Table>> playerProps;
    std::vector<net::RpcCall> rpcs;
    std::vector<std::pair<int, net::Bytes>> streams;
    std::vector<net::Region> pinged;
    // Holds the newest failure of whichever kind; a later success does not reset it.
    net::ErrorCode lastError = net::ErrorCode::Ok;
    std::string lastMessage;
    net::DisconnectCause cause = net::DisconnectCause::None;
    // Stays 0 until a switch is reported, so 0 does not mean that the room has no master.
    int master = 0;

    // Compares whole entries: "entered" does not match "entered 2". Entries are never removed
    // here, so waiting for a second occurrence needs Count.
    bool Has(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
    void Fail(const char* what, net::ErrorCode c, const std::string& m) {
        log.push_back(what);
        lastError = c;
        lastMessage = m;
    }

    void OnConnected() override { log.push_back("connected"); }
    void OnRegionPingCompleted(const std::vector<net::Region>& r) override {
        pinged = r;
        log.push_back("pinged");
    }
    void OnConnectedToMaster() override { log.push_back("master"); }
    void OnDisconnected(net::DisconnectCause c) override {
        cause = c;
        log.push_back("disconnected");
    }
    void OnJoinedLobby() override { log.push_back("lobby"); }
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& l) override { roomLists.push_back(l); }
    void OnCreatedRoom() override { log.push_back("created"); }
    void OnCreateRoomFailed(net::ErrorCode c, const std::string& m) override { Fail("createFailed", c, m); }
    void OnJoinedRoom() override { log.push_back("joined"); }
    void OnJoinRoomFailed(net::ErrorCode c, const std::string& m) override { Fail("joinFailed", c, m); }
    void OnJoinRandomFailed(net::ErrorCode c, const std::string& m) override { Fail("randomFailed", c, m); }
    void OnLeftRoom() override { log.push_back("left"); }
    void OnPlayerEnteredRoom(const net::Player& p) override { log.push_back("entered " + std::to_string(p.actorNumber)); }
    // For actor 2 this logs "inactive 2" while isInactive is set and "gone 2" otherwise.
    void OnPlayerLeftRoom(const net::Player& p) override {
        log.push_back((p.isInactive ? "inactive " : "gone ") + std::to_string(p.actorNumber));
    }
    void OnRoomPropertiesUpdate(const net::Table& t) override { roomProps.push_back(t); }
    void OnPlayerPropertiesUpdate(const net::Player& p, const net::Table& t) override {
        playerProps.emplace_back(p.actorNumber, t);
    }
    void OnMasterClientSwitched(const net::Player& p) override { master = p.actorNumber; }
    void OnOperationFailed(net::OpCode, net::ErrorCode c, const std::string& m) override { Fail("opFailed", c, m); }
    void OnRpc(const net::RpcCall& call) override { rpcs.push_back(call); }
    void OnStream(int sender, int, const net::Bytes& d) override { streams.emplace_back(sender, d); }
};

struct TestClient {
    net::Client client;
    Recorder rec;
    explicit TestClient(const std::string& user,
                        std::function<std::unique_ptr<net::Transport>()> transport = net::MakeDefaultTransport)
        : client(std::move(transport)) {
        // The client is given the address of rec, so a TestClient has to stay where it was built.
        // NetTest holds each one by unique_ptr, which keeps that address fixed while its vector
        // grows.
        client.AddCallbackTarget(&rec);
        client.SetRpcHandler(&rec);
        client.SetUserId(user);
        client.SetNickname(user);
    }
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(FastConfig()); }

    static net::ServerConfig FastConfig() {
        net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        cfg.statsUpdateMs = 100;
        return cfg;
    }

    // A failed ASSERT returns from this function only. In SetUp that keeps the test body from
    // running, but a test that calls StartServer itself carries on. An earlier server is destroyed
    // by the assignment, before the new one starts.
    void StartServer(net::ServerConfig cfg) {
        m_server = std::make_unique<net::EmbeddedServer>();
        auto ok = m_server->Start(std::move(cfg));
        ASSERT_TRUE(ok) << ok.error();
    }

    /// Where clients connect; suites against another server override it.
    virtual net::ClientSettings Settings(const std::string& version) const {
        return m_server->Settings(version);
    }

    TestClient& Add(const std::string& user,
                    std::function<std::unique_ptr<net::Transport>()> transport = net::MakeDefaultTransport) {
        clients.push_back(std::make_unique<TestClient>(user, std::move(transport)));
        return *clients.back();
    }

    /// Services every client until `done` holds or `maxMs` passed.
    bool PumpUntil(const std::function<bool()>& done, int maxMs = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->client.Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The condition never holds, so the full time is spent. Use it before checking that something
    // did not arrive.
    void PumpFor(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    /// Connects and joins the lobby.
    TestClient& Lobby(const std::string& user, const std::string& version = "test",
                      std::function<std::unique_ptr<net::Transport>()> transport = net::MakeDefaultTransport) {
        TestClient& c = Add(user, std::move(transport));
        c.client.ConnectUsingSettings(Settings(version));
        // Each step waits for its state before the next request goes out. EXPECT records a timeout
        // but still lets the client be returned.
        EXPECT_TRUE(PumpUntil([&] { return c.client.State() == net::ClientState::ConnectedToMaster; }));
        c.client.JoinLobby();
        EXPECT_TRUE(PumpUntil([&] { return c.client.InLobby(); }));
        return c;
    }

    /// Connects, joins the lobby and creates (or joins) a room.
    TestClient& InRoom(const std::string& user, const std::string& room, net::RoomOptions o = {}) {
        TestClient& c = Lobby(user);
        c.client.JoinOrCreateRoom(room, o);
        EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); }));
        return c;
    }

    /// The client's room, or an empty one when it is not in a room.
    static const net::Room& R(const TestClient& c) {
        // Static, so the reference handed out for a client without a room stays valid after the
        // call.
        static const net::Room kNone;
        const net::Room* r = c.client.CurrentRoom();
        return r ? *r : kNone;
    }

    // Declared before clients, so at teardown the clients are destroyed first, while the server
    // object still exists.
    std::unique_ptr<net::EmbeddedServer> m_server;
    std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace nettest
