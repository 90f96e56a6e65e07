/*
 * Lets a single test thread drive several game instances that meet in one room. A test adds
 * clients, joins each of them to the same room and then has the first one load the match. Waiting
 * goes through StepUntil, which steps all clients, so those already in the room keep running while
 * another connects. The order matters: SetUp starts the server that Join takes its settings from,
 * and LoadMatch needs a first client that has joined.
 */
#pragma once
// Human clients of a real room server on 127.0.0.1, each an App with networked
// views and the match scene registered: the master loads the match for all.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/match_scene.h"
#include "game/match/property_keys.h"
#include "game/player/player_controller.h"
#include "net/server/embedded_server.h"
#include "net/view/view_system.h"

namespace gametest {

struct MatchClient {
    engine::App app;
    net::ViewSystem* views = nullptr;
    MatchClient(const std::string& name, std::uint64_t seed)
        : app(engine::AppConfig{.name = name, .seed = seed}) {
        // The GameData accessors below take no App, so they have to run with this one current.
        engine::App::Scope s(app);
        views = &net::ViewSystem::Install(app);
        client().SetUserId(name);
        client().SetNickname(name);
        // The client follows the master's level changes, which is why LoadMatch calls LoadLevel on
        // one client only.
        client().automaticallySyncScene = true;
        GameData::data() = &GameData::Asset(app);
        // Points into the asset stored on the line above, so data() has to be set first.
        GameData::setting() = &GameData::data()->defaultsetting10online;
        GameData::mode() = NetworkMode::Online;
        GameData::NickName() = name;
        // The menu has an empty builder: it only gives the client a scene to wait in until the
        // match is loaded.
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        MatchScene::Register(app);
        app.LoadSceneNow(SceneIndex::Menu);
    }
    net::Client& client() { return views->client(); }
    /// Runs `f` with this client's App current.
    template <class F>
    auto In(F&& f) {
        engine::App::Scope s(app);
        return f();
    }
    // Searches this client's own App, so one name looked up on two clients gives two different
    // objects. Null while no player of that name exists here.
    PlayerController* Named(const std::string& name) {
        return In([&]() -> PlayerController* {
            for (PlayerController* p : app.FindObjectsOfType<PlayerController>())
                if (p->_name == name) return p;
            return nullptr;
        });
    }
};

// Client may be a test's own type, as long as it has the (name, seed) constructor, app, client()
// and In().
template <class Client = MatchClient>
class OnlineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBotNetworkDataType();
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        server = std::make_unique<net::EmbeddedServer>();
        auto ok = server->Start(cfg);
        ASSERT_TRUE(ok) << ok.error();
    }

    Client& Add(const std::string& name, std::uint64_t seed) {
        clients.push_back(std::make_unique<Client>(name, seed));
        return *clients.back();
    }

    /// Steps every client (20 ms frames) until `done` holds or `maxMs` of wall time passed.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->app.Step(0.02f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    void Join(Client& c, const std::string& room, net::RoomOptions o = {}, const std::string& version = "match-test") {
        c.client().ConnectUsingSettings(server->Settings(version));
        ASSERT_TRUE(StepUntil([&] { return c.client().State() == net::ClientState::ConnectedToMaster; }));
        c.client().JoinOrCreateRoom(room, o);
        ASSERT_TRUE(StepUntil([&] { return c.client().InRoom(); }));
    }

    /// The first client (the master) sets the imposter count and loads the match for everyone.
    void LoadMatch(int imposters) {
        Client& master = *clients[0];
        master.In([&] {
            master.client().SetRoomProperties(
                {{std::string(PropertyKeys::ImposterCount), net::Value(std::int32_t(imposters))}});
            return 0;
        });
        // The predicate never holds, so this runs everyone for 100 ms, giving the imposter count
        // time to travel before the level load follows it.
        StepUntil([] { return false; }, 100);
        master.client().LoadLevel(SceneIndex::Match);
    }

    // Declared before clients, so that the clients are destroyed first, while their server still
    // exists.
    std::unique_ptr<net::EmbeddedServer> server;
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace gametest
