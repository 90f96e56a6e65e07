/*
 * Runs a batch of find-blocks matches and prints how they ended, split by the side the local
 * player was on. Each result is added to its side's Row and to the "all" Row, while its failure
 * texts go into one list. That list decides the exit code only under --check: 1 if it holds
 * anything, otherwise 0.
 */
#include "apps/game-sim/findblocks_cmd.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/game-sim/report.h"
#include "game/sim/sim_findblocks.h"

namespace simapp {
namespace {

struct Row {
    int matches = 0, win = 0, lose = 0, death = 0, timeUp = 0, none = 0;
    double delivered = 0, blocks = 0, kills = 0, seconds = 0;
    void Add(const sim::FindBlocksResult& r) {
        ++matches;
        win += r.outcome == "win";
        lose += r.outcome == "lose";
        death += r.outcome == "death";
        timeUp += r.outcome == "time up";
        // Counted apart from the outcome text, so a match that did not end shows here whatever its
        // outcome says.
        none += !r.ended;
        delivered += r.delivered;
        blocks += r.blocks;
        kills += r.kills;
        seconds += r.simSeconds;
    }
    void Print(const char* side) const {
        // A side nobody played has zero sums, so dividing by 1 prints 0.0 instead of nan. Three
        // matches delivering 5, 6 and 7 blocks print 18 / 3 = 6.0.
        const double n = matches > 0 ? matches : 1;
        std::printf("%-7s %7d %5d %5d %6d %8d %6d %11.1f/%-4.0f %7.1f %9.1f\n", side, matches, win,
                    lose, death, timeUp, none, delivered / n, blocks / n, kills / n, seconds / n);
    }
};

}  // namespace

int RunFindBlocksCmd(const FindBlocksArgs& args) {
    sim::FindBlocksConfig cfg;
    cfg.matches = args.matches;
    cfg.seed = args.seed;
    cfg.threads = args.threads;
    Progress bar(args.matches, "matches");
    // The callback holds bar by reference, so bar has to live until RunFindBlocks returns.
    cfg.progress = [&bar](int done) { bar.Update(done); };
    const auto start = std::chrono::steady_clock::now();
    const std::vector<sim::FindBlocksResult> results = sim::RunFindBlocks(cfg);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bar.Finish();

    Row runner, enemy, all;
    std::vector<std::string> failures;
    double simSeconds = 0;
    for (const auto& r : results) {
        (r.localEnemy ? enemy : runner).Add(r);
        all.Add(r);
        simSeconds += r.simSeconds;
        failures.insert(failures.end(), r.failures.begin(), r.failures.end());
    }
    std::printf("findblocks: %d matches, 11 characters each, seed %llu, %d thread(s)\n",
                args.matches, static_cast<unsigned long long>(args.seed), args.threads);
    std::printf("(the outcome as the local player saw it; its seat is steered by the bots' brain)\n");
    std::printf("side    matches   win  lose  death  time up  none  blocks in    kills  length s\n");
    runner.Print("runner");
    enemy.Print("enemy");
    all.Print("all");
    std::printf("ended %d/%d; %.0f simulated s in %.2f wall s (%.0fx)\n", all.matches - all.none,
                all.matches, simSeconds, wall, wall > 0 ? simSeconds / wall : 0.0);
    if (!args.check) return 0;
    if (failures.empty()) {
        std::printf("check: every match ended once, blocks and claims consistent, outcomes match "
                    "the deliveries\n");
        return 0;
    }
    std::printf("check: %zu failure(s)\n", failures.size());
    // The list stops after 50 lines; the count above still gives the full number.
    for (size_t i = 0; i < failures.size() && i < 50; ++i) std::printf("  %s\n", failures[i].c_str());
    return 1;
}

}  // namespace simapp
