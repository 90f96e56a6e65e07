#include <cstdlib>

#include "engine/core/log.h"
#include "game/map/match_map.h"

namespace {

// One hall with everything a match needs; used when the map file is missing or broken.
constexpr const char* kFallbackMap = R"(map fallback
symbol # wall Wall
symbol ~ void
room . "Hall" #d8d0c0
grid
####################
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
#..................#
####################
objects
table T {"at":[9.5,6.5],"radius":1.2,"trigger":2.2}
spawn_ring SM0 {"set":"match","at":[9.5,6.5],"radius":2.9,"count":13}
spawn_ring SM1 {"set":"match","at":[9.5,6.5],"radius":4.3,"count":18,"startYaw":10}
spawn_ring SF0 {"set":"freeplay","at":[9.5,6.5],"radius":3.6,"count":10}
station S0 {"panel":0,"at":[2,2],"wall":"N"}
station S1 {"panel":1,"at":[2,11],"wall":"S"}
lights L {"panel":2,"at":[17,2],"wall":"N"}
vent V0 {"VentID":0,"at":[4,12],"connectedID":[1]}
vent V1 {"VentID":1,"at":[16,12],"connectedID":[0]}
patrol P0 {"nodes":[[2,5],[2,9],[5,11]]}
patrol P1 {"nodes":[[17,5],[17,9],[14,11]]}
)";

}  // namespace

MatchMap MatchMap::Fallback() {
    MatchMapLoad load = FromText(kFallbackMap, "built-in fallback map");
    if (!load.ok()) {
        // The text above is part of the program; failing here is a build defect.
        engine::log::Error("{}", load.Describe());
        std::abort();
    }
    return std::move(*load.map);
}
