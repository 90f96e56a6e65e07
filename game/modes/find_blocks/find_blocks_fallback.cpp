// The built-in arena: a plain walled yard with every piece a match needs, so a
// missing or broken map file still gives a playable match.
#include "game/modes/find_blocks/find_blocks_map.h"

#include "engine/core/log.h"

namespace {

// Positions are column and row, counted from 0 at the grid's top left, so the grid and the objects
// must be edited together. G0 at [5,2] fills the gap in the pen's right wall, and G1 at [15,8] the
// gap in the cage's left wall; a shifted row would leave one open. The 7 blocks fit the drop-off's
// 8 places.
constexpr char kFallback[] = R"(map fallback_yard
symbol # wall Wall
room . "Yard" #7b8b70 corridor look=yard
room P "Runner pen" #bfb14a look=pen
room E "Enemy cage" #8a4a46 look=cage
grid
####################
#PPPP#.............#
#PPPPP.............#
#PPPP#.............#
######.............#
#..................#
#..................#
#..............#####
#..............EEEE#
#..............#EEE#
####################
objects
runner_spawn R0 {"at":[1,1],"yaw":90}
runner_spawn R1 {"at":[2,1],"yaw":90}
runner_spawn R2 {"at":[3,1],"yaw":90}
runner_spawn R3 {"at":[4,1],"yaw":90}
runner_spawn R4 {"at":[1,2],"yaw":90}
runner_spawn R5 {"at":[2,2],"yaw":90}
runner_spawn R6 {"at":[3,2],"yaw":90}
runner_spawn R7 {"at":[4,2],"yaw":90}
runner_spawn R8 {"at":[1,3],"yaw":90}
runner_spawn R9 {"at":[2,3],"yaw":90}
runner_spawn R10 {"at":[3,3],"yaw":90}
enemy_spawn X {"at":[17,9],"yaw":270}
barrier G0 {"at":[5,2],"size":[1,1]}
barrier G1 {"at":[15,8],"size":[1,1]}
dropoff Drop {"at":[9.5,5.5],"size":[2,2],"places":8}
block B0 {"at":[12,2]}
block B1 {"at":[17,2]}
block B2 {"at":[2,6]}
block B3 {"at":[7,8]}
block B4 {"at":[13,6]}
block B5 {"at":[17,5]}
block B6 {"at":[10,2]}
)";

}  // namespace

FindBlocksMap FindBlocksMap::Fallback() {
    std::vector<engine::map::MapIssue> errors;
    // Parse errors are logged but do not stop the caller, which gets whatever was read.
    FindBlocksMap m = FromText(kFallback, "built-in arena", errors);
    for (const auto& e : errors) engine::log::Error("built-in arena: {}", e.Describe("built-in"));
    return m;
}
