#pragma once
// A grid of offline bot matches: every imposter count against every
// combination of designer values, the same seeds in every cell (so two cells
// differ only by what they vary). Also the figures a balance study compares:
// a confidence interval for a win rate and the classic death-process model.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "game/sim/sim_events.h"
#include "game/sim/sim_params.h"

namespace sim {

struct SweepConfig {
    int players = 10;
    std::vector<int> imposters{1};
    /// Each designer value with the values it takes; the grid is every combination.
    std::vector<std::pair<std::string, std::vector<double>>> params;
    int matches = 100;
    std::uint64_t seed = 1;
    int threads = 1;
    double limitMinutes = 60;
    float dt = 1.0f / 60.0f;
    /// The designer data the values apply to (the shipped file's text).
    std::string gameDataText;
    /// Play the online rule set (OfflineConfig::onlineRules).
    bool onlineRules = false;
    /// Assets folder of the matches; empty: the default one.
    std::filesystem::path assetsDir;
    /// After each match: matches done over the whole grid and their total.
    std::function<void(int done, int total)> progress;
};

struct SweepCell {
    int imposters = 0;
    std::vector<Param> values;  // this cell's designer values, in the order given
    Table table;
    int crewWins = 0;
    double crewRate = 0, crewLow = 0, crewHigh = 0;  // with the 95 % interval
    std::vector<std::string> failures;
};

/// Every cell of the grid, imposter count varying fastest; an error for a bad name or value.
engine::Result<std::vector<SweepCell>> RunSweep(const SweepConfig& cfg);

/// Wilson score interval of `wins` out of `n` (z = 1.96 for 95 %).
std::pair<double, double> WilsonInterval(int wins, int n, double z = 1.96);

/// The death-process model of the genre: `n` players, `m` of them hidden. Rounds of one kill of
/// a visible player followed by one elimination chosen uniformly among the living; the hidden
/// win once they are at least as many as the others, the others once none is hidden. Answers
/// the hidden minority's chance to win.
double DeathProcessMinorityWins(int n, int m);

/// "1,2,3" into counts; "default" is the designer's count for quick matches of that size.
engine::Result<std::vector<int>> ParseImposters(const std::string& text, int players,
                                                const std::string& gameDataText);

}  // namespace sim
