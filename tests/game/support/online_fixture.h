#pragma once
// A real room server on 127.0.0.1 and several game clients, each its own App
// with a network system, stepped together in bounded loops.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "net/client/client_system.h"
#include "net/server/embedded_server.h"

namespace gametest {

struct GameClient {
    engine::App app;
    net::ClientSystem* system = nullptr;
    explicit GameClient(const std::string& name, std::uint64_t seed)
        : app(engine::AppConfig{.name = name, .seed = seed}) {
        system = &app.AddSystem<net::ClientSystem>(app);
        client().SetUserId(name);
        client().SetNickname(name);
    }
    net::Client& client() { return system->client(); }
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        m_server = std::make_unique<net::EmbeddedServer>();
        auto ok = m_server->Start(cfg);
        ASSERT_TRUE(ok) << ok.error();
    }

    GameClient& Add(const std::string& name) {
        clients.push_back(std::make_unique<GameClient>(name, clients.size() + 1));
        return *clients.back();
    }

    /// Steps every client's App (20 ms frames) until `done` holds or `maxMs` of wall time passed.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 15000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->app.Step(0.02f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void StepFor(int ms) { StepUntil([] { return false; }, ms); }

    /// Connects `c` and joins (or creates) `room`.
    void Join(GameClient& c, const std::string& room, net::RoomOptions options = {}) {
        c.client().ConnectUsingSettings(m_server->Settings("game-test"));
        ASSERT_TRUE(StepUntil([&] { return c.client().State() == net::ClientState::ConnectedToMaster; }));
        c.client().JoinOrCreateRoom(room, options);
        ASSERT_TRUE(StepUntil([&] { return c.client().InRoom(); }));
    }

    std::unique_ptr<net::EmbeddedServer> m_server;
    std::vector<std::unique_ptr<GameClient>> clients;
};

}  // namespace gametest
