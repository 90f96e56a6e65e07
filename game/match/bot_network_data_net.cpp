// Registration of the bot record as the room service's custom type 10.

#include <functional>

#include "engine/core/log.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "net/protocol/custom_types.h"

// Ties the wire code to the two conversions. The lambda calls Serialize with a reference, which
// picks that overload over the pointer one, and a record that does not decode comes back as
// nullopt.
void RegisterBotNetworkDataType() {
    net::CustomTypes::Register<BotNetworkData>(
        CustomTypeCodes::BotNetworkData,
        std::function<net::Bytes(const BotNetworkData&)>(
            [](const BotNetworkData& d) { return BotNetworkData::Serialize(d); }),
        std::function<std::optional<BotNetworkData>(std::span<const std::uint8_t>)>(
            [](std::span<const std::uint8_t> b) { return BotNetworkData::Deserialize(b); }));
}

// Returns copies in list order. A skipped entry leaves no gap, so an index in the result can
// differ from the one in the property.
std::vector<BotNetworkData> RoomBotsData() {
    std::vector<BotNetworkData> out;
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!room) return out;
    const net::Value* v =
        room->customProperties.Find(net::TableKey(std::string(PropertyKeys::BotsData)));
    if (!v || v->IsNull()) return out;
    const auto* list = v->Get<std::vector<net::Value>>();
    if (!list) {
        engine::log::Error("room property 'BotsData' is not a list; read as no bots");
        return out;
    }
    for (const net::Value& e : *list) {
        const auto* c = e.Get<net::CustomValue>();
        std::optional<BotNetworkData> d;
        // The code is checked before decoding, so another custom type is never read as a bot. A
        // record that fails to decode is logged twice, by Deserialize with the reason and again
        // below.
        if (c && c->code == CustomTypeCodes::BotNetworkData)
            d = BotNetworkData::Deserialize(c->bytes);
        if (d)
            out.push_back(*d);
        else
            engine::log::Error("a 'BotsData' entry is no bot record; skipped");
    }
    return out;
}
