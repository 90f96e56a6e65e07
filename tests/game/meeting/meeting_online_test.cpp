// A meeting in an online room: the real server on 127.0.0.1 and three human clients.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "engine/core/app.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/messages.h"
#include "game/match/my_network.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/meeting/chat_ui.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"
#include "meeting_support.h"
#include "game/support/online_match_fixture.h"
#include "net/view/view_system.h"

using meetingtest::Heard;
using meetingtest::HeardOn;

namespace {

// Adds two lookups to MatchClient. vp() goes through the static VotingPanel::main(), so it has to
// be called inside this client's In to give this client's panel.
struct Client : gametest::MatchClient {
    using gametest::MatchClient::MatchClient;
    VotingPanel& vp() { return *VotingPanel::main(); }
    PlayerController* Character(const std::string& name) { return Named(name); }
};

class MeetingOnline : public gametest::OnlineMatchTest<Client> {
protected:
    // Runs f inside each client in turn and stops at the first false. Later clients are then not
    // visited in that round, which matters when f also records something, as the wait for the
    // ejection window does.
    bool All(const std::function<bool(Client&)>& f) {
        for (auto& c : clients)
            if (!c->In([&] { return f(*c); })) return false;
        return true;
    }
    // Brings three clients into one room, loads the match and waits until each has a panel with
    // three rows and a started game. Only then are the times shortened and the listeners attached,
    // since both need the loaded match.
    void Start() {
        // The number grows with clients.size(), so the three get 21, 22 and 23. ann joins first,
        // and the second test relies on clients[0] being the master.
        for (const char* n : {"ann", "ben", "cid"})
            Join(Add(n, clients.size() + 21), "meeting-room", {}, "meeting-test");
        LoadMatch(1);
        ASSERT_TRUE(StepUntil(
            [&] {
                return All([](Client&) {
                    return VotingPanel::main() && VotingPanel::main()->playerUIs.size() == 3 &&
                           GameManager::GameStart();
                });
            },
            15000));
        for (auto& c : clients)
            c->In([&] {
                // The short discussion opens the voting soon, while 20 s of voting is long enough
                // to tell a close caused by the votes from one caused by the clock.
                GameData::setting()->DisscussionTime = 1;
                GameData::setting()->VotingTime = 20;
                // Listening starts before a test sends anything, so the counts read later cover
                // the whole meeting.
                Heard& h = HeardOn(c->vp().gameObject());
                for (const char* n :
                     {"imposterejected", "inocentejected", "NoEjected", "ClosePanel"})
                    h.Listen(n);
                // Each client has its own copy of every character, so the listeners go on all
                // copies in all clients.
                for (PlayerController* p : c->app.FindObjectsOfType<PlayerController>()) {
                    Heard& ph = HeardOn(p->gameObject());
                    ph.Listen("YouKilledAuthority");
                    ph.Listen("HideDeadBody");
                }
                return 0;
            });
    }
};

TEST_F(MeetingOnline, VotesChatsCloseAndEjectionReachEveryClient) {
    Start();
    // Roles: the dead one is a crewmate, so its death decides nothing.
    std::string imposter;
    // The test does not fix the roles, so it asks the first client about each character by name.
    for (const char* n : {"ann", "ben", "cid"})
        if (clients[0]->In([&] { return clients[0]->Character(n)->imImposter(); })) imposter = n;
    ASSERT_FALSE(imposter.empty());
    Client* dead = nullptr;
    std::vector<Client*> living;
    for (auto& c : clients) {
        // The first client that is not the imposter becomes the dead one. If ann is the imposter,
        // ben is dead and ann and cid live; if cid is, ann is dead and ben and cid live. The
        // imposter is thus among the living in every case.
        if (!dead && c->app.name() != imposter)
            dead = c.get();
        else
            living.push_back(c.get());
    }
    const std::string deadName = dead->app.name();
    // The second living player can be the imposter or a crewmate, so the expected outcome is
    // worked out from this name further down.
    const std::string target = living[1]->app.name();
    // The death as every client has seen it (the kill itself is the character's).
    for (auto& c : clients)
        c->In([&] {
            c->Character(deadName)->SetImAlive(false);
            return 0;
        });
    // The characters were changed directly above; the panels are told by message, before the
    // meeting is called.
    dead->In([&] {
        dead->vp().pv->RPC(Msg::PlayerDead, MessageTarget::All, deadName);
        return 0;
    });

    living[0]->In([&] {
        living[0]->vp().pv->RPC(Msg::EmergencyMeetingRpc, MessageTarget::All,
                                living[0]->app.name());
        return 0;
    });
    // Waits until votes can be cast: voting has started, the dead player's row is marked, and the
    // skip button works on each living client. The dead client is excused from the last condition,
    // as its button stays off.
    ASSERT_TRUE(StepUntil([&] {
        return All([&](Client& c) {
            return c.vp().votingStarted && c.vp().Row(deadName)->isdead() &&
                   (c.vp().Row(c.app.name())->isdead() || c.vp().skipvote->interactable);
        });
    }));
    EXPECT_TRUE(All([&](Client& c) { return c.vp().Row(living[0]->app.name())->reporter(); }));
    EXPECT_FALSE(dead->In([&] { return dead->vp().skipvote->interactable; }));

    // A dead player's line stays on its own screen; a living one's reaches all, filtered.
    dead->In([&] {
        dead->vp().field->SetText("it was me who saw");
        dead->vp().SendChat(dead->vp().field, false);
        return 0;
    });
    living[0]->In([&] {
        living[0]->vp().field->SetText("oh fuck, who");
        living[0]->vp().SendChat(living[0]->vp().field, false);
        return 0;
    });
    // The dead client needs two bubbles, its own line and the living player's; the others need
    // one.
    ASSERT_TRUE(StepUntil([&] {
        return All(
            [&](Client& c) { return c.vp().chat->bubbles().size() >= (&c == dead ? 2u : 1u); });
    }));
    // The condition is never true, so this just keeps stepping for 200 ms and gives a line that
    // should have stayed private time to show up elsewhere.
    StepUntil([] { return false; }, 200);
    for (auto& c : clients) {
        c->In([&] {
            const auto& b = c->vp().chat->bubbles();
            ASSERT_EQ(b.size(), c.get() == dead ? 2u : 1u) << c->app.name();
            bool sawLiving = false;
            for (MsgUI* m : b) {
                if (m->NickName->text == deadName) {
                    EXPECT_EQ(c.get(), dead);
                }
                if (m->NickName->text == living[0]->app.name()) {
                    sawLiving = true;
                    // The four letters of the word become four asterisks, and the comma and the
                    // rest of the text stay.
                    EXPECT_EQ(m->Msg->text, "oh ****, who");
                }
            }
            EXPECT_TRUE(sawLiving) << c->app.name();
        });
    }

    // Both living players vote for the second one (a vote for oneself is allowed): the voting
    // closes at once on every client, long before its 20 s.
    for (Client* c : living)
        c->In([&] {
            // The dead client casts no vote, so these two complete the count and let the panel
            // close early.
            c->vp().VoteAgainst(target);
            return 0;
        });
    ASSERT_TRUE(StepUntil([&] { return All([](Client& c) { return c.vp().closed(); }); }, 4000));
    for (auto& c : clients) {
        // The timer still stands above 15 of its 20 seconds, which shows that the votes closed the
        // panel and not the clock.
        EXPECT_GT(c->In([&] { return c->vp().timer; }), 15.0f) << c->app.name();
        EXPECT_EQ(c->In([&] { return HeardOn(c->vp().gameObject()).Count("ClosePanel"); }), 1);
    }
    const bool targetImposter = target == imposter;
    const std::string outcome = targetImposter ? "imposterejected" : "inocentejected";
    // The ejection window opens as the outcome arrives.
    std::set<std::string> windowUp;
    ASSERT_TRUE(StepUntil(
        [&] {
            return All([&](Client& c) {
                const bool arrived = HeardOn(c.vp().gameObject()).Count(outcome) == 1;
                // The window is looked for while polling, as it may be gone once all three have
                // the outcome. A set is used because a client can be visited in several rounds.
                if (arrived && GameManager::inloading()) windowUp.insert(c.app.name());
                return arrived;
            });
        },
        6000));
    EXPECT_EQ(windowUp.size(), 3u);
    // The result of this wait is not asserted; the exact counts below show which client or message
    // is missing.
    StepUntil(
        [&] {
            return All([&](Client& c) {
                return HeardOn(c.Character(target)->gameObject()).Count("YouKilledAuthority") > 0 &&
                       HeardOn(c.Character(deadName)->gameObject()).Count("HideDeadBody") > 0;
            });
        },
        3000);
    // The wait above ends at the first death message, so a little more stepping lets an unwanted
    // second one arrive before the counts are compared.
    StepUntil([] { return false; }, 30);
    for (auto& c : clients) {
        c->In([&] {
            SCOPED_TRACE(c->app.name());
            // voteCountAgaist runs parallel to playerUIs, so the position of the target's row is
            // also the index of its votes. The target must have a row, or the index would lie one
            // past the last.
            const int eject = c->vp().voteCountAgaist[static_cast<size_t>(
                std::find_if(c->vp().playerUIs.begin(), c->vp().playerUIs.end(),
                             [&](PlayerUI* r) { return r->_name == target; }) -
                c->vp().playerUIs.begin())];
            EXPECT_EQ(eject, 2);
            EXPECT_EQ(HeardOn(c->vp().gameObject()).Count("NoEjected"), 0);
            // The ejected dies once everywhere; the body of the dead goes everywhere.
            EXPECT_EQ(HeardOn(c->Character(target)->gameObject()).Count("YouKilledAuthority"), 1);
            EXPECT_EQ(HeardOn(c->Character(deadName)->gameObject()).Count("HideDeadBody"), 1);
            // The reporter is the living player who was not voted for, so its character must not
            // hear of a death on any client.
            EXPECT_EQ(HeardOn(c->Character(living[0]->app.name())->gameObject())
                          .Count("YouKilledAuthority"),
                      0);
            EXPECT_FALSE(VotingPanel::InMeeting());
            // One meeting counts once on each client, including those that did not call it.
            EXPECT_EQ(VotingPanel::votingCalled(), 1);
        });
    }
}

// A participant marked disconnected has its objects removed by the master after 20 s.
TEST_F(MeetingOnline, TheMasterRemovesADisconnectedParticipantsObjectsAfterTwentySeconds) {
    Start();
    const std::string gone = "cid";
    // ann reports cid as disconnected while cid's client is still running, so the removal comes
    // from the mark and not from a lost connection.
    clients[0]->In([&] {
        clients[0]->vp().pv->RPC(Msg::PlayerDisconnected, MessageTarget::All, gone);
        return 0;
    });
    ASSERT_TRUE(StepUntil(
        [&] { return All([&](Client& c) { return c.vp().Row(gone)->isdisconnect(); }); }));
    EXPECT_TRUE(All([&](Client& c) { return c.vp().Row(gone)->nowifi->activeSelf(); }));
    // 18 s of play later the character is still everywhere ...
    for (int i = 0; i < 900; ++i)
        for (auto& c : clients) c->app.Step(0.02f);
    // The apps were stepped directly, 900 x 0.02 s = 18 s, which leaves 2 s before the removal is
    // due.
    EXPECT_TRUE(All([&](Client& c) { return c.Character(gone) != nullptr; }));
    // ... and soon after 20 s it is gone on the others.
    ASSERT_TRUE(StepUntil(
        [&] {
            // Only ann and ben are asked, since the character has to vanish for the others; cid's
            // own client is left out.
            return clients[0]->In([&] { return clients[0]->Character(gone) == nullptr; }) &&
                   clients[1]->In([&] { return clients[1]->Character(gone) == nullptr; });
        },
        8000));
    // The flag is set on the master's row alone, because the master does the removing; ben's
    // client only sees the character disappear.
    EXPECT_TRUE(clients[0]->In([&] { return clients[0]->vp().Row(gone)->disconnectCompletely; }));
    EXPECT_FALSE(clients[1]->In([&] { return clients[1]->vp().Row(gone)->disconnectCompletely; }));
    EXPECT_EQ(clients[0]->In([&] { return clients[0]->vp().playerUIs.size(); }), 3u);  // rows stay
}

}  // namespace
