#pragma once
// The lobby's update of a room its members already list: only the fields that
// changed since they last heard of it. A room that arrives or leaves the list
// still travels as a whole entry (RoomEntryKey table).
//
//   delta := object[] { name:string, fields:byte, one value per set field bit, low bit first }
//
// Field bits and their value types: Open 1 (bool), Visible 2 (bool), MaxPlayers 4 (int),
// PlayerCount 8 (int), Properties 16 (table: published keys set or changed),
// RemovedProperties 32 (string[]: published keys no longer set). Other bits are refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "net/protocol/value.h"

namespace net {

enum class RoomDeltaField : uint8_t {
    Open = 1,
    Visible = 2,
    MaxPlayers = 4,
    PlayerCount = 8,
    Properties = 16,
    RemovedProperties = 32,
};

struct RoomListDelta {
    std::string name;
    std::optional<bool> isOpen;
    std::optional<bool> isVisible;
    std::optional<int32_t> maxPlayers;
    std::optional<int32_t> playerCount;
    Table properties;                            ///< published keys set or changed
    std::vector<std::string> removedProperties;  ///< published keys no longer set

    /// Nothing changed (the name alone).
    bool Empty() const;
    bool operator==(const RoomListDelta&) const = default;
};

/// What changed from `before` to `after`, two room entries as the lobby lists them.
RoomListDelta DiffRoomEntries(const Table& before, const Table& after);

Value EncodeRoomListDelta(const RoomListDelta& d);
/// Refuses anything but the form above: a missing or empty name, unknown field bits, a value
/// count that does not match the bits, a value of the wrong type, a property both set and removed.
engine::Result<RoomListDelta> DecodeRoomListDelta(const Value& v);

}  // namespace net
