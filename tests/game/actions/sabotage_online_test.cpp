// Sabotage and vents across a real room server with three clients.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/app.h"
#include "engine/physics/physics_world.h"
#include "game/actions/door.h"
#include "game/actions/sabotage.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/camera/shadow_caster.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/player/avatar_changer.h"
#include "game/player/player_controller.h"
#include "net/server/embedded_server.h"
#include "net/view/view_system.h"

namespace {

constexpr float kLock = 2, kCooldown = 3;

struct Client {
    engine::App app;
    net::ViewSystem* views = nullptr;
    Client(const std::string& name, std::uint64_t seed)
        : app(engine::AppConfig{.name = name, .seed = seed}) {
        engine::App::Scope s(app);
        views = &net::ViewSystem::Install(app);
        client().SetUserId(name);
        client().SetNickname(name);
        client().automaticallySyncScene = true;
        GameData::data() = &GameData::Asset(app);
        GameSetting& st = GameData::data()->defaultsetting10online;
        st.DoorLockTime = kLock;
        st.SabotageCooldown = kCooldown;
        GameData::setting() = &st;
        GameData::mode() = NetworkMode::Online;
        GameData::NickName() = name;
        app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
        MatchScene::Register(app);
        app.LoadSceneNow(SceneIndex::Menu);
    }
    net::Client& client() { return views->client(); }
    template <class F>
    auto In(F&& f) {
        engine::App::Scope s(app);
        return f();
    }
    Sabotage& sabotage() {
        return *In([] { return Sabotage::main(); });
    }
    PlayerController* Named(const std::string& name) {
        return In([&]() -> PlayerController* {
            for (PlayerController* p : app.FindObjectsOfType<PlayerController>())
                if (p->_name == name) return p;
            return nullptr;
        });
    }
};

class SabotageOnline : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBotNetworkDataType();
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        server = std::make_unique<net::EmbeddedServer>();
        auto ok = server->Start(cfg);
        ASSERT_TRUE(ok) << ok.error();
        for (const char* n : {"ann", "ben", "cid"}) {
            clients.push_back(std::make_unique<Client>(n, clients.size() + 21));
            Client& c = *clients.back();
            c.client().ConnectUsingSettings(server->Settings("sabotage-test"));
            ASSERT_TRUE(StepUntil(
                [&] { return c.client().State() == net::ClientState::ConnectedToMaster; }));
            c.client().JoinOrCreateRoom("sabotage-room", {});
            ASSERT_TRUE(StepUntil([&] { return c.client().InRoom(); }));
        }
        Client& master = *clients[0];
        master.In([&] {
            master.client().SetRoomProperties(
                {{std::string(PropertyKeys::ImposterCount), net::Value(std::int32_t(1))}});
            return 0;
        });
        StepUntil([] { return false; }, 100);
        master.client().LoadLevel(SceneIndex::Match);
        ASSERT_TRUE(StepUntil(
            [&] {
                for (auto& c : clients)
                    if (!c->In([] { return GameManager::GameStart(); })) return false;
                return true;
            },
            15000));
    }
    bool StepUntil(const std::function<bool()>& done, int maxMs = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->app.Step(0.02f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Everywhere(const std::function<bool(Client&)>& f) {
        for (auto& c : clients)
            if (!f(*c)) return false;
        return true;
    }

    std::unique_ptr<net::EmbeddedServer> server;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(SabotageOnline, ALockFromAnyClientReachesAllAndOnlyTheMasterEndsItAndTheCooldown) {
    Client& ben = *clients[1];
    const std::string room = ben.sabotage().rooms.front().name;
    ben.In([&] {
        Sabotage::main()->LockDoor(room, true);
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([&](Client& c) {
            return c.sabotage().FindRoom(room)->IsLocked && c.sabotage().CoolDown &&
                   c.sabotage().FindRoom(room)->doors[0]->IsLocked;
        });
    }));
    // Someone stands in the locked door, seen by one client only.
    Client& cid = *clients[2];
    cid.In([&] {
        Sabotage& s = *Sabotage::main();
        s.DoorCall(*s.FindRoom(room)->doors[0], true, "cid");
        return 0;
    });
    // A few frames (well inside the lock time) for the passage to reach everyone.
    for (int i = 0; i < 15; ++i) {
        for (auto& c : clients) c->app.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Everywhere([&](Client& c) {
        Door& d = *c.sabotage().FindRoom(room)->doors[0];
        return d.IsLocked && !d.IsOpen() && d.AnyoneInside();
    }));
    // The lock ends on every client and the door opens at once for the one inside.
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([&](Client& c) {
            Door& d = *c.sabotage().FindRoom(room)->doors[0];
            return !c.sabotage().FindRoom(room)->IsLocked && !d.IsLocked && d.IsOpen();
        });
    }));
    // The master's "EndCoolDown" closes the cover everywhere, its own included.
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([](Client& c) {
            return !c.sabotage().CoolDown && !c.sabotage().deActivePanel->activeSelf();
        });
    }));
}

TEST_F(SabotageOnline, LightsOutDarkensOnlyTheCrewAndRepairBringsThemBack) {
    Client* imp = nullptr;
    for (auto& c : clients)
        if (c->In([] { return PlayerController::manager()->imImposter(); })) imp = c.get();
    ASSERT_NE(imp, nullptr);
    imp->In([] {
        Sabotage::main()->LightSabotage();
        return 0;
    });
    const auto radius = [](Client& c) {
        return c.In([] { return PlayerController::manager()->shadowxcaster->Radius; });
    };
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([&](Client& c) {
            return c.sabotage().IsLightSabotageActive() && radius(c) == (&c == imp ? 6.0f : 2.0f);
        });
    }));
    Client& crew = *(imp == clients[0].get() ? clients[1] : clients[0]);
    crew.In([] {
        Sabotage::main()->DeActiveLightSabotage();
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere(
            [&](Client& c) { return !c.sabotage().IsLightSabotageActive() && radius(c) == 6.0f; });
    }));
}

TEST_F(SabotageOnline, AnExitDuringTheDiveLeavesTheImposterVisibleOnEveryClient) {
    Client* imp = nullptr;
    for (auto& c : clients)
        if (c->In([] { return PlayerController::manager()->imImposter(); })) imp = c.get();
    ASSERT_NE(imp, nullptr);
    const std::string name = imp->In([] { return PlayerController::manager()->_name; });
    imp->In([&] {
        PlayerController& me = *PlayerController::manager();
        const glm::vec3 p = VentsSystem::manager()->connectedVents[0]->transform().position();
        me.MainBody->transform().SetPosition({p.x, 0, p.z});
        engine::PhysicsWorld::Of(imp->app).SyncTransforms();
        return 0;
    });
    ASSERT_TRUE(
        StepUntil([&] { return imp->In([] { return PlayerController::manager()->canvent(); }); }));
    imp->In([] {
        PlayerController::manager()->YouVented();
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        return imp->In([] { return PlayerController::manager()->m_state == State::VentSwitch; });
    }));
    imp->In([] {
        PlayerController::manager()->ExitFromVent();
        return 0;
    });
    StepUntil([] { return false; }, 600);  // past the hiding message's time
    EXPECT_TRUE(Everywhere([&](Client& c) {
        PlayerController* p = c.Named(name);
        return p && !p->HiddenInVent() && p->myavatar->gameObject().activeSelf();
    }));
}

TEST_F(SabotageOnline, ADiveHidesTheImposterOnEveryClientAndTheExitShowsItAgain) {
    Client* imp = nullptr;
    for (auto& c : clients)
        if (c->In([] { return PlayerController::manager()->imImposter(); })) imp = c.get();
    ASSERT_NE(imp, nullptr);
    const std::string name = imp->In([] { return PlayerController::manager()->_name; });
    imp->In([&] {
        PlayerController& me = *PlayerController::manager();
        const glm::vec3 p = VentsSystem::manager()->connectedVents[0]->transform().position();
        me.MainBody->transform().SetPosition({p.x, 0, p.z});
        engine::PhysicsWorld::Of(imp->app).SyncTransforms();
        return 0;
    });
    ASSERT_TRUE(
        StepUntil([&] { return imp->In([] { return PlayerController::manager()->canvent(); }); }));
    imp->In([] {
        PlayerController::manager()->YouVented();
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([&](Client& c) {
            PlayerController* p = c.Named(name);
            return p && p->HiddenInVent() && !p->myavatar->gameObject().activeSelf();
        });
    }));
    imp->In([] {
        PlayerController::manager()->ExitFromVent();
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        return Everywhere([&](Client& c) {
            PlayerController* p = c.Named(name);
            return p && !p->HiddenInVent() && p->myavatar->gameObject().activeSelf();
        });
    }));
}

}  // namespace
