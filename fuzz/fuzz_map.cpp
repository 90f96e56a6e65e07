// Fuzzes the map file reader and the match map's checks: any text must give
// either a valid map or a list of errors, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/map/match_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MatchMapLoad load = MatchMap::FromText(text, "fuzz.map");
    if (load.ok() != load.errors.empty()) __builtin_trap();
    if (load.ok() && load.map->spawnPoints.size() < MatchMap::kMinSpawnPoints) __builtin_trap();
    return 0;
}
