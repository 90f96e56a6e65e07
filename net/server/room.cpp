/*
 * Rules and bookkeeping of one room, with no sending: option changes are checked as a whole, seats
 * are counted against two limits, and room and actor state is turned into tables. Buffered calls,
 * their byte totals and the object map are tied together: each removal from the buffer here ends
 * in a recount when something went. Seats are keyed by actor number, and a seat without a peer
 * still counts as taken.
 */
#include "net/server/room.h"

#include <algorithm>

#include "net/protocol/codes.h"

namespace net {
namespace {
TableKey K(RoomOptionKey k) { return static_cast<int32_t>(k); }
TableKey K(RoomEntryKey k) { return static_cast<int32_t>(k); }
TableKey K(ActorKey k) { return static_cast<int32_t>(k); }
}  // namespace

Table RoomSettings::ToTable() const {
    Table t;
    t.Set(K(RoomOptionKey::MaxPlayers), Value(int32_t(maxPlayers)));
    t.Set(K(RoomOptionKey::Open), Value(open));
    t.Set(K(RoomOptionKey::Visible), Value(visible));
    t.Set(K(RoomOptionKey::PlayerTtlMs), Value(int32_t(playerTtlMs)));
    t.Set(K(RoomOptionKey::EmptyRoomTtlMs), Value(int32_t(emptyRoomTtlMs)));
    t.Set(K(RoomOptionKey::LobbyKeys), Value(lobbyKeys));
    t.Set(K(RoomOptionKey::CleanupOnLeave), Value(cleanupOnLeave));
    t.Set(K(RoomOptionKey::PublishUserId), Value(publishUserId));
    return t;
}

bool RoomSettings::Apply(const Table& t, int maxPlayersLimit, int maxEmptyTtlMs, std::string& why) {
    // Changes go to a copy that replaces the settings only after the last key passes, so one bad
    // key leaves them all as they were.
    RoomSettings next = *this;
    for (const auto& [key, v] : t) {
        const auto* ik = std::get_if<int32_t>(&key);
        if (!ik) {
            why = "room option keys are integers";
            return false;
        }
        auto intValue = [&](int& out, int lo, int hi) {
            auto i = v.AsInteger();
            // The range is tested before the cast to int, so an oversized number is refused
            // instead of being cut down.
            if (!i || *i < lo || *i > hi) return false;
            out = static_cast<int>(*i);
            return true;
        };
        auto boolValue = [&](bool& out) {
            const bool* b = v.Get<bool>();
            if (!b) return false;
            out = *b;
            return true;
        };
        bool ok = true;
        switch (static_cast<RoomOptionKey>(*ik)) {
            case RoomOptionKey::MaxPlayers: ok = intValue(next.maxPlayers, 0, maxPlayersLimit); break;
            case RoomOptionKey::Open: ok = boolValue(next.open); break;
            case RoomOptionKey::Visible: ok = boolValue(next.visible); break;
            case RoomOptionKey::PlayerTtlMs: ok = intValue(next.playerTtlMs, -1, 24 * 3600 * 1000); break;
            case RoomOptionKey::EmptyRoomTtlMs:
                ok = intValue(next.emptyRoomTtlMs, 0, maxEmptyTtlMs);
                break;
            case RoomOptionKey::LobbyKeys: {
                const auto* keys = v.Get<std::vector<std::string>>();
                // The pointer is null when the value has another type, so it must be tested before
                // the size.
                ok = keys && keys->size() <= 32;
                if (ok) next.lobbyKeys = *keys;
                break;
            }
            case RoomOptionKey::CleanupOnLeave: ok = boolValue(next.cleanupOnLeave); break;
            case RoomOptionKey::PublishUserId: ok = boolValue(next.publishUserId); break;
            // An unknown key fails the whole table rather than being skipped.
            default: ok = false;
        }
        if (!ok) {
            why = "bad value for room option " + std::to_string(*ik);
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

int GameRoom::SeatMax() const {
    // Zero means no limit on either side. With a seat limit of 16, maxPlayers 0 gives 16, 8 gives
    // 8 and 20 gives 16; with both at 0 the result is INT32_MAX.
    if (seatLimit <= 0) return options.maxPlayers > 0 ? options.maxPlayers : INT32_MAX;
    return options.maxPlayers > 0 ? std::min(options.maxPlayers, seatLimit) : seatLimit;
}

void GameRoom::RecountBuffer() {
    bufferedBytes = 0;
    // Clearing first also drops senders that have no calls left.
    bufferedBySender.clear();
    for (const auto& c : buffer) {
        bufferedBytes += c.bytes;
        bufferedBySender[c.sender] += c.bytes;
    }
}

int GameRoom::ActiveCount() const {
    int n = 0;
    for (const auto& [nr, a] : actors) n += a.Active() ? 1 : 0;
    return n;
}

Actor* GameRoom::Find(int number) {
    auto it = actors.find(number);
    return it == actors.end() ? nullptr : &it->second;
}

Actor* GameRoom::FindByUser(const std::string& userId) {
    // Inactive seats match too, which lets a dropped player's seat be found by user id.
    for (auto& [nr, a] : actors)
        if (a.userId == userId) return &a;
    return nullptr;
}

int GameRoom::LowestActive() const {
    // The map is ordered by actor number, so the first active one is the lowest.
    for (const auto& [nr, a] : actors)
        if (a.Active()) return nr;
    return 0;
}

bool GameRoom::Matches(const Table& current, const Table& expected) {
    return net::Matches(current, expected);
}

Table GameRoom::ListEntry() const {
    Table t;
    t.Set(K(RoomEntryKey::Name), Value(name));
    // A hidden room is reported as removed even though it still exists.
    t.Set(K(RoomEntryKey::Removed), Value(removed || !options.visible));
    t.Set(K(RoomEntryKey::Open), Value(options.open));
    t.Set(K(RoomEntryKey::Visible), Value(options.visible));
    t.Set(K(RoomEntryKey::MaxPlayers), Value(int32_t(options.maxPlayers)));
    // Counts active players only, so it can be below the seat count that decides whether the room
    // is full.
    t.Set(K(RoomEntryKey::PlayerCount), Value(int32_t(ActiveCount())));
    Table props;
    for (const auto& key : options.lobbyKeys)
        if (const Value* v = properties.Find(key)) props.Set(key, *v);
    t.Set(K(RoomEntryKey::Properties), Value(std::move(props)));
    return t;
}

Table GameRoom::ActorTable(const Actor& a, bool forSelf) const {
    Table t;
    t.Set(K(ActorKey::Number), Value(int32_t(a.number)));
    t.Set(K(ActorKey::Nickname), Value(a.nickname));
    if (forSelf || options.publishUserId) t.Set(K(ActorKey::UserId), Value(a.userId));
    t.Set(K(ActorKey::Inactive), Value(!a.Active()));
    t.Set(K(ActorKey::Properties), Value(a.properties));
    return t;
}

size_t GameRoom::RemoveBuffered(int sender, int viewId) {
    auto before = buffer.size();
    std::erase_if(buffer, [&](const BufferedCall& c) {
        if (c.instantiation) return false;
        // A non-zero view id takes precedence: sender 5 with view 5001 removes the calls on 5001
        // from every sender, and the sender is not compared.
        return viewId != 0 ? c.viewId == viewId : c.sender == sender;
    });
    if (buffer.size() != before) RecountBuffer();
    return before - buffer.size();
}

void GameRoom::RemoveObject(int viewId) {
    objects.erase(viewId);
    // Unlike RemoveBuffered, this takes the instantiation as well, so no late joiner is sent an
    // object that is gone.
    if (std::erase_if(buffer, [&](const BufferedCall& c) { return c.viewId == viewId; }) > 0)
        RecountBuffer();
}

std::vector<int> GameRoom::ObjectsOf(int actor) const {
    // The ids are copied out in ascending order, so a caller can remove objects while walking the
    // result.
    std::vector<int> out;
    for (const auto& [view, o] : objects)
        if (o.owner == actor) out.push_back(view);
    return out;
}

int GameRoom::ControllerOf(int viewId) const {
    // Integer division recovers the owner from the id: 3007 gives actor 3, while 12 gives 0 and
    // falls to the master. The object map is not consulted.
    int owner = viewId / 1000;
    if (owner != 0) {
        // An inactive owner keeps its objects: nobody else drives them meanwhile.
        if (actors.count(owner)) return owner;
    }
    return master;
}

}  // namespace net
