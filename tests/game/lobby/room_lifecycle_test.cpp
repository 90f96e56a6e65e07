// The room across scenes, with menus built as the game builds them on a real
// server: a client cut off mid-match comes back to its seat with its death and
// role, one cut for longer leaves the match, the master role moves off an
// unfocused device, and after a match everyone is back in the room's lobby.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/ui/graphics.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/lobby/room/master_switcher.h"
#include "game/lobby/room/room_manager.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"
#include "net/view/network_view.h"
#include "tests/game/lobby/menus_on_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes three menus on one server through a room's whole life: gathering, playing, losing the
// connection or the focus, and coming back. SetUp starts the server with a short peer time-out,
// Gather puts everyone in one room with the first menu as master, and StartMatch needs that order
// because it presses the first menu's button. The tests then cut a client's network or take its
// focus and compare what each client sees. CharacterOf, Copies and Imposter answer from the one
// client they are given, so the same question can have different answers on two menus.
class RoomLifecycleTest : public MenusOnServer {
protected:
    void SetUp() override {
        // A short peer time-out, so the server marks a cut client inactive within a second.
        auto cfg = net::EmbeddedServer::LocalConfig();
        cfg.regions = {{"eu", 0}};
        cfg.lobbyUpdateMs = 20;
        cfg.peerTimeoutMs = 1000;
        ASSERT_TRUE(static_cast<bool>(server.Start(cfg)));
    }

    /// Steps every menu by the wall time that passed, so the reconnection's 0.3-s attempts and
    /// the server's time-outs keep their real proportions.
    bool StepUntil(const std::function<bool()>& done, int maxMs = 15000) {
        const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
        auto last = Clock::now();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            // A step is capped at 50 ms: after a stall of 200 ms the menus move on by only 50, so
            // one slow pass cannot skip over their timers. App time can therefore fall behind wall
            // time.
            const float dt = std::min(0.05f, std::chrono::duration<float>(now - last).count());
            last = now;
            for (auto& m : menus) m->app->Step(dt);
            if (done()) return true;
        }
        // One last look after the deadline, so a condition met at the very end still counts.
        return done();
    }
    void StepFor(int ms) {
        // The condition is never true, so this runs for the full time, and the false result is
        // expected.
        StepUntil([] { return false; }, ms);
    }

    /// Three menus in one crew room; the first created it and is the master.
    void Gather() {
        for (const char* n : {"ann", "ben", "cid"}) Open(n);
        ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
        Menu& host = *menus[0];
        host.In([&] {
            host.launcher().CreateRoom("Lifecycle", 1, 10, false,
                                       GameData::data()->defaultsetting10online);
        });
        ASSERT_TRUE(StepUntil([&] { return host.client().InRoom(); }));
        // Each client is in before the next one joins, so the actor numbers rise in menu order.
        // The hand-over test relies on this.
        for (size_t i = 1; i < menus.size(); ++i) {
            Menu& m = *menus[i];
            m.In([&] { m.launcher().JoinRoom("Lifecycle"); });
            ASSERT_TRUE(StepUntil([&] { return m.client().InRoom(); }));
        }
        StepFor(400);
    }

    /// The master presses start; every client plays once the role windows are gone.
    void StartMatch() {
        ASSERT_TRUE(menus[0]->Press("Start Game"));
        ASSERT_TRUE(StepUntil(
            [&] {
                // The match state is asked only of a client whose match scene is active; a single
                // client that lags behind keeps the wait going.
                for (auto& m : menus)
                    if (m->app->activeScene() != 1 || !m->In([] { return GameManager::GameStart(); }))
                        return false;
                return true;
            },
            30000));
    }

    // Finds the copy of a player's character in one client's scene by nickname, so the nicknames
    // must differ. Returns null when that client has no such character; characters without a view
    // are passed over.
    static PlayerController* CharacterOf(Menu& on, const std::string& owner) {
        return on.In([&]() -> PlayerController* {
            for (PlayerController* pc : on.app->FindObjectsOfType<PlayerController>(true))
                if (pc->pv && pc->pv->NickName == owner) return pc;
            return nullptr;
        });
    }
    static int Copies(Menu& on, const std::string& owner) {
        return on.In([&] {
            int n = 0;
            // Each match adds 1, so a second character left behind by a reconnection shows up as
            // 2.
            for (PlayerController* pc : on.app->FindObjectsOfType<PlayerController>(true))
                n += pc->pv && pc->pv->NickName == owner;
            return n;
        });
    }
    static std::string Nick(Menu& m) { return m.client().LocalPlayer()->nickName; }
    // Asks the client about its own character. A missing character counts as no imposter, so this
    // is meaningful only once the match runs.
    static bool Imposter(Menu& m) {
        PlayerController* me = CharacterOf(m, Nick(m));
        return me && me->imImposter();
    }
};

TEST_F(RoomLifecycleTest, ACutClientReturnsToItsSeatWithItsDeathAndRoleAndTheMatchGoesOn) {
    Gather();
    StartMatch();
    // The victim: a crewmate that is not the master; the killer: the imposter.
    Menu* victim = nullptr;
    Menu* killer = nullptr;
    // The room has one imposter. The victim is the first crewmate after index 0: if ben is the
    // imposter it is cid, otherwise ben. The master has to stay connected, since its client
    // records the death.
    for (size_t i = 0; i < menus.size(); ++i) {
        if (Imposter(*menus[i]))
            killer = menus[i].get();
        else if (i > 0 && !victim)
            victim = menus[i].get();
    }
    ASSERT_NE(killer, nullptr);
    ASSERT_NE(victim, nullptr);
    // Name and seat are taken before the cut, to be compared with what the client has after its
    // return.
    const std::string name = Nick(*victim);
    const int seat = victim->client().LocalActor();

    victim->client().SetNetworkConditions({.cut = true});
    const auto cutAt = Clock::now();
    ASSERT_TRUE(StepUntil([&] { return victim->In([] { return RoomManager::Instance()->in_reconnect; }); }, 8000));
    GameManager* vgm = victim->In([] { return GameManager::manager(); });
    ASSERT_TRUE(StepUntil([&] { return !vgm->reconect_text->text.empty(); }, 3000));
    EXPECT_TRUE(vgm->reconnecting_panel->activeSelf());
    const std::string shown = vgm->reconect_text->text;
    EXPECT_EQ(shown.back(), 's') << shown;
    // The label is a number followed by "s"; stoi reads the digits and stops at the letter.
    EXPECT_LE(std::stoi(shown), 30);

    // Killed while away: the master's client records the death in the victim's properties.
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = menus[0]->client().CurrentRoom()->GetPlayer(seat);
        return p && p->isInactive;
    }));
    killer->In([&] {
        PlayerController* me = CharacterOf(*killer, Nick(*killer));
        me->SetCanInput(true);
        // The target is set directly instead of walking the killer up to the victim.
        me->canKillcrewmate = CharacterOf(*killer, name);
        me->YouKiller();
        return 0;
    });
    ASSERT_TRUE(StepUntil([&] {
        const net::Player* p = menus[0]->client().CurrentRoom()->GetPlayer(seat);
        // Starts as true, so a property that is not there yet keeps the wait going; only a stored
        // false means dead.
        bool status = true;
        return p && menus[0]->In([&] {
            return PropertyUtils::TryGetProperty(p->customProperties, PropertyKeys::MyStatus,
                                                 status) &&
                   !status;
        });
    }));
    EXPECT_TRUE(CharacterOf(*victim, name)->ImAlive()) << "the victim has not heard of it yet";

    // The way back opens within the time-out: the same seat, dead, still a crewmate.
    ASSERT_TRUE(StepUntil([&] { return Clock::now() - cutAt > std::chrono::milliseconds(4000); }));
    // Default conditions lift the cut; the client has to find its way back by its own attempts.
    victim->client().SetNetworkConditions({});
    ASSERT_TRUE(StepUntil([&] { return !victim->In([] { return RoomManager::Instance()->in_reconnect; }); }, 20000));
    RoomManager* rm = victim->In([] { return RoomManager::Instance(); });
    EXPECT_TRUE(rm->connected);
    EXPECT_GT(rm->attempts(), 1);
    EXPECT_EQ(victim->client().LocalActor(), seat);
    EXPECT_EQ(victim->app->activeScene(), 1);
    // Being back in the room comes first; the panel and the character's state get a little longer
    // to follow.
    StepFor(800);
    EXPECT_FALSE(vgm->reconnecting_panel->activeSelf());
    // Looked up again after the return instead of reusing a pointer from before the cut.
    PlayerController* own = CharacterOf(*victim, name);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->ImAlive());
    EXPECT_TRUE(own->Deadbody->activeSelf());
    EXPECT_FALSE(own->imImposter());
    // The ghost state may come later than the body, so it has its own wait.
    ASSERT_TRUE(StepUntil([&] { return CharacterOf(*victim, name)->m_state == State::Ghost; }, 5000));
    // All three clients must agree: one character for the victim, the same imposter as before, and
    // a match that is still running.
    for (auto& m : menus) {
        EXPECT_EQ(Copies(*m, name), 1) << m->app->name();
        EXPECT_EQ(Imposter(*m), m.get() == killer) << m->app->name();
        EXPECT_FALSE(m->In([] { return GameManager::GameEnd(); })) << m->app->name();
        EXPECT_EQ(m->app->activeScene(), 1);
    }
}

TEST_F(RoomLifecycleTest, ACutLongerThanTheTimeOutLeavesTheMatch) {
    Gather();
    StartMatch();
    Menu& gone = *menus[2];
    // Shortened on this client alone; the other two keep their own value.
    gone.In([] { GameData::data()->TimeOut = 2; });
    gone.client().SetNetworkConditions({.cut = true});
    ASSERT_TRUE(StepUntil([&] { return gone.In([] { return RoomManager::Instance() && RoomManager::Instance()->in_reconnect; }); }, 8000));
    // 2 s of 0.3-s attempts, then the match is left for the menu.
    int attempts = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The scene is checked first, so a room manager of the menu is never read and the last
            // count from the match is kept.
            if (gone.app->activeScene() == 0) return true;
            if (RoomManager* rm = gone.In([] { return RoomManager::Instance(); }))
                attempts = rm->attempts();
            return false;
        },
        15000));
    // 2 s divided by 0.3 s is about 6.7: attempts at 0.3, 0.6 and so on up to 1.8 make six, and
    // one made at once would be the seventh.
    EXPECT_GE(attempts, 6);
    EXPECT_LE(attempts, 7);
    EXPECT_FALSE(gone.client().InRoom());
    // The two who stayed play on; one player leaving does not end their match.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(menus[i]->app->activeScene(), 1);
        EXPECT_FALSE(menus[i]->In([] { return GameManager::GameEnd(); }));
    }
}

TEST_F(RoomLifecycleTest, AnUnfocusedMasterHandsTheRoleOnAndAnUnfocusedHeirPassesItAgain) {
    Open("solo");
    ASSERT_TRUE(StepUntil([&] { return AllInLobby(); }));
    Menu& solo = *menus[0];
    solo.In([&] {
        solo.launcher().CreateRoom("Alone", 1, 10, false, GameData::data()->defaultsetting10online);
    });
    ASSERT_TRUE(StepUntil([&] { return solo.client().InRoom(); }));
    solo.app->SetPaused(true);
    StepFor(300);
    EXPECT_TRUE(solo.client().IsMasterClient()) << "alone in the room: nobody to hand it to";
    solo.app->SetPaused(false);
    solo.In([&] { solo.launcher().LeaveRoom(); });
    ASSERT_TRUE(StepUntil([&] { return solo.client().InLobby(); }));
    // Gather takes the first menu as host, so the solo menu has to go or it would create the room
    // in ann's place.
    menus.clear();

    Gather();
    Menu& ann = *menus[0];
    Menu& ben = *menus[1];
    Menu& cid = *menus[2];
    ASSERT_TRUE(ann.client().IsMasterClient());
    // Who is next in line below rests on this order of actor numbers.
    ASSERT_LT(ann.client().LocalActor(), ben.client().LocalActor());
    ASSERT_LT(ben.client().LocalActor(), cid.client().LocalActor());
    // ben is in the background already; ann loses focus: ben is next, and passes it to cid.
    ben.app->SetFocus(false);
    ann.app->SetFocus(false);
    ASSERT_TRUE(StepUntil([&] { return ben.client().IsMasterClient(); }, 3000));
    // Read from ben's app clock, because capped steps can make it run slower than wall time.
    const double heldFrom = ben.app->time().time();
    ASSERT_TRUE(StepUntil([&] { return cid.client().IsMasterClient(); }, 5000));
    EXPECT_GE(ben.app->time().time() - heldFrom, 0.9) << "after the retry delay";
    // Every client hears of the change (each in its own time).
    EXPECT_TRUE(StepUntil([&] {
        return !ann.client().IsMasterClient() && !ben.client().IsMasterClient();
    }, 3000));
    EXPECT_TRUE(cid.client().IsMasterClient()) << "cid is focused: it keeps the role";
}

TEST_F(RoomLifecycleTest, AfterAMatchEveryoneIsBackInTheOpenRoomsLobbyWithProgressZero) {
    Gather();
    const std::string room = menus[0]->client().CurrentRoom()->name;
    StartMatch();
    menus[0]->In([] {
        // Set to a value other than 0, so the zero after the match proves a reset.
        PropertyUtils::SetRoomProperty(PropertyKeys::TaskProgress, 4);
        // Ends the match for everyone, the sender included, without playing it out.
        VotingPanel::main()->pv->RPC(Msg::GameOver, MessageTarget::All, true);
        return 0;
    });
    ASSERT_TRUE(StepUntil(
        [&] {
            for (auto& m : menus)
                if (m->app->activeScene() != 0) return false;
            return true;
        },
        20000));
    // At once on the master: the room is open, listed and reset.
    Menu& host = *menus[0];
    ASSERT_TRUE(StepUntil([&] { return host.client().CurrentRoom()->options.isOpen; }, 3000));
    const net::Room& r = *host.client().CurrentRoom();
    EXPECT_TRUE(r.options.isVisible);
    host.In([&] {
        // Both start with values that the checks below reject, so a failed read cannot pass.
        int progress = -1;
        bool inGame = true;
        EXPECT_TRUE(PropertyUtils::TryGetRoomProperty(PropertyKeys::TaskProgress, progress));
        EXPECT_TRUE(PropertyUtils::TryGetRoomProperty(PropertyKeys::InGamePlay, inGame));
        EXPECT_EQ(progress, 0);
        EXPECT_FALSE(inGame);
    });
    for (auto& m : menus) {
        EXPECT_EQ(m->client().CurrentRoom()->name, room);
        // Has to be checked before the longer wait below, while the re-entry is still pending.
        EXPECT_TRUE(m->In([] { return GameManager::PlayAgain(); })) << "re-entry waits a second";
    }
    // A second later the room-entry sequence: each client has its avatar in the lobby again.
    StepFor(1500);
    for (auto& m : menus) {
        EXPECT_FALSE(m->In([] { return GameManager::PlayAgain(); })) << m->app->name();
        EXPECT_TRUE(m->In([&] { return m->launcher().room->activeSelf(); })) << m->app->name();
        // Three avatars on each client: its own and those of the two others.
        const size_t avatars = m->In([&] { return m->app->FindObjectsOfType<LobbyPlayer>().size(); });
        EXPECT_EQ(avatars, 3u) << m->app->name();
    }
}

}  // namespace

namespace {

TEST_F(RoomLifecycleTest, ACutInTheLobbyShowsTheCardAndReturnsToTheSameSeatWithOneAvatar) {
    Gather();
    Menu& ben = *menus[1];
    const int seat = ben.client().LocalActor();
    const std::string room = ben.client().CurrentRoom()->name;
    ben.client().SetNetworkConditions({.cut = true});
    ASSERT_TRUE(StepUntil([&] { return ben.In([] { return RoomManager::Instance()->in_reconnect; }); }, 8000));
    // Gives the card time to open and its timer to write a first text.
    StepFor(600);
    EXPECT_TRUE(ben.launcher().reconnect_panel->activeSelf());
    EXPECT_FALSE(ben.launcher().reconnect_timer->text.empty());
    ben.client().SetNetworkConditions({});
    ASSERT_TRUE(StepUntil([&] { return ben.client().InRoom(); }, 20000));
    EXPECT_EQ(ben.client().LocalActor(), seat);
    EXPECT_EQ(ben.client().CurrentRoom()->name, room);
    StepFor(1500);
    EXPECT_FALSE(ben.launcher().reconnect_panel->activeSelf());
    for (auto& m : menus) {
        const int avatars = m->In([&] {
            int n = 0;
            // Counted by the owner's actor number. The seat is the same after the return, so an
            // old avatar left behind would match as well and give 2, and a missing one gives 0.
            for (LobbyPlayer* lp : m->app->FindObjectsOfType<LobbyPlayer>())
                n += lp->pv && lp->pv->OwnerActor() == seat;
            return n;
        });
        EXPECT_EQ(avatars, 1) << m->app->name();
    }
}

}  // namespace
