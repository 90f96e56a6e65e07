#pragma once
// Online bot matches: rooms of headless client Apps on a room server, one App
// per human seat, each seat's own character played by the bot brain; seats
// beyond the humans are the room's bots, simulated by the master as the game
// does. Frames are paced to wall time (the network is real), every client
// must see the same outcome.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/sim/sim_chaos.h"
#include "game/sim/sim_events.h"
#include "net/client/client.h"

namespace sim {

struct OnlineConfig {
    net::ClientSettings server;  // the room service to use
    std::string roomPrefix = "sim";
    int rooms = 1;
    int players = 10;  // participants per room: 10 or 30
    int humans = 0;    // client Apps per room (0: every participant)
    int imposters = 1;
    std::uint64_t seed = 1;
    double limitMinutes = 60;
    float dt = 0.02f;
    double speed = 1;            // simulated seconds per wall second the frames are paced to
    double connectSeconds = 30;  // wall time allowed to connect, join and load
    double agreeSeconds = 10;    // wall time allowed for every client to see "GameOver"
    float afterSeconds = 2;
    /// Seats drop and come back at random (sim_chaos.h); each seat runs the game's reconnection.
    bool chaos = false;
    double chaosTimeOut = 8;   // the seats' reconnection time-out, seconds
    double chaosWindow = 60;   // drops fall within this many seconds of play
    std::function<void(int done)> progress;
};

struct RoomResult {
    MatchResult match;  // the master's log, with the kills every seat saw its bot make
    int clients = 0;
    std::vector<int> outcomes;  // per client: 1 imposters won, 0 crew won, -1 none, -2 several
    bool agreed = false;
    std::vector<double> rttMs;  // round trips, sampled once a simulated second per client
    double bytes = 0;           // sent and received by all clients while the match ran
    double netSeconds = 0;      // wall seconds those bytes were counted over
    ChaosCounts chaos;          // chaos runs: what happened to the seats
    std::vector<ChaosDrop> drops;
};

std::vector<RoomResult> RunOnline(const OnlineConfig& cfg);

}  // namespace sim
