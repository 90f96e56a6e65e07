// Kills across a real room: three clients on 127.0.0.1, each with its own character.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "game/match/game_data.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"
#include "game/support/online_fixture.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each client here is an app of its own holding its own copy of every character, so a check must
// name both the client it looks on and the player whose character it means. Work on a client's
// game objects is wrapped in that client's App::Scope.
class DeathOnlineTest : public gametest::OnlineTest {
protected:
    static constexpr int kTimeoutMs = 1000;

    // Starts the server itself instead of calling the base SetUp, because the timeouts must be in
    // the config before Start.
    void SetUp() override {
        // A short peer timeout, so a cut client is noticed within a second.
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.lobbyUpdateMs = 20;
        cfg.peerTimeoutMs = kTimeoutMs;
        m_server = std::make_unique<net::EmbeddedServer>();
        auto ok = m_server->Start(cfg);
        ASSERT_TRUE(ok) << ok.error();
    }

    // Readies a client before it connects: the view system is installed first, then the game data
    // is set inside that client's scope. Gravity is zero because no floor is built here for the
    // characters to stand on.
    gametest::GameClient& Player(const std::string& name) {
        gametest::GameClient& c = Add(name);
        net::ViewSystem::Install(c.app);
        engine::App::Scope s(c.app);
        GameData::mode() = NetworkMode::Online;
        GameData::data() = &GameData::Asset(c.app);
        GameData::setting() = &GameData::data()->defaultsetting10online;
        engine::PhysicsWorld::Of(c.app).SetGravity({0, 0, 0});
        return c;
    }

    // Goes through the stages in order, since each needs the one before: connected to the master,
    // then in the room, then the client's own character is instantiated.
    void Enter(gametest::GameClient& c) {
        auto settings = m_server->Settings("game-test");
        // The client gets the same limit as the server, so both ends of a cut connection give up
        // after about a second.
        settings.connectTimeoutMs = kTimeoutMs;
        c.client().ConnectUsingSettings(settings);
        ASSERT_TRUE(
            StepUntil([&] { return c.client().State() == net::ClientState::ConnectedToMaster; }));
        net::RoomOptions o;
        // A dropped player's seat is kept for 20 s, longer than the 12 s the rejoin loop may take;
        // without it there would be no seat to come back to.
        o.playerTtlMs = 20000;
        o.emptyRoomTtlMs = 20000;
        c.client().JoinOrCreateRoom("deaths", o);
        ASSERT_TRUE(StepUntil([&] { return c.client().InRoom(); }));
        engine::App::Scope s(c.app);
        ASSERT_NE(net::ViewSystem::Of(c.app)->Instantiate(std::string(PlayerTemplate::kName)),
                  nullptr);
    }

    // Finds one client's copy of the character that owner controls, by nickname. Null means the
    // copy is not there.
    static PlayerController* CharacterOf(gametest::GameClient& on, const std::string& owner) {
        for (PlayerController* pc : on.app.FindObjectsOfType<PlayerController>(true))
            if (pc->pv && pc->pv->NickName == owner) return pc;
        return nullptr;
    }

    // Looks the character up again on every step, so a copy that has not arrived counts as "not
    // yet" rather than as a failure. All listed clients must satisfy the condition in the same
    // step.
    bool EveryoneSees(const std::vector<gametest::GameClient*>& on,
                      const std::function<bool(PlayerController&)>& what, const std::string& whose,
                      int maxMs = 4000) {
        return StepUntil(
            [&] {
                for (gametest::GameClient* c : on) {
                    PlayerController* pc = CharacterOf(*c, whose);
                    if (!pc || !what(*pc)) return false;
                }
                return true;
            },
            maxMs);
    }

    // Sets role, input and target by hand, so no walking into reach is needed. The victim must be
    // the copy in the killer's own app, and the killer's character must already exist there.
    static void Kill(gametest::GameClient& killer, PlayerController& victimCopy) {
        engine::App::Scope s(killer.app);
        PlayerController* me = CharacterOf(killer, killer.client().LocalPlayer()->nickName);
        me->SetimImposter(true);
        me->SetCanInput(true);
        me->canKillcrewmate = &victimCopy;
        me->YouKiller();
    }
};

// Still holds once the victim is a ghost, because the body stays; the last check on b's copy
// relies on that.
bool BodyLies(PlayerController& pc) { return pc.Deadbody->activeSelf() && !pc.ImAlive(); }

TEST_F(DeathOnlineTest, TheBodyLiesOnEveryClientAndADroppedVictimDiesOnItsReturn) {
    PlayerTemplate::Register();
    auto& a = Player("a");
    auto& b = Player("b");
    auto& c = Player("c");
    Enter(a);
    Enter(b);
    Enter(c);
    const std::vector<gametest::GameClient*> all{&a, &b, &c};
    for (const char* who : {"a", "b", "c"})
        ASSERT_TRUE(EveryoneSees(
            all, [](PlayerController&) { return true; }, who))
            << who;
    // Input is switched on first, so that a later CanInput() of false can only come from the
    // death.
    for (gametest::GameClient* cl : all) {
        engine::App::Scope s(cl->app);
        CharacterOf(*cl, cl->client().LocalPlayer()->nickName)->SetCanInput(true);
    }

    // a kills b: the body shows everywhere, b floats as a ghost on its own client 3 s later.
    Kill(a, *CharacterOf(a, "b"));
    ASSERT_TRUE(EveryoneSees(all, BodyLies, "b")) << "the body is laid on every client";
    PlayerController& bOwn = *CharacterOf(b, "b");
    EXPECT_FALSE(bOwn.CanInput());
    EXPECT_EQ(bOwn.m_state, State::Death);
    // A ghost appears about 3.4 s after the kill, which leaves too little room in the default 4 s,
    // hence 5 s.
    ASSERT_TRUE(EveryoneSees(
        all, [](PlayerController& pc) { return pc.m_state == State::Ghost; }, "b", 5000))
        << "the ghost state streams to the others";
    EXPECT_TRUE(bOwn.CanInput());

    // c drops out; a kills c's character, which a's client carries out and records for c.
    const int cSeat = c.client().LocalActor();
    c.client().SetNetworkConditions({.cut = true});
    const auto cutAt = Clock::now();
    // Waits for both sides to notice the cut: a must see the seat as inactive, and c must know it
    // is disconnected. Only then does the kill meet an absent player.
    ASSERT_TRUE(StepUntil(
        [&] {
            const net::Player* p = a.client().CurrentRoom()->GetPlayer(cSeat);
            return p && p->isInactive && c.client().State() == net::ClientState::Disconnected;
        },
        6000));
    Kill(a, *CharacterOf(a, "c"));
    ASSERT_TRUE(EveryoneSees({&a, &b}, BodyLies, "c")) << "shown dead at once on the others";
    // Both parts matter: the property must be found and must read false. A property not yet
    // written does not count as a death.
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = a.client().CurrentRoom()->GetPlayer(cSeat);
        engine::App::Scope s(a.app);
        bool status = true;
        return p &&
               PropertyUtils::TryGetProperty(p->customProperties, PropertyKeys::MyStatus, status) &&
               !status;
    })) << "the death waits in c's player properties";

    // This same object is checked again after the rejoin, so c's character has to survive the
    // disconnect.
    PlayerController& cOwn = *CharacterOf(c, "c");
    EXPECT_TRUE(cOwn.ImAlive()) << "c itself has not heard of it yet";

    // c comes back: the death is applied from its properties and it becomes a ghost.
    bool lifted = false;
    auto next = Clock::now();
    ASSERT_TRUE(StepUntil(
        [&] {
            // The line stays cut until 2.5 s after the cut, well past the 1 s timeout. Attempts
            // made before that are expected to get nowhere.
            if (!lifted && Clock::now() - cutAt >= std::chrono::milliseconds(2500)) {
                c.client().SetNetworkConditions({});
                lifted = true;
            }
            if (lifted && c.client().InRoom()) return true;
            // One attempt every 300 ms gives each a chance to finish. If rejoining cannot even be
            // started, connecting to the master is tried instead.
            if (Clock::now() >= next) {
                next = Clock::now() + std::chrono::milliseconds(300);
                if (!c.client().ReconnectAndRejoin()) c.client().ReconnectToMaster();
            }
            return false;
        },
        12000));
    // Rejoin reads the stored death, so c's own properties must have arrived before it is called.
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* me = c.client().LocalPlayer();
        return me && me->customProperties.Find(std::string(PropertyKeys::MyStatus)) != nullptr;
    }));
    {
        engine::App::Scope s(c.app);
        for (PlayerController* pc : c.app.FindObjectsOfType<PlayerController>(true)) pc->Rejoin();
    }
    // No step runs between Rejoin and these checks: the stored death takes effect at once, body
    // and ghost together, without the usual wait.
    EXPECT_FALSE(cOwn.ImAlive());
    EXPECT_TRUE(cOwn.Deadbody->activeSelf());
    EXPECT_EQ(cOwn.m_state, State::Ghost);
    EXPECT_TRUE(cOwn.CanInput());
    PlayerController* bOnC = CharacterOf(c, "b");
    ASSERT_NE(bOnC, nullptr);
    EXPECT_TRUE(BodyLies(*bOnC)) << "what c saw before the cut stays";
    ASSERT_TRUE(EveryoneSees(
        all, [](PlayerController& pc) { return pc.m_state == State::Ghost; }, "c", 3000));
}

}  // namespace
