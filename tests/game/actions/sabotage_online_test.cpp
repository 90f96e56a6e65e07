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
#include "game/support/online_match_fixture.h"
#include "net/view/view_system.h"

namespace {

// Both times are kept short so the test can wait them out in game time. The lock is a second
// shorter than the cooldown, so the rooms unlock while the cover is still up.
constexpr float kLock = 2, kCooldown = 3;

struct Client : gametest::MatchClient {
    Client(const std::string& name, std::uint64_t seed) : gametest::MatchClient(name, seed) {
        // The statics are reached inside In so that each client in this process writes to its own
        // settings, not to those of another client.
        In([] {
            GameSetting& st = GameData::data()->defaultsetting10online;
            st.DoorLockTime = kLock;
            st.SabotageCooldown = kCooldown;
            return 0;
        });
    }
    // Looks up main again on each call, inside In, and dereferences it unchecked. Call it only
    // when that client has its match scene.
    Sabotage& sabotage() {
        return *In([] { return Sabotage::main(); });
    }
};

// Joins three clients to one room and starts a match on them before each test. The tests act
// through In on one client, then step until Everywhere sees the result on the others.
class SabotageOnline : public gametest::OnlineMatchTest<Client> {
protected:
    void SetUp() override {
        OnlineMatchTest::SetUp();
        // The size is read before Add runs, so the seeds are 21, 22 and 23 as the list grows. The
        // order also fixes the indices the tests use: clients[1] is ben and clients[2] is cid.
        for (const char* n : {"ann", "ben", "cid"})
            Join(Add(n, clients.size() + 21), "sabotage-room", {}, "sabotage-test");
        LoadMatch(1);
        ASSERT_TRUE(StepUntil(
            [&] {
                // The start reaches each client separately, so one that has not started keeps the
                // wait going. A timeout here is fatal in SetUp, and the test body is then not run.
                for (auto& c : clients)
                    if (!c->In([] { return GameManager::GameStart(); })) return false;
                return true;
            },
            15000));
    }
    // Stops at the first client that fails. The predicate runs outside In, so it has to reach a
    // client's statics through helpers such as sabotage().
    bool Everywhere(const std::function<bool(Client&)>& f) {
        for (auto& c : clients)
            if (!f(*c)) return false;
        return true;
    }
};

TEST_F(SabotageOnline, ALockFromAnyClientReachesAllAndOnlyTheMasterEndsItAndTheCooldown) {
    Client& ben = *clients[1];
    // The name is copied because it is the key shared by the clients. Each has its own RoomDoors,
    // so a pointer from ben would mean nothing on the others.
    const std::string room = ben.sabotage().rooms.front().name;
    ben.In([&] {
        Sabotage::main()->LockDoor(room, true);
        return 0;
    });
    // The room flag, the first door's flag and the cooldown are awaited together, since a lock
    // sets all three.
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
        // Fifteen steps of 0.02 s are 0.3 s of game time, well below the 2 s lock, so the door is
        // still locked when it is checked.
        for (auto& c : clients) c->app.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Everywhere([&](Client& c) {
        Door& d = *c.sabotage().FindRoom(room)->doors[0];
        return d.IsLocked && !d.IsOpen() && d.AnyoneInside();
    }));
    // The lock ends on every client and the door opens at once for the one inside.
    ASSERT_TRUE(StepUntil([&] {
        // No new passage is sent here: the entry recorded for cid during the lock is what opens
        // the door.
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
    // The role is not tied to a client index, so it is looked up. The radius check below needs a
    // single imposter, because it expects 2 on everyone but imp.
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
    // Takes the first client that is not the imposter: clients[1] if imp is clients[0], otherwise
    // clients[0].
    Client& crew = *(imp == clients[0].get() ? clients[1] : clients[0]);
    crew.In([] {
        Sabotage::main()->DeActiveLightSabotage();
        return 0;
    });
    // The imposter's radius was 6 all along, so on that client only the cleared flag shows that
    // the repair arrived.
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
        // Hands the teleported position to the physics world at once, so overlaps are worked out
        // from the new place.
        engine::PhysicsWorld::Of(imp->app).SyncTransforms();
        return 0;
    });
    ASSERT_TRUE(
        StepUntil([&] { return imp->In([] { return PlayerController::manager()->canvent(); }); }));
    imp->In([] {
        PlayerController::manager()->YouVented();
        return 0;
    });
    // Waits on the imposter's client alone. Waiting for the others to see the dive would let the
    // hiding finish, and the exit would no longer fall inside it.
    ASSERT_TRUE(StepUntil([&] {
        return imp->In([] { return PlayerController::manager()->m_state == State::VentSwitch; });
    }));
    imp->In([] {
        PlayerController::manager()->ExitFromVent();
        return 0;
    });
    // A condition that is never true turns StepUntil into a fixed wait, so its false result is
    // ignored. Without it the check could pass before a late hiding message arrives.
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
    // Unlike the early exit above, this waits until the dive has hidden the avatar on all clients,
    // so the later check proves a real change back.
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
