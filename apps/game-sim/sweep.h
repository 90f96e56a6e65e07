#pragma once
// `game-sim sweep`: a grid of offline matches over imposter counts and
// designer values, printed as one table per cell, written as JSON and drawn
// as a chart by gnuplot (docs/balance.md).

#include <cstdint>
#include <string>
#include <vector>

#include "game/sim/sim_sweep.h"

namespace simapp {

struct SweepArgs {
    int players = 10;
    std::string imposters = "default";
    std::vector<std::string> params;  // NAME=V1,V2,...
    int matches = 100;
    std::uint64_t seed = 1;
    int threads = 1;
    double limitMinutes = 60;
    float dt = 1.0f / 60.0f;
    std::string json;   // FILE or - (stdout)
    std::string chart;  // FILE.svg or FILE.png
    std::string title;
    bool model = false;  // draw the death-process model beside the cells
    bool check = false;
    bool onlineRules = false;  // the online records and rules at simulation pace
};

int RunSweepCmd(const SweepArgs& args);

}  // namespace simapp
