#pragma once
// `game-sim findblocks`: whole find-blocks matches headless, with the outcome
// table by side and, with --check, the invariants of every match.

#include <cstdint>

namespace simapp {

struct FindBlocksArgs {
    int matches = 100;
    std::uint64_t seed = 1;
    int threads = 1;
    bool check = false;
};

/// Plays, prints the table and the failures; answers the process exit code.
int RunFindBlocksCmd(const FindBlocksArgs& args);

}  // namespace simapp
