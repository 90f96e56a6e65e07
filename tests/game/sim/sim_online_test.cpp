// The simulator's online rooms against a real server on 127.0.0.1: the seats
// join, the master fills the room with bots and loads the match, every seat's
// character is dealt and logged, and a room cut short is a failure.

#include "game/sim/sim_online.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "net/server/embedded_server.h"

namespace {

TEST(GameSimOnline, RoomOfBotSeatsPlaysAndACutShortRoomFails) {
    engine::log::SetConsoleLevel(engine::log::Level::Error);
    net::EmbeddedServer server;
    auto cfgServer = net::EmbeddedServer::LocalConfig();
    cfgServer.lobbyUpdateMs = 20;
    ASSERT_TRUE(server.Start(cfgServer));

    sim::OnlineConfig cfg;
    cfg.server = server.Settings("game-sim-test");
    cfg.rooms = 1;
    cfg.players = 10;
    cfg.humans = 3;
    cfg.imposters = 2;
    cfg.limitMinutes = 0.3;  // well before any match can end
    cfg.speed = 2;
    const auto rooms = sim::RunOnline(cfg);
    engine::log::SetConsoleLevel(engine::log::Level::Info);

    ASSERT_EQ(rooms.size(), 1u);
    const sim::RoomResult& r = rooms.front();
    EXPECT_EQ(r.clients, 3);
    int joins = 0, imposters = 0, seats = 0;
    for (const sim::Event& e : r.match.events) {
        if (e.kind == sim::EventKind::Join) {
            ++joins;
            seats += e.who.rfind("Seat", 0) == 0;
        }
        if (e.kind == sim::EventKind::Role) imposters += e.value;
    }
    EXPECT_EQ(joins, 10) << "three seats and seven room bots";
    EXPECT_EQ(seats, 3);
    EXPECT_EQ(imposters, 2);
    EXPECT_FALSE(r.match.finished);
    EXPECT_FALSE(r.agreed);
    ASSERT_FALSE(r.match.failures.empty());
    EXPECT_NE(r.match.failures.front().find("did not end"), std::string::npos)
        << r.match.failures.front();
    EXPECT_EQ(r.outcomes, (std::vector<int>{-1, -1, -1}));
    EXPECT_FALSE(r.rttMs.empty());
    EXPECT_GT(r.bytes, 0);
}

}  // namespace
