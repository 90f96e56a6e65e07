#pragma once
// The ways into a match: each writes the mode and the settings record into
// the process-wide values, then (for the local modes) loads the match scene.

#include "game/match/game_data.h"

namespace ModeSelection {

/// Menu controller creation: adopts the asset and reads the stored identity.
void MenuStart(GameData& asset);
/// The menu became active: the next match is online unless an entry says otherwise.
void MenuActivated();

/// Offline start with P players, I imposters and record R, in the fixed order.
void OfflineStart(int players, int imposters, GameSetting& record);
/// The two quick offline matches (10 or 30 players, `ImposterCountTest` imposters).
void QuickOffline(int players);
/// A room-list entry that starts an offline match.
void RoomListOffline(int players, int imposters);
void FreePlay();
void Missions();

/// Hosting a room of `maxPlayers` (10 or 30): the record whose values the room publishes.
GameSetting& HostRoom(int maxPlayers);
/// An online-with-bots room: `setting` stays, the room publishes the 30-player online record.
GameSetting& OnlineWithBotsRoom();
/// Joining any room: mode Online and the room's published values copied into the current record.
void JoinedRoom(const PublishedSettings& published);

}  // namespace ModeSelection
