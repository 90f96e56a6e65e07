// Fuzzes the bot record decoder (custom wire type 10, from RPC arguments and
// the room property "BotsData"): it never reads out of bounds, and whatever it
// accepts serialises to a stream that reads back as the same record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/core/log.h"
#include "game/match/bot_network_data.h"

// Every refused record is logged; here the log goes nowhere.
void engine::log::Write(Level, std::string_view) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    auto rec = BotNetworkData::Deserialize(in);
    if (!rec) return 0;
    auto again = BotNetworkData::Serialize(*rec);
    auto back = BotNetworkData::Deserialize(again);
    if (!back || !(*back == *rec) || BotNetworkData::Serialize(*back) != again) std::abort();
    return 0;
}
