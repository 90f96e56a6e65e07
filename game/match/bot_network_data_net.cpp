// Registration of the bot record as the room service's custom type 10.

#include <functional>

#include "game/match/bot_network_data.h"
#include "net/protocol/custom_types.h"

void RegisterBotNetworkDataType() {
    net::CustomTypes::Register<BotNetworkData>(
        CustomTypeCodes::BotNetworkData,
        std::function<net::Bytes(const BotNetworkData&)>(
            [](const BotNetworkData& d) { return BotNetworkData::Serialize(d); }),
        std::function<std::optional<BotNetworkData>(std::span<const std::uint8_t>)>(
            [](std::span<const std::uint8_t> b) { return BotNetworkData::Deserialize(b); }));
}
