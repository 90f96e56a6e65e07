#pragma once
// Server-side state of one game room. Plain data plus the rules that need no
// transport; RoomServer does the sending.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/protocol/value.h"

typedef struct _ENetPacket ENetPacket;

namespace net {

struct PeerState;

/// Options given at creation and changed later by the master client.
struct RoomSettings {
    int maxPlayers = 0;  ///< 0 = no limit
    bool open = true;
    bool visible = true;
    int playerTtlMs = 0;      ///< seat kept for a dropped player; -1 = for ever
    int emptyRoomTtlMs = 0;   ///< life of a room with no active player
    std::vector<std::string> lobbyKeys;  ///< properties shown in room lists
    bool cleanupOnLeave = true;          ///< drop a leaver's buffered calls
    bool publishUserId = false;

    Table ToTable() const;
    /// Applies the keys present in `t`; answers false (with `why`) on a bad value.
    bool Apply(const Table& t, int maxPlayersLimit, int maxEmptyTtlMs, std::string& why);
};

struct Actor {
    int number = 0;
    std::string userId;
    std::string nickname;
    Table properties;
    PeerState* peer = nullptr;  ///< null while inactive
    int64_t inactiveSinceMs = 0;
    /// Given to the seat holder when the seat is taken; a rejoin must present
    /// it, so a user id alone cannot claim somebody else's seat.
    uint64_t seatToken = 0;
    bool Active() const { return peer != nullptr; }
};

/// A call or instantiation kept for late joiners: the event packet as sent
/// (one copy, shared by every joiner it is queued to), its sender and view.
/// Replayed in the order they were sent.
struct BufferedCall {
    int sender = 0;
    int viewId = 0;
    std::shared_ptr<ENetPacket> packet;
    size_t bytes = 0;
    bool instantiation = false;
};

/// A networked object instantiated in the room.
struct NetObject {
    int owner = 0;    ///< actor number; 0 for a room object
    int creator = 0;  ///< who sent the instantiation
};

/// A stream state waiting for the next batch.
struct PendingStream {
    int sender = 0;
    int viewId = 0;
    uint16_t stamp = 0;
    Bytes data;
};

struct GameRoom {
    std::string name;
    uint64_t createdSeq = 0;
    RoomSettings options;
    Table properties;
    std::map<int, Actor> actors;
    int nextActor = 1;
    int master = 0;
    int sceneIndex = -1;  ///< last scene the master loaded; -1 none
    std::vector<BufferedCall> buffer;
    uint64_t bufferedBytes = 0;                 ///< sum over `buffer`
    std::map<int, uint64_t> bufferedBySender;  ///< the same per sender
    int seatLimit = 0;  ///< the server's largest room; caps maxPlayers, also when it is 0
    std::map<int, NetObject> objects;  ///< by view id
    std::vector<PendingStream> pendingStreams;
    int64_t emptySinceMs = -1;
    bool listed = false;      ///< lobby members currently see it
    bool listDirty = true;    ///< listed fields changed since the last delta
    Table sentEntry;          ///< the entry as lobby members last heard of it
    bool removed = false;

    int ActiveCount() const;
    int SeatCount() const { return static_cast<int>(actors.size()); }
    /// Seats the room may hold: its own maximum within the server's, the server's when 0.
    int SeatMax() const;
    bool Full() const { return SeatCount() >= SeatMax(); }
    /// Recomputes the buffered byte totals after calls were removed.
    void RecountBuffer();
    Actor* Find(int number);
    Actor* FindByUser(const std::string& userId);
    /// Lowest active actor number, 0 when nobody is active.
    int LowestActive() const;
    /// Whether every expected key holds exactly the expected value (missing = null).
    static bool Matches(const Table& current, const Table& expected);
    /// The lobby entry: name, flags, counts and the lobby-published properties.
    Table ListEntry() const;
    /// An actor as seen by others (`forSelf` always shows the user id).
    Table ActorTable(const Actor& a, bool forSelf) const;
    /// Removes buffered calls of `sender` (or on `viewId` when non-zero).
    /// Instantiations stay: they go only with their object.
    size_t RemoveBuffered(int sender, int viewId);
    /// Forgets object `viewId` with its instantiation and every call buffered on it.
    void RemoveObject(int viewId);
    /// View ids of the objects owned by `actor`.
    std::vector<int> ObjectsOf(int actor) const;
    /// The actor allowed to drive view `viewId`: its owner while it holds a seat
    /// (active or not); the master client for room objects, scene views and
    /// objects whose owner left for good. View ids are owner * 1000 + n.
    int ControllerOf(int viewId) const;
};

}  // namespace net
