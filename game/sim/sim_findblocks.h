#pragma once
// Headless find-blocks matches: the real scene (FindBlocksScene::Build) on
// its own App per match, the local player's seat steered by the same
// navigation driver and brain the bots use, stepped until the outcome. Each
// match yields its outcome, deliveries, kills and the invariants it broke.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct FindBlocksConfig {
    int matches = 1;
    std::uint64_t seed = 1;
    int threads = 1;
    float dt = 0.02f;
    std::function<void(int done)> progress;
};

struct FindBlocksResult {
    int index = 0;
    std::uint64_t seed = 0;
    bool ended = false;
    bool localEnemy = false;
    /// "win", "lose", "death" or "time up" as the local player saw it.
    std::string outcome;
    int outcomes = 0;  ///< outcome announcements (exactly one is right)
    int blocks = 0;
    int delivered = 0;
    int kills = 0;
    int runners = 0;  ///< runners at the start, the local one included
    int characters = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    std::vector<std::string> failures;
};

FindBlocksResult RunFindBlocksMatch(const FindBlocksConfig& cfg, int index);
/// Plays every match (threads share nothing but the results list) in index order of results.
std::vector<FindBlocksResult> RunFindBlocks(const FindBlocksConfig& cfg);

}  // namespace sim
