#pragma once
// The description of one online bot. Travels as custom wire type 10 in RPC
// arguments and in the room property "BotsData".

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace CustomTypeCodes {
constexpr std::uint8_t BotNetworkData = 10;
}

struct BotNetworkData {
    std::int32_t ViewId = 0;      ///< view id of the bot's character; 0 while it lives only in the lobby
    std::int32_t NicknameId = 0;  ///< index into GameData.AiNames
    std::int32_t SkinId = 0;      ///< colour index
    std::int32_t AvatarId = 0;    ///< avatar index

    bool operator==(const BotNetworkData&) const = default;

    /// Self-describing record stream: header, library, class "BotNetworkData"
    /// with its four named Int32 members, the values little-endian, end.
    static std::vector<std::uint8_t> Serialize(const BotNetworkData& v);
    /// Null in, null out.
    static std::vector<std::uint8_t> Serialize(const BotNetworkData* v);
    /// Reads the stream back; nullopt (and a logged error) when it does not decode.
    static std::optional<BotNetworkData> Deserialize(std::span<const std::uint8_t> bytes);
};

/// Registers the record with the room service under CustomTypeCodes::BotNetworkData.
/// Once per process, before any bot record is sent or received; repeating it is harmless.
void RegisterBotNetworkDataType();

/// The room's "BotsData" (empty out of a room, or when absent); a malformed list or entry is
/// logged and left out.
std::vector<BotNetworkData> RoomBotsData();
