#pragma once
// Typed access to player and room properties. Supported value types: int
// (32-bit), bool, float and string. A stored value of another type is an error
// in the log and reads as absent. Writers do nothing when not connected, and
// room or remote-player writes do nothing unless this client is master.

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/match/game_network.h"
#include "net/protocol/value.h"

namespace PropertyUtils {

namespace detail {
template <class T>
struct Wire;
template <>
struct Wire<int> {
    using type = std::int32_t;
};
template <>
struct Wire<bool> {
    using type = bool;
};
template <>
struct Wire<float> {
    using type = float;
};
template <>
struct Wire<std::string> {
    using type = std::string;
};
}  // namespace detail

/// The value under `key` in `table` as T. Absent, null or of another type: false (and `out` = T{}).
template <class T>
bool TryGetProperty(const net::Table& table, std::string_view key, T& out) {
    out = T{};
    if (!GameNetwork::IsConnectedAndReady()) return false;
    const net::Value* v = table.Find(net::TableKey(std::string(key)));
    if (!v || v->IsNull()) return false;
    const auto* typed = v->Get<typename detail::Wire<T>::type>();
    if (!typed) {
        engine::log::Error("property '{}' holds {} where the game expects another type; read as absent",
                           key, net::TypeName(v->Type()));
        return false;
    }
    out = static_cast<T>(*typed);
    return true;
}

template <class T>
T GetPlayerProperty(const net::Player& player, std::string_view key) {
    T v{};
    TryGetProperty(player.customProperties, key, v);
    return v;
}

template <class T>
void SetLocalPlayerProperty(std::string_view key, const T& value) {
    if (!GameNetwork::IsConnectedAndReady()) return;
    net::Table t;
    t.Set(std::string(key), net::Value(typename detail::Wire<T>::type(value)));
    GameNetwork::Client()->SetLocalPlayerProperties(t);
}

template <class T>
void SetRemotePlayerProperty(const net::Player& player, std::string_view key, const T& value) {
    net::Client* c = GameNetwork::Client();
    if (!GameNetwork::IsConnectedAndReady() || !c->IsMasterClient()) return;
    net::Table t;
    t.Set(std::string(key), net::Value(typename detail::Wire<T>::type(value)));
    c->SetPlayerProperties(player.actorNumber, t);
}

template <class T>
bool TryGetRoomProperty(std::string_view key, T& out) {
    const net::Room* room = GameNetwork::CurrentRoom();
    if (!GameNetwork::IsConnectedAndReady() || !room) {
        out = T{};
        return false;
    }
    return TryGetProperty(room->customProperties, key, out);
}

template <class T>
bool TryGetRoomInfoProperty(const net::RoomInfo& info, std::string_view key, T& out) {
    return TryGetProperty(info.customProperties, key, out);
}

template <class T>
void SetRoomProperty(std::string_view key, const T& value) {
    net::Client* c = GameNetwork::Client();
    if (!GameNetwork::IsConnectedAndReady() || !c->InRoom() || !c->IsMasterClient()) return;
    net::Table t;
    t.Set(std::string(key), net::Value(typename detail::Wire<T>::type(value)));
    c->SetRoomProperties(t);
}

/// The integer read from a value's text form (an integer, or a string holding one); 0 otherwise.
int ParseInt(const net::Value* v);

}  // namespace PropertyUtils
