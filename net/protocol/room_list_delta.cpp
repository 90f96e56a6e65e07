/*
 * Computes, packs and unpacks the difference between two versions of a room entry table.
 * DiffRoomEntries collects what changed, EncodeRoomListDelta flattens it into an array of name,
 * field bits and one value per set bit, and DecodeRoomListDelta checks such an array and rebuilds
 * the struct. The values carry no field label, so encoder and decoder must visit the fields in the
 * same order.
 */
#include "net/protocol/room_list_delta.h"

#include <bit>

#include "net/protocol/codes.h"

namespace net {

namespace {

TableKey K(RoomEntryKey k) { return int32_t(k); }

bool Has(uint8_t bits, RoomDeltaField f) { return (bits & uint8_t(f)) != 0; }

// A missing field and one of another type both give nullopt, so callers cannot tell them apart.
template <class T>
std::optional<T> FieldOf(const Table& t, RoomEntryKey k) {
    if (const Value* v = t.Find(K(k)))
        if (const T* x = v->Get<T>()) return *x;
    return std::nullopt;
}

// Falls back to a shared empty table, which lets the diff loop without null checks. Otherwise the
// reference points into the entry and lives no longer than it does.
const Table& PropertiesOf(const Table& entry) {
    static const Table kNone;
    const Value* v = entry.Find(K(RoomEntryKey::Properties));
    const Table* t = v ? v->Get<Table>() : nullptr;
    return t ? *t : kNone;
}

// Compares optionals, so a field absent before counts as changed. Missing to 8 stores 8, 4 to 8
// stores 8, and 8 to 8 or 8 to missing leaves out untouched.
template <class T>
void Changed(const Table& before, const Table& after, RoomEntryKey k, std::optional<T>& out) {
    auto a = FieldOf<T>(after, k);
    if (a && a != FieldOf<T>(before, k)) out = a;
}

engine::Error Refuse(const std::string& why) { return {"room-list delta: " + why}; }

}  // namespace

// The name is not considered: it identifies the room and is filled in even when nothing changed.
bool RoomListDelta::Empty() const {
    return !isOpen && !isVisible && !maxPlayers && !playerCount && properties.Empty() &&
           removedProperties.empty();
}

RoomListDelta DiffRoomEntries(const Table& before, const Table& after) {
    RoomListDelta d;
    d.name = FieldOf<std::string>(after, RoomEntryKey::Name).value_or("");
    Changed(before, after, RoomEntryKey::Open, d.isOpen);
    Changed(before, after, RoomEntryKey::Visible, d.isVisible);
    Changed(before, after, RoomEntryKey::MaxPlayers, d.maxPlayers);
    Changed(before, after, RoomEntryKey::PlayerCount, d.playerCount);
    const Table& was = PropertiesOf(before);
    const Table& now = PropertiesOf(after);
    for (const auto& [k, v] : now) {
        const Value* old = was.Find(k);
        if (!old || !(*old == v)) d.properties.Append(k, v);
    }
    // Only string keys are reported, since removedProperties is a list of strings.
    for (const auto& [k, v] : was)
        if (const std::string* s = std::get_if<std::string>(&k); s && !now.Contains(k))
            d.removedProperties.push_back(*s);
    return d;
}

Value EncodeRoomListDelta(const RoomListDelta& d) {
    std::vector<Value> out;
    uint8_t bits = 0;
    out.emplace_back(d.name);
    // Holds the place of the field bits, which are complete only after the last add.
    out.emplace_back(uint8_t(0));
    auto add = [&](RoomDeltaField f, Value v) {
        bits |= uint8_t(f);
        out.push_back(std::move(v));
    };
    // The order of these calls is the wire order and must match the reads in DecodeRoomListDelta.
    // A delta with only isOpen false and playerCount 3 becomes four items: name, bits, false, 3.
    if (d.isOpen) add(RoomDeltaField::Open, Value(*d.isOpen));
    if (d.isVisible) add(RoomDeltaField::Visible, Value(*d.isVisible));
    if (d.maxPlayers) add(RoomDeltaField::MaxPlayers, Value(*d.maxPlayers));
    if (d.playerCount) add(RoomDeltaField::PlayerCount, Value(*d.playerCount));
    // Empty collections must leave their bit clear, because the decoder refuses a set bit with
    // nothing in it.
    if (!d.properties.Empty()) add(RoomDeltaField::Properties, Value(d.properties));
    if (!d.removedProperties.empty()) add(RoomDeltaField::RemovedProperties, Value(d.removedProperties));
    out[1] = Value(bits);
    return Value(std::move(out));
}

engine::Result<RoomListDelta> DecodeRoomListDelta(const Value& v) {
    const auto* items = v.Get<std::vector<Value>>();
    if (!items) return Refuse("not an array");
    if (items->size() < 2) return Refuse("no name and field bits");
    RoomListDelta d;
    const auto* name = (*items)[0].Get<std::string>();
    if (!name || name->empty()) return Refuse("no room name");
    d.name = *name;
    const auto* bits = (*items)[1].Get<uint8_t>();
    if (!bits) return Refuse("field bits are not a byte");
    // Admits the low six bits. A field using a higher bit is refused until this mask is widened.
    constexpr uint8_t kKnown = 63;
    if (*bits & ~kKnown) return Refuse("unknown field bits " + std::to_string(*bits & ~kKnown));
    // Three set bits require exactly five items. This match keeps next() inside the array, since
    // it advances once per set bit.
    const size_t expected = 2 + size_t(std::popcount(*bits));
    if (items->size() != expected)
        return Refuse(std::to_string(items->size() - 2) + " values for " +
                      std::to_string(expected - 2) + " fields");
    size_t at = 2;
    auto next = [&]() -> const Value& { return (*items)[at++]; };
    // A clear bit succeeds without consuming an item or touching out; false means the item has the
    // wrong type.
    auto take = [&]<class T>(RoomDeltaField f, std::optional<T>& out) -> bool {
        if (!Has(*bits, f)) return true;
        const T* x = next().Get<T>();
        if (!x) return false;
        out = *x;
        return true;
    };
    if (!take(RoomDeltaField::Open, d.isOpen)) return Refuse("open is not a bool");
    if (!take(RoomDeltaField::Visible, d.isVisible)) return Refuse("visible is not a bool");
    if (!take(RoomDeltaField::MaxPlayers, d.maxPlayers)) return Refuse("maximum is not an int");
    if (!take(RoomDeltaField::PlayerCount, d.playerCount))
        return Refuse("player count is not an int");
    if (d.maxPlayers && *d.maxPlayers < 0) return Refuse("negative maximum");
    if (d.playerCount && *d.playerCount < 0) return Refuse("negative player count");
    if (Has(*bits, RoomDeltaField::Properties)) {
        const Table* t = next().Get<Table>();
        if (!t) return Refuse("properties are not a table");
        if (t->Empty()) return Refuse("an empty properties field");
        d.properties = *t;
    }
    if (Has(*bits, RoomDeltaField::RemovedProperties)) {
        const auto* gone = next().Get<std::vector<std::string>>();
        if (!gone) return Refuse("removed properties are not strings");
        if (gone->empty()) return Refuse("an empty removed-properties field");
        // With no key in both sets, a receiver gets the same result whichever it applies first.
        for (const std::string& k : *gone)
            if (d.properties.Contains(k)) return Refuse("property '" + k + "' both set and removed");
        d.removedProperties = *gone;
    }
    return d;
}

}  // namespace net
