// Two imposters pressing kill on one crewmate in the same frame, in the match
// scene the game builds: offline (the simulator's offline match, entered the
// way the menu enters it) and online (four clients on a real room server).
// One kill stands, the victim dies once everywhere, the other imposter keeps
// its cooldown.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/actions/input_manager.h"
#include "game/bots/ai_behavior.h"
#include "game/bots/bot_hooks.h"
#include "game/match/game_manager.h"
#include "game/player/player_controller.h"
#include "game/sim/sim_events.h"
#include "game/sim/sim_offline.h"
#include "game/support/online_match_fixture.h"

namespace {

std::vector<PlayerController*> Characters(engine::App& app) {
    engine::App::Scope s(app);
    return app.FindObjectsOfType<PlayerController>();
}

TEST(KillRace, OfflineTwoBotImpostersOnOneVictimMakeOneKill) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    sim::OfflineConfig cfg;
    cfg.players = 10;
    cfg.imposters = 2;
    cfg.seed = 41;
    sim::OfflineMatch match(cfg, 0);
    engine::App& app = match.app();
    auto started = [&] {
        engine::App::Scope s(app);
        return GameManager::GameStart();
    };
    while (!started() && match.time() < 60) match.Step();
    ASSERT_TRUE(started());
    match.Step();

    engine::App::Scope scope(app);
    std::vector<PlayerController*> imps;
    PlayerController* victim = nullptr;
    for (PlayerController* pc : Characters(app))
        if (pc->imImposter())
            imps.push_back(pc);
        else if (!victim)
            victim = pc;
    ASSERT_EQ(imps.size(), 2u);
    ASSERT_NE(victim, nullptr);
    int deaths = 0;
    victim->OnDeath.Subscribe([&](bool) { ++deaths; });

    // Both are ready to kill and have chosen the same victim; both press in this frame.
    std::vector<AIBehavior*> brains;
    for (PlayerController* imp : imps) {
        auto* b = dynamic_cast<AIBehavior*>(imp->ai);
        ASSERT_NE(b, nullptr);
        b->AikillCoolDown = false;
        b->Aikiller = false;
        brains.push_back(b);
        imp->canKillcrewmate = victim;
        imp->Setcankill(true);
    }
    BotHooks& hooks = BotHooks::Of(app);
    const bool first = hooks.youKiller(*imps[0]);
    const bool second = hooks.youKiller(*imps[1]);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second) << "the victim was dying already";
    EXPECT_TRUE(victim->Dying());
    EXPECT_EQ(victim->killedBy, imps[0]);
    EXPECT_TRUE(brains[0]->AikillCoolDown) << "the killer spent its cooldown";
    EXPECT_FALSE(brains[1]->AikillCoolDown) << "the second imposter keeps its cooldown";
    EXPECT_EQ(imps[1]->m_state, State::Alive);
    EXPECT_NE(imps[1]->canKillcrewmate, victim) << "a dying character is nobody's victim";

    for (int i = 0; i < 60; ++i) match.Step();
    EXPECT_FALSE(victim->ImAlive());
    EXPECT_EQ(deaths, 1);

    // Play the match out: the log holds one kill of this victim and passes the checks.
    while (!match.over() && match.time() < 3600) match.Step();
    for (int i = 0; i < 120; ++i) match.Step();
    const sim::MatchResult r = match.Finish();
    engine::log::SetConsoleLevel(engine::log::Level::Info);
    int kills = 0;
    for (const sim::Event& e : r.events)
        if (e.kind == sim::EventKind::Kill && e.other == victim->_name) ++kills;
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(r.failures.empty()) << r.failures.front();
}

// Four human clients; the master deals two imposters, who both press kill on one crewmate.
class KillRaceOnline : public gametest::OnlineMatchTest<> {};

TEST_F(KillRaceOnline, TheMastersOrderDecidesAndTheLaterKillerKeepsItsCooldown) {
    for (const char* n : {"ann", "ben", "cid", "dan"})
        Join(Add(n, clients.size() + 21), "race-room");
    LoadMatch(2);
    ASSERT_TRUE(StepUntil([&] {
        for (auto& c : clients)
            if (!c->In([] { return GameManager::GameStart(); })) return false;
        return true;
    }));
    StepUntil([] { return false; }, 200);

    // Who is who, from the master's copies (the roles are the same on every client).
    std::vector<std::string> imposters;
    std::string victim;
    for (PlayerController* pc : Characters(clients[0]->app))
        if (pc->imImposter())
            imposters.push_back(pc->_name);
        else if (victim.empty() || pc->_name != clients[0]->app.name())
            victim = pc->_name;  // a crewmate, if possible not the master's own
    ASSERT_EQ(imposters.size(), 2u);
    std::map<std::string, gametest::MatchClient*> byName;
    for (auto& c : clients) byName[c->app.name()] = c.get();

    std::map<std::string, int> deaths;
    for (auto& c : clients)
        c->In([&] {
            PlayerController* v = c->Named(victim);
            v->OnDeath.Subscribe([&deaths, name = c->app.name()](bool) { ++deaths[name]; });
            return 0;
        });
    // Each imposter's own client: ready to kill, the victim chosen; both press before a frame.
    for (const std::string& imp : imposters) {
        gametest::MatchClient& c = *byName.at(imp);
        c.In([&] {
            InputManager* hud = InputManager::manager();
            EXPECT_NE(hud, nullptr);
            if (hud) hud->CancelCoolDown();
            PlayerController* me = c.Named(imp);
            me->canKillcrewmate = c.Named(victim);
            me->Setcankill(true);
            return 0;
        });
    }
    for (const std::string& imp : imposters) {
        gametest::MatchClient& c = *byName.at(imp);
        c.In([&] {
            c.Named(imp)->YouKiller();
            EXPECT_TRUE(InputManager::manager()->killCoolDown) << imp << " pressed";
            return 0;
        });
    }

    auto cooling = [&](const std::string& imp) {
        gametest::MatchClient& c = *byName.at(imp);
        return c.In([] { return InputManager::manager()->killCoolDown; });
    };
    // The body lies on every client and the master's refusal has reached the later killer.
    ASSERT_TRUE(StepUntil(
        [&] {
            for (auto& c : clients)
                if (c->Named(victim)->ImAlive()) return false;
            return cooling(imposters[0]) != cooling(imposters[1]);
        },
        5000));
    StepUntil([] { return false; }, 300);
    for (auto& c : clients) EXPECT_EQ(deaths[c->app.name()], 1) << c->app.name();
    const PlayerController* killer = clients[0]->Named(victim)->killedBy;
    ASSERT_NE(killer, nullptr) << "the master names the kill that stands";
    for (const std::string& imp : imposters)
        EXPECT_EQ(cooling(imp), imp == killer->_name)
            << imp << ": only the kill the master saw first spends its cooldown";
    const std::string& loser = imposters[0] == killer->_name ? imposters[1] : imposters[0];
    EXPECT_EQ(byName.at(loser)->Named(loser)->m_state, State::Alive);
}

}  // namespace
