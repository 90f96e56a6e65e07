#pragma once
// What the client knows about rooms and players.

#include <map>
#include <string>
#include <vector>

#include "net/protocol/value.h"

namespace net {

/// Options of a room; sent when creating it and changed by the master client.
struct RoomOptions {
    int maxPlayers = 0;  ///< 0 = no limit
    bool isOpen = true;
    bool isVisible = true;
    int playerTtlMs = 0;      ///< how long a dropped player keeps the seat; -1 = for ever
    int emptyRoomTtlMs = 0;   ///< how long a room with no active player lives on
    std::vector<std::string> customRoomPropertiesForLobby;
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;

    Table ToTable() const;
    static RoomOptions FromTable(const Table& t);
};

/// An entry of the lobby's room list.
struct RoomInfo {
    std::string name;
    bool removedFromList = false;
    bool isOpen = true;
    bool isVisible = true;
    int maxPlayers = 0;
    int playerCount = 0;
    Table customProperties;  ///< only the lobby-published keys
};

struct Player {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;  ///< empty unless the room publishes user ids (or it is the local player)
    Table customProperties;
    bool isInactive = false;
    bool isLocal = false;
};

/// The room the client is in.
struct Room {
    std::string name;
    Table customProperties;
    RoomOptions options;
    std::map<int, Player> players;  ///< active and inactive, by actor number
    int masterClientId = 0;
    int sceneIndex = -1;
    /// View ids of the room's networked objects when this client joined.
    std::vector<int32_t> objectViews;

    /// Every participant, inactive ones included.
    int PlayerCount() const { return int(players.size()); }
    int ActiveCount() const;
    const Player* GetPlayer(int actor) const;
};

}  // namespace net
