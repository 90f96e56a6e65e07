/*
 * Converts room options to and from a table keyed by integer option codes, and answers lookups
 * over a room's players. Writing stores every option, defaults included. Reading starts from a
 * default RoomOptions and replaces a field only when the table holds a value of a fitting type, so
 * a partial table is valid input and leaves the other fields alone.
 */
#include "net/client/room_types.h"

#include "net/protocol/codes.h"

namespace net {
namespace {
TableKey K(RoomOptionKey k) { return static_cast<int32_t>(k); }
// A missing key and a value that AsInteger cannot turn into an integer both fall back to d.
int IntOr(const Table& t, RoomOptionKey k, int d) {
    const Value* v = t.Find(K(k));
    auto i = v ? v->AsInteger() : std::nullopt;
    return i ? int(*i) : d;
}
bool BoolOr(const Table& t, RoomOptionKey k, bool d) {
    const Value* v = t.Find(K(k));
    const bool* b = v ? v->Get<bool>() : nullptr;
    return b ? *b : d;
}
}  // namespace

Table RoomOptions::ToTable() const {
    Table t;
    t.Set(K(RoomOptionKey::MaxPlayers), Value(int32_t(maxPlayers)));
    t.Set(K(RoomOptionKey::Open), Value(isOpen));
    t.Set(K(RoomOptionKey::Visible), Value(isVisible));
    t.Set(K(RoomOptionKey::PlayerTtlMs), Value(int32_t(playerTtlMs)));
    t.Set(K(RoomOptionKey::EmptyRoomTtlMs), Value(int32_t(emptyRoomTtlMs)));
    t.Set(K(RoomOptionKey::LobbyKeys), Value(customRoomPropertiesForLobby));
    t.Set(K(RoomOptionKey::CleanupOnLeave), Value(cleanupCacheOnLeave));
    t.Set(K(RoomOptionKey::PublishUserId), Value(publishUserId));
    return t;
}

RoomOptions RoomOptions::FromTable(const Table& t) {
    RoomOptions o;
    o.maxPlayers = IntOr(t, RoomOptionKey::MaxPlayers, o.maxPlayers);
    o.isOpen = BoolOr(t, RoomOptionKey::Open, o.isOpen);
    o.isVisible = BoolOr(t, RoomOptionKey::Visible, o.isVisible);
    o.playerTtlMs = IntOr(t, RoomOptionKey::PlayerTtlMs, o.playerTtlMs);
    o.emptyRoomTtlMs = IntOr(t, RoomOptionKey::EmptyRoomTtlMs, o.emptyRoomTtlMs);
    // A value that is not a string array leaves the list empty, as in a fresh RoomOptions.
    if (const Value* v = t.Find(K(RoomOptionKey::LobbyKeys)))
        if (const auto* keys = v->Get<std::vector<std::string>>()) o.customRoomPropertiesForLobby = *keys;
    o.cleanupCacheOnLeave = BoolOr(t, RoomOptionKey::CleanupOnLeave, o.cleanupCacheOnLeave);
    o.publishUserId = BoolOr(t, RoomOptionKey::PublishUserId, o.publishUserId);
    return o;
}

int Room::ActiveCount() const {
    int n = 0;
    for (const auto& [nr, p] : players) n += p.isInactive ? 0 : 1;
    return n;
}

// The pointer leads into the players map and dangles once that player is erased.
const Player* Room::GetPlayer(int actor) const {
    auto it = players.find(actor);
    return it == players.end() ? nullptr : &it->second;
}

}  // namespace net
