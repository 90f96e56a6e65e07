// Lobby, matchmaking and in-room operations of the client, and the events
// the server sends about rooms.
#include <cmath>

#include "engine/core/log.h"
#include "net/client/client.h"
#include "net/protocol/room_list_delta.h"

namespace net {

namespace {
// Tables are keyed by the number behind the enum; the cast to int32_t gives TableKey its integer
// form.
TableKey K(RoomEntryKey k) { return static_cast<int32_t>(k); }
TableKey K(ActorKey k) { return static_cast<int32_t>(k); }

// Null stands for a missing key as well as for a value that Get does not yield as a T, so callers
// need one test to keep their default.
template <class T>
const T* Field(const Table& t, const TableKey& k) {
    const Value* v = t.Find(k);
    return v ? v->Get<T>() : nullptr;
}
// Gives `d` both when the key is missing and when AsInteger has no result for the value.
int IntField(const Table& t, const TableKey& k, int d = 0) {
    const Value* v = t.Find(k);
    auto i = v ? v->AsInteger() : std::nullopt;
    return i ? int(*i) : d;
}
bool BoolField(const Table& t, const TableKey& k, bool d = false) {
    const bool* b = Field<bool>(t, k);
    return b ? *b : d;
}
}  // namespace

// --- lobby and matchmaking ---------------------------------------------------

bool Client::JoinLobby() {
    if (m_state != ClientState::ConnectedToMaster) {
        engine::log::Warn("net: JoinLobby needs a master connection (state {})", ToString(m_state));
        return false;
    }
    SetState(ClientState::JoiningLobby);
    if (m_offline) {
        Defer([this] {
            SetState(ClientState::InLobby);
            Notify(m_lobby, [](LobbyCallbacks& c) { c.OnJoinedLobby(); });
        });
        return true;
    }
    return SendRequest(OpCode::JoinLobby, {});
}

// Offline the state changes at once and only the callback waits. Online the state is left alone
// here and stays InLobby after the request has gone out.
bool Client::LeaveLobby() {
    if (!InLobby()) return false;
    if (m_offline) {
        SetState(ClientState::ConnectedToMaster);
        Defer([this] { Notify(m_lobby, [](LobbyCallbacks& c) { c.OnLeftLobby(); }); });
        return true;
    }
    return SendRequest(OpCode::LeaveLobby, {});
}

// Like the other create and join calls, this records what is pending, moves to Joining and sends
// one request. The result comes later through OnJoinResponse, or offline through the lambda of
// OfflineEnterRoom.
bool Client::CreateRoom(const std::string& name, const RoomOptions& options, const Table& properties) {
    if (!Ready("CreateRoom")) return false;
    // Must be read before SetState, because InLobby() looks at the state. OnJoinResponse uses it
    // to return to the lobby or the master after a refusal.
    m_lobbyBeforeJoin = InLobby();
    // Decides which failure callback a refusal reaches: Create leads to OnCreateRoomFailed,
    // JoinRandom to OnJoinRandomFailed, and Join to OnJoinRoomFailed.
    m_pending = Pending::Create;
    m_pendingRoom = name;
    SetState(ClientState::Joining);
    if (m_offline) {
        OfflineEnterRoom(name, options, properties, true);
        return true;
    }
    Params p;
    p.Set(Param::RoomName, Value(name));
    p.Set(Param::Options, Value(options.ToTable()));
    if (!properties.Empty()) p.Set(Param::Properties, Value(properties));
    return SendRequest(OpCode::CreateRoom, std::move(p));
}

// Offline there are no rooms to look up, so a join makes a room with default options and reports
// OnCreatedRoom before OnJoinedRoom.
bool Client::JoinRoom(const std::string& name) {
    if (!Ready("JoinRoom")) return false;
    m_lobbyBeforeJoin = InLobby();
    m_pending = Pending::Join;
    m_pendingRoom = name;
    SetState(ClientState::Joining);
    if (m_offline) {
        OfflineEnterRoom(name, RoomOptions{}, {}, true);
        return true;
    }
    Params p;
    p.Set(Param::RoomName, Value(name));
    return SendRequest(OpCode::JoinRoom, std::move(p));
}

// Differs from JoinRoom by the Rejoin flag and the seat token. The token is optional: without one
// in memory or in the store, the request still goes out and the server decides. Offline no seat is
// held, so this is a plain join.
bool Client::RejoinRoom(const std::string& name) {
    if (m_offline) return JoinRoom(name);
    if (!Ready("RejoinRoom")) return false;
    m_lobbyBeforeJoin = InLobby();
    m_pending = Pending::Join;
    m_pendingRoom = name;
    SetState(ClientState::Joining);
    Params p;
    p.Set(Param::RoomName, Value(name));
    // A token in m_seatTokens wins over the stored one; the store is asked only when memory has
    // none for this room.
    p.Set(Param::Rejoin, Value(true));
    // The token of a seat held before this process started comes from the store.
    if (auto it = m_seatTokens.find(name); it != m_seatTokens.end())
        p.Set(Param::SeatToken, Value(it->second));
    else if (auto stored = m_tokenStore.load ? m_tokenStore.load(name) : std::nullopt)
        p.Set(Param::SeatToken, Value(*stored));
    return SendRequest(OpCode::JoinRoom, std::move(p));
}

bool Client::JoinRandomRoom(const Table& expected, int maxPlayers) {
    if (!Ready("JoinRandomRoom")) return false;
    m_lobbyBeforeJoin = InLobby();
    m_pending = Pending::JoinRandom;
    m_pendingRoom.clear();
    SetState(ClientState::Joining);
    // The filter becomes the room's own properties, so the room entered offline matches what the
    // caller asked for.
    if (m_offline) {
        RoomOptions o;
        o.maxPlayers = maxPlayers;
        OfflineEnterRoom("", o, expected, true);
        return true;
    }
    Params p;
    if (!expected.Empty()) p.Set(Param::Expected, Value(expected));
    p.Set(Param::MaxPlayers, Value(int32_t(maxPlayers)));
    return SendRequest(OpCode::JoinRandomRoom, std::move(p));
}

// Name, options and properties travel with the filter in one request, so one answer covers both
// the search and the creation. Since JoinRandom is pending, a refusal is reported by
// OnJoinRandomFailed, even when the creation was what failed.
bool Client::JoinRandomOrCreateRoom(const Table& expected, int maxPlayers, const std::string& name,
                                    const RoomOptions& options, const Table& properties) {
    if (!Ready("JoinRandomOrCreateRoom")) return false;
    m_lobbyBeforeJoin = InLobby();
    m_pending = Pending::JoinRandom;
    m_pendingRoom = name;
    SetState(ClientState::Joining);
    if (m_offline) {
        OfflineEnterRoom(name, options, properties, true);
        return true;
    }
    Params p;
    if (!expected.Empty()) p.Set(Param::Expected, Value(expected));
    p.Set(Param::MaxPlayers, Value(int32_t(maxPlayers)));
    p.Set(Param::CreateIfMissing, Value(true));
    p.Set(Param::RoomName, Value(name));
    p.Set(Param::Options, Value(options.ToTable()));
    if (!properties.Empty()) p.Set(Param::Properties, Value(properties));
    return SendRequest(OpCode::JoinRandomRoom, std::move(p));
}

// Sends the JoinRoom operation with CreateIfMissing set, so a refusal is reported by
// OnJoinRoomFailed. Whether the room was new is worked out in OnJoinResponse from the actor number
// and the player count.
bool Client::JoinOrCreateRoom(const std::string& name, const RoomOptions& options,
                              const Table& properties) {
    if (!Ready("JoinOrCreateRoom")) return false;
    m_lobbyBeforeJoin = InLobby();
    m_pending = Pending::Join;
    m_pendingRoom = name;
    SetState(ClientState::Joining);
    if (m_offline) {
        OfflineEnterRoom(name, options, properties, true);
        return true;
    }
    Params p;
    p.Set(Param::RoomName, Value(name));
    p.Set(Param::CreateIfMissing, Value(true));
    p.Set(Param::Options, Value(options.ToTable()));
    if (!properties.Empty()) p.Set(Param::Properties, Value(properties));
    return SendRequest(OpCode::JoinRoom, std::move(p));
}

bool Client::LeaveRoom(bool becomeInactive) {
    if (!RequireRoom("LeaveRoom")) return false;
    // From here InRoom() is false, so OnFrameEvent ignores late events of this room. m_room itself
    // is kept, as its name is still needed below to drop the token.
    SetState(ClientState::Leaving);
    if (m_offline) {
        // The room is cleared in the deferred step, just before the callbacks. `becomeInactive`
        // has no effect offline, where no seat can be held.
        Defer([this] {
            m_room = Room{};
            m_localActor = 0;
            SetState(ClientState::ConnectedToMaster);
            Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnLeftRoom(); });
            Notify(m_connection, [](ConnectionCallbacks& c) { c.OnConnectedToMaster(); });
        });
        return true;
    }
    if (!becomeInactive) {
        // No seat is kept: its token is worth nothing any more.
        m_seatTokens.erase(m_room.name);
        if (m_tokenStore.forget) m_tokenStore.forget(m_room.name);
    }
    Params p;
    p.Set(Param::BecomeInactive, Value(becomeInactive));
    return SendRequest(OpCode::LeaveRoom, std::move(p));
}

// Fills a player from the server's table. A missing number, nickname, user id or property table
// leaves the field as it was, but a missing Inactive entry resets the flag to false. m_localActor
// must be current before the call, because isLocal is derived from it.
void Client::ApplyPlayerTable(const Table& t, Player& p) {
    p.actorNumber = IntField(t, K(ActorKey::Number), p.actorNumber);
    if (const auto* n = Field<std::string>(t, K(ActorKey::Nickname))) p.nickName = *n;
    if (const auto* u = Field<std::string>(t, K(ActorKey::UserId))) p.userId = *u;
    p.isInactive = BoolField(t, K(ActorKey::Inactive), false);
    // Replaces the whole table; the merging of single changes happens in the PropertiesChanged
    // event.
    if (const auto* props = Field<Table>(t, K(ActorKey::Properties))) p.customProperties = *props;
    p.isLocal = p.actorNumber == m_localActor;
}

// Answers false, which turns the reply into an ordinary refusal, when one hop was already made,
// when the operation was not JoinRoom, or when the address does not split into host and port.
bool Client::FollowToNode(const Response& r) {
    std::string host;
    uint16_t port = 0;
    if (m_followedToNode || r.op != OpCode::JoinRoom || !SplitHostPort(r.params.String(Param::NodeAddress), host, port))
        return false;
    engine::log::Info("net: room '{}' is on the node at {}:{}; going there", m_pendingRoom, host, port);
    // Limits the search to one hop. If the second node also answers RoomElsewhere, the flag is
    // found set and the join fails instead of bouncing between nodes.
    m_followedToNode = true;
    // A copy of the whole request, so its options, rejoin flag and token go along to the other
    // node.
    m_joinOnConnect = m_lastJoinParams;
    m_lobbyBeforeJoin = false;  // the lobby stays behind on the first node
    // The list belongs to the lobby of the first node and would be stale on the next one.
    m_roomList.clear();
    if (m_transport) m_transport->Reset();
    SetState(ClientState::ConnectingToMaster);
    ConnectTo(host, port, false);
    return true;
}

// Takes the answers to create, join and random join alike. A refusal restores the earlier state
// and picks a callback by m_pending; a success rebuilds m_room from the answer, enters InRoom and
// then reports.
void Client::OnJoinResponse(const Response& r) {
    // Leaves before m_pending is cleared, so the second node's answer still finds out which kind
    // of request it belongs to.
    if (r.code == ErrorCode::RoomElsewhere && FollowToNode(r)) return;
    m_followedToNode = false;
    Pending pending = m_pending;
    m_pending = Pending::None;
    if (!r.Ok()) {
        // The state is restored before the failure callbacks run, so that a callback can start the
        // next attempt at once, such as a create after a failed random join.
        SetState(m_lobbyBeforeJoin ? ClientState::InLobby : ClientState::ConnectedToMaster);
        engine::log::Info("net: {} refused ({}): {}", r.op == OpCode::CreateRoom ? "create" : "join",
                          int(r.code), r.message);
        if (pending == Pending::Create)
            Notify(m_matchmaking, [&](MatchmakingCallbacks& c) { c.OnCreateRoomFailed(r.code, r.message); });
        else if (pending == Pending::JoinRandom)
            Notify(m_matchmaking, [&](MatchmakingCallbacks& c) { c.OnJoinRandomFailed(r.code, r.message); });
        else
            Notify(m_matchmaking, [&](MatchmakingCallbacks& c) { c.OnJoinRoomFailed(r.code, r.message); });
        return;
    }
    // Starts from an empty room, so fields the answer omits get their defaults and nothing of an
    // earlier room remains.
    m_room = Room{};
    m_room.name = r.params.String(Param::RoomName);
    // Must be set before the actor list is read, since ApplyPlayerTable compares each number with
    // it to find the local player.
    m_localActor = int(r.params.Integer(Param::ActorNr).value_or(0));
    if (const auto* props = r.params.Get<Table>(Param::Properties)) m_room.customProperties = *props;
    if (const auto* opts = r.params.Get<Table>(Param::Options)) m_room.options = RoomOptions::FromTable(*opts);
    m_room.masterClientId = int(r.params.Integer(Param::MasterClient).value_or(0));
    // -1 means the room has no scene yet; SyncScene ignores negative indices.
    m_room.sceneIndex = int(r.params.Integer(Param::SceneIndex).value_or(-1));
    if (const auto* actors = r.params.Get<std::vector<Value>>(Param::Actors)) {
        for (const auto& a : *actors) {
            const Table* t = a.Get<Table>();
            if (!t) continue;
            Player p;
            ApplyPlayerTable(*t, p);
            // Entries without a positive number are dropped. Number 0 is taken: property changes
            // use it for the room itself.
            if (p.actorNumber > 0) m_room.players[p.actorNumber] = std::move(p);
        }
    }
    if (const auto* views = r.params.Get<std::vector<int32_t>>(Param::Views))
        m_room.objectViews = *views;
    m_lastRoom = m_room.name;
    bool rejoined = r.params.Bool(Param::Rejoin);
    // Kept in memory for a rejoin by this process and passed to the store for a later one. An
    // answer without a token leaves an earlier one in place.
    if (auto token = r.params.Integer(Param::SeatToken)) {
        m_seatTokens[m_room.name] = *token;
        if (m_tokenStore.save) m_tokenStore.save(m_room.name, *token);
    }
    // A join that may create does not say which happened, so it is inferred. Actor 1 alone in the
    // room counts as created; actor 3 alone means others were there before, so it counts as
    // joined. A rejoin as actor 1 into an empty room is excluded by `rejoined`.
    bool created = pending == Pending::Create ||
                   (!rejoined && m_localActor == 1 && m_room.players.size() == 1);
    // Set after the room is filled and before the callbacks, which can then use CurrentRoom() and
    // the in-room operations.
    SetState(ClientState::InRoom);
    engine::log::Info("net: {} room '{}' as actor {}", created ? "created" : "joined", m_room.name,
                      m_localActor);
    if (created) Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnCreatedRoom(); });
    Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnJoinedRoom(); });
    // Runs after the callbacks, so the game has heard of the room before a scene is loaded for it.
    SyncScene();
}

// Merges whole room entries by name into m_roomList. Callbacks get the entries of this message,
// while RoomList() holds the full result. They are called even if no entry was usable, for example
// when a full list is empty.
void Client::OnRoomList(const EventMessage& e) {
    if (!InLobby()) return;
    const auto* list = e.params.Get<std::vector<Value>>(Param::RoomList);
    if (!list) return;
    // Without this flag the message is an update, and rooms it does not name stay listed.
    if (e.params.Bool(Param::FullList)) m_roomList.clear();
    std::vector<RoomInfo> changed;
    for (const auto& v : *list) {
        const Table* t = v.Get<Table>();
        if (!t) continue;
        RoomInfo info;
        if (const auto* n = Field<std::string>(*t, K(RoomEntryKey::Name))) info.name = *n;
        info.removedFromList = BoolField(*t, K(RoomEntryKey::Removed));
        // Missing flags count as open and visible, and missing numbers as 0.
        info.isOpen = BoolField(*t, K(RoomEntryKey::Open), true);
        info.isVisible = BoolField(*t, K(RoomEntryKey::Visible), true);
        info.maxPlayers = IntField(*t, K(RoomEntryKey::MaxPlayers));
        info.playerCount = IntField(*t, K(RoomEntryKey::PlayerCount));
        if (const auto* props = Field<Table>(*t, K(RoomEntryKey::Properties))) info.customProperties = *props;
        // A removed room leaves the map but still goes into `changed`, with removedFromList set,
        // so that callbacks learn which room is gone.
        if (info.removedFromList)
            m_roomList.erase(info.name);
        else
            m_roomList[info.name] = info;
        changed.push_back(std::move(info));
    }
    Notify(m_lobby, [&](LobbyCallbacks& c) { c.OnRoomListUpdate(changed); });
}

// Works in two passes: the first decodes every entry and gives up at the first bad one, the second
// changes m_roomList. With three entries of which the last is bad, the first two are not applied
// either.
void Client::OnRoomListDelta(const EventMessage& e) {
    if (!InLobby()) return;
    const auto* list = e.params.Get<std::vector<Value>>(Param::RoomDeltas);
    if (!list) {
        engine::log::Error("net: room-list delta without its entries; refused");
        return;
    }
    // All or nothing: a list half applied from a bad message would be wrong without a trace.
    std::vector<RoomListDelta> deltas;
    deltas.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        auto d = DecodeRoomListDelta((*list)[i]);
        if (!d) {
            engine::log::Error("net: room-list update refused, entry {}: {}", i, d.error());
            return;
        }
        deltas.push_back(std::move(*d));
    }
    std::vector<RoomInfo> changed;
    changed.reserve(deltas.size());
    for (RoomListDelta& d : deltas) {
        auto it = m_roomList.find(d.name);
        // A delta carries only what changed, so a full entry cannot be built from it. The other
        // deltas of the message still apply.
        if (it == m_roomList.end()) {
            engine::log::Warn("net: room-list delta for '{}', which this list lacks; ignored", d.name);
            continue;
        }
        RoomInfo& info = it->second;
        // Only fields present in the delta are written. One that carries just a player count of 5
        // turns 3 into 5 and leaves flags, limit and properties alone.
        if (d.isOpen) info.isOpen = *d.isOpen;
        if (d.isVisible) info.isVisible = *d.isVisible;
        if (d.maxPlayers) info.maxPlayers = *d.maxPlayers;
        if (d.playerCount) info.playerCount = *d.playerCount;
        for (auto& [k, v] : d.properties) info.customProperties.Set(k, v);
        // Runs after the sets, so a key that is in both lists ends up removed.
        for (const std::string& k : d.removedProperties) info.customProperties.Erase(k);
        // Callbacks get the complete entry as it stands after the change, not just the delta.
        changed.push_back(info);
    }
    if (!changed.empty()) Notify(m_lobby, [&](LobbyCallbacks& c) { c.OnRoomListUpdate(changed); });
}

// Lobby and statistics events are handled first, whatever the room state; the rest is dropped
// unless the client is in a room. Most room events update m_room before they notify, so callbacks
// see the new state.
void Client::OnFrameEvent(const EventMessage& e) {
    switch (e.code) {
        case EventCode::RoomList: return OnRoomList(e);
        case EventCode::RoomListDelta: return OnRoomListDelta(e);
        case EventCode::AppStats:
            // A count that the event leaves out keeps its last value.
            m_playersOnline = int(e.params.Integer(Param::PlayersOnline).value_or(m_playersOnline));
            m_roomCount = int(e.params.Integer(Param::RoomCount).value_or(m_roomCount));
            Notify(m_lobby, [&](LobbyCallbacks& c) { c.OnLobbyStatisticsUpdate(m_playersOnline, m_roomCount); });
            return;
        default: break;
    }
    // Everything below concerns the current room; late events of a room being
    // left are ignored.
    if (!InRoom()) return;
    int sender = int(e.params.Integer(Param::Sender).value_or(0));
    switch (e.code) {
        case EventCode::PlayerJoined: {
            const auto* actors = e.params.Get<std::vector<Value>>(Param::Actors);
            // Only the first entry is read, as the event announces one player.
            if (!actors || actors->empty() || !(*actors)[0].Get<Table>()) return;
            Player p;
            ApplyPlayerTable(*(*actors)[0].Get<Table>(), p);
            if (p.actorNumber <= 0) return;
            // Overwrites an entry with the same number, so a player who returns to a seat replaces
            // the one marked inactive.
            m_room.players[p.actorNumber] = p;
            Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerEnteredRoom(p); });
            return;
        }
        case EventCode::PlayerLeft: {
            int nr = int(e.params.Integer(Param::ActorNr).value_or(0));
            auto it = m_room.players.find(nr);
            if (it == m_room.players.end()) return;
            // Copied before the erase below, which invalidates the iterator; the callback still
            // gets the full player.
            Player p = it->second;
            p.isInactive = e.params.Bool(Param::Inactive);
            // An inactive player stays in the map with the flag set, because the seat is still
            // held. Code that counts m_room.players therefore counts such seats too.
            if (p.isInactive)
                it->second.isInactive = true;
            else
                m_room.players.erase(it);
            Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerLeftRoom(p); });
            return;
        }
        case EventCode::PropertiesChanged: {
            const auto* props = e.params.Get<Table>(Param::Properties);
            if (!props) return;
            int target = int(e.params.Integer(Param::TargetActor).value_or(0));
            // Stored before the callbacks, which read it through PropertiesSender().
            m_propertiesSender = int(e.params.Integer(Param::Sender).value_or(0));
            // Target 0 is the room's own table, the same convention SetRoomProperties uses when it
            // sends. A change for an unknown actor is dropped.
            if (target == 0) {
                m_room.customProperties.Merge(*props);
                Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnRoomPropertiesUpdate(*props); });
            } else if (auto it = m_room.players.find(target); it != m_room.players.end()) {
                it->second.customProperties.Merge(*props);
                // The callback gets a copy, which stays valid if the handler causes the player map
                // to change.
                Player p = it->second;
                Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(p, *props); });
            }
            return;
        }
        case EventCode::RoomOptionsChanged:
            if (const auto* opts = e.params.Get<Table>(Param::Options)) {
                m_room.options = RoomOptions::FromTable(*opts);
                Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnRoomOptionsUpdate(m_room.options); });
            }
            return;
        case EventCode::MasterClientSwitched: {
            int nr = int(e.params.Integer(Param::MasterClient).value_or(0));
            // The id is stored even when no such player is known; only the callback needs the
            // player and is skipped then.
            m_room.masterClientId = nr;
            if (const Player* p = m_room.GetPlayer(nr)) {
                Player copy = *p;
                Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnMasterClientSwitched(copy); });
            }
            return;
        }
        case EventCode::NicknameChanged: {
            int nr = int(e.params.Integer(Param::ActorNr).value_or(0));
            auto it = m_room.players.find(nr);
            if (it == m_room.players.end()) return;
            it->second.nickName = e.params.String(Param::Nickname);
            Player p = it->second;
            Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerNicknameChanged(p); });
            return;
        }
        case EventCode::LoadScene:
            m_room.sceneIndex = int(e.params.Integer(Param::SceneIndex).value_or(-1));
            // SyncScene decides whether to load: the index is remembered in m_room even if
            // automaticallySyncScene is off.
            SyncScene();
            return;
        case EventCode::Rpc: {
            if (!m_rpcHandler) return;
            RpcCall call;
            call.sender = sender;
            call.viewId = int(e.params.Integer(Param::ViewId).value_or(0));
            call.method = e.params.String(Param::Method);
            if (const auto* args = e.params.Get<std::vector<Value>>(Param::Args)) call.args = *args;
            m_rpcHandler->OnRpc(call);
            return;
        }
        case EventCode::Stream: {
            const auto* data = e.params.Get<Bytes>(Param::Data);
            if (!m_rpcHandler || !data) return;
            StreamBatchReader reader(*data, true);
            // Entries are handed over while the batch is being read, so those before a malformed
            // one have already been delivered when Failed() reports it. Only the remainder is
            // lost.
            StreamEntry entry;
            while (reader.Next(entry)) m_rpcHandler->OnStreamEntry(entry);
            if (reader.Failed())
                engine::log::Warn("net: dropped the rest of a stream batch: {}", reader.Error());
            return;
        }
        case EventCode::Instantiate:
        case EventCode::Destroy:
            return OnObjectEvent(e, sender);
        default:
            engine::log::Debug("net: unknown event {}", int(e.code));
            return;
    }
}

// --- in-room operations --------------------------------------------------------

bool Client::SetRoomProperties(const Table& properties, const Table& expected) {
    // Actor 0 addresses the room, both in the request and in the PropertiesChanged event that
    // answers it.
    return SetPlayerProperties(0, properties, expected);
}

// Nothing is changed locally here. Online the new values appear with the PropertiesChanged event,
// offline with the deferred step, so a read right after the call still gives the old ones. An
// empty table is refused.
bool Client::SetPlayerProperties(int actor, const Table& properties, const Table& expected) {
    if (!RequireRoom("SetProperties") || properties.Empty()) return false;
    if (m_offline) {
        OfflineSetProperties(actor, properties, expected);
        return true;
    }
    Params p;
    p.Set(Param::TargetActor, Value(int32_t(actor)));
    p.Set(Param::Properties, Value(properties));
    if (!expected.Empty()) p.Set(Param::Expected, Value(expected));
    return SendRequest(OpCode::SetProperties, std::move(p));
}

bool Client::SetMasterClient(int actor) {
    if (!RequireRoom("SetMasterClient")) return false;
    // The local player is the only offline actor and already master, so naming it succeeds without
    // any change and any other number fails.
    if (m_offline) return actor == m_localActor;
    Params p;
    p.Set(Param::ActorNr, Value(int32_t(actor)));
    return SendRequest(OpCode::SetMasterClient, std::move(p));
}

// Sends a table with just the one changed key; the full options come back with the
// RoomOptionsChanged event.
bool Client::SetRoomOption(RoomOptionKey key, Value v) {
    if (!RequireRoom("SetRoomOptions")) return false;
    Table t;
    t.Set(static_cast<int32_t>(key), std::move(v));
    if (m_offline) {
        // Merged into the full table first, so the options that were not changed survive the round
        // trip through FromTable.
        Table full = m_room.options.ToTable();
        full.Merge(t);
        m_room.options = RoomOptions::FromTable(full);
        // Reads the options when it runs, not when it was queued. Two changes before the next
        // Service() give two callbacks that both show the final options.
        Defer([this] { Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnRoomOptionsUpdate(m_room.options); }); });
        return true;
    }
    Params p;
    p.Set(Param::Options, Value(std::move(t)));
    return SendRequest(OpCode::SetRoomOptions, std::move(p));
}

bool Client::SetRoomOpen(bool open) { return SetRoomOption(RoomOptionKey::Open, Value(open)); }
bool Client::SetRoomVisible(bool visible) { return SetRoomOption(RoomOptionKey::Visible, Value(visible)); }
bool Client::SetRoomMaxPlayers(int maxPlayers) {
    return SetRoomOption(RoomOptionKey::MaxPlayers, Value(int32_t(maxPlayers)));
}
// Makes two separate requests, so callbacks may see the first change without the second. The
// second is not tried when the first returns false.
bool Client::SetRoomTtls(int playerTtlMs, int emptyRoomTtlMs) {
    return SetRoomOption(RoomOptionKey::PlayerTtlMs, Value(int32_t(playerTtlMs))) &&
           SetRoomOption(RoomOptionKey::EmptyRoomTtlMs, Value(int32_t(emptyRoomTtlMs)));
}

// The room's scene index changes only for the master client in a room. The local load happens for
// everyone, in a room or not, without waiting for the server.
void Client::LoadLevel(int sceneIndex) {
    if (InRoom() && IsMasterClient()) {
        m_room.sceneIndex = sceneIndex;
        if (!m_offline) {
            Params p;
            p.Set(Param::SceneIndex, Value(int32_t(sceneIndex)));
            SendRequest(OpCode::LoadScene, std::move(p));
        }
    }
    // Remembered even without a loader; SyncScene compares against it when no function reports the
    // active scene.
    m_loadedScene = sceneIndex;
    if (m_sceneLoad) m_sceneLoad(sceneIndex);
}

// Follows the room's scene if syncing is on, the room has a scene and a loader is set. When scene
// 2 is active and the room asks for 2, nothing is loaded, which keeps a join from restarting the
// scene.
void Client::SyncScene() {
    if (!automaticallySyncScene || m_room.sceneIndex < 0 || !m_sceneLoad) return;
    // Without a function to ask, the last scene loaded through this client stands in for the
    // active one.
    int active = m_sceneActive ? m_sceneActive() : m_loadedScene;
    if (active == m_room.sceneIndex) return;
    m_loadedScene = m_room.sceneIndex;
    m_sceneLoad(m_room.sceneIndex);
}

void Client::RunRpcLocally(int viewId, const std::string& method, const std::vector<Value>& args) {
    if (!m_rpcHandler) return;
    // The local actor is the sender, so the handler sees the same form of call as one that arrives
    // as an event.
    RpcCall call{m_localActor, viewId, method, args};
    m_rpcHandler->OnRpc(call);
}

// All and AllBuffered are both sent and run here. A MasterClient call runs here without being sent
// when this client is the master, and is only sent otherwise. The remaining targets are only sent.
bool Client::Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<Value> args) {
    if (!RequireRoom("Rpc")) return false;
    bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                   (target == RpcTarget::MasterClient && IsMasterClient());
    // Stays true when there is nothing to send, so offline calls and a master's call to itself
    // count as successful.
    bool sent = true;
    if (!m_offline && !(target == RpcTarget::MasterClient && IsMasterClient())) {
        // Sent before the local run so that calls the handler makes follow this one.
        Params p;
        p.Set(Param::ViewId, Value(int32_t(viewId)));
        p.Set(Param::Method, Value(method));
        p.Set(Param::Target, Value(uint8_t(target)));
        if (!args.empty()) p.Set(Param::Args, Value(args));
        sent = SendRequest(OpCode::Rpc, std::move(p));
    }
    // Runs even if sending failed; the return value speaks for the sending alone.
    if (runHere) RunRpcLocally(viewId, method, args);
    return sent;
}

// Offline calls are never buffered, so there is nothing to forget and the answer is true.
bool Client::RemoveBufferedRpcs(int actor, int viewId) {
    if (!RequireRoom("RemoveBufferedRpcs")) return false;
    if (m_offline) return true;
    Params p;
    p.Set(Param::ActorNr, Value(int32_t(actor == 0 ? m_localActor : actor)));
    // View 0 stands for no view given and is left out, so the request then names only the actor.
    if (viewId != 0) p.Set(Param::ViewId, Value(int32_t(viewId)));
    return SendRequest(OpCode::RemoveBufferedRpcs, std::move(p));
}

// Wraps one state into a batch of one entry and shares SendStreamBatch with the multi-view case.
// Data above kMaxStreamEntryBytes is refused whole, not cut.
bool Client::SendStream(int viewId, const Bytes& data) {
    if (data.size() > kMaxStreamEntryBytes) return false;
    Bytes batch;
    StreamEntry e;
    e.viewId = viewId;
    // The server time in steps of kStreamStampMs, cut to 16 bits, so it wraps: step 65535 is
    // followed by 0, and step 65537 gives 1. Compare stamps with the wrap in mind.
    e.stamp = uint16_t(ServerTimeMs() / kStreamStampMs);
    e.data = data;
    AppendStreamEntry(batch, e);
    return SendStreamBatch(batch);
}

bool Client::SendStreamBatch(const Bytes& entries) {
    // False offline as well, since there are no other members to send to.
    if (!InRoom() || m_offline || entries.empty()) return false;
    Params p;
    p.Set(Param::Data, Value(entries));
    // Goes unreliably on the stream channel: a lost batch is not sent again, and the next state
    // takes its place.
    return SendRequest(OpCode::Stream, std::move(p), kChannelStream, false);
}

bool Client::Instantiate(const InstantiateCall& call) {
    if (!RequireRoom("Instantiate")) return false;
    if (m_offline) return true;
    Params p;
    p.Set(Param::Template, Value(call.templateName));
    p.Set(Param::ViewId, Value(int32_t(call.viewId)));
    // Position first, then rotation, in one flat list. OnObjectEvent reads it back by index and
    // accepts exactly seven numbers, so both sides must change together.
    std::vector<Value> pose;
    for (float f : call.position) pose.emplace_back(f);
    for (float f : call.rotation) pose.emplace_back(f);
    p.Set(Param::Pose, Value(std::move(pose)));
    if (call.roomObject) p.Set(Param::RoomObject, Value(true));
    if (!call.data.empty()) p.Set(Param::InstantiationData, Value(call.data));
    return SendRequest(OpCode::Instantiate, std::move(p));
}

// The three destroy calls share one operation and differ in the parameter they set: ViewId for one
// object, ActorNr for a player's objects, DestroyAll for everything. OnObjectEvent reads the same
// three.
bool Client::DestroyObject(int viewId) {
    if (!RequireRoom("DestroyObject")) return false;
    if (m_offline) return true;
    Params p;
    p.Set(Param::ViewId, Value(int32_t(viewId)));
    return SendRequest(OpCode::Destroy, std::move(p));
}

bool Client::DestroyPlayerObjects(int actor) {
    if (!RequireRoom("DestroyPlayerObjects")) return false;
    if (m_offline) return true;
    Params p;
    p.Set(Param::ActorNr, Value(int32_t(actor)));
    return SendRequest(OpCode::Destroy, std::move(p));
}

bool Client::DestroyAllObjects() {
    if (!RequireRoom("DestroyAllObjects")) return false;
    // Checked before the offline shortcut, though offline the local player is the master and
    // passes.
    if (!IsMasterClient()) {
        engine::log::Warn("net: only the master client destroys every object");
        return false;
    }
    if (m_offline) return true;
    Params p;
    p.Set(Param::DestroyAll, Value(true));
    return SendRequest(OpCode::Destroy, std::move(p));
}

// Turns both object events into calls for the RPC handler. Destroy fields missing from the event
// become 0 or false, so the handler can tell which of the three forms was meant.
void Client::OnObjectEvent(const EventMessage& e, int sender) {
    if (!m_rpcHandler) return;
    if (e.code == EventCode::Destroy) {
        DestroyCall d;
        d.sender = sender;
        d.viewId = int(e.params.Integer(Param::ViewId).value_or(0));
        d.actor = int(e.params.Integer(Param::ActorNr).value_or(0));
        d.all = e.params.Bool(Param::DestroyAll);
        m_rpcHandler->OnDestroyObjects(d);
        return;
    }
    InstantiateCall call;
    call.sender = sender;
    call.viewId = int(e.params.Integer(Param::ViewId).value_or(0));
    call.templateName = e.params.String(Param::Template);
    call.roomObject = e.params.Bool(Param::RoomObject);
    // With any other length the pose is ignored and the call keeps the values it was constructed
    // with.
    if (const auto* pose = e.params.Get<std::vector<Value>>(Param::Pose);
        pose && pose->size() == 7) {
        for (size_t i = 0; i < 7; ++i) {
            const float* f = (*pose)[i].Get<float>();
            // A component that is not a float, or is NaN or infinite, becomes 0 so that it cannot
            // spread into transforms; the other components are kept.
            float v = f && std::isfinite(*f) ? *f : 0.0f;
            // Indices 0 to 2 are the position; 3 to 6 become rotation 0 to 3.
            if (i < 3)
                call.position[i] = v;
            else
                call.rotation[i - 3] = v;
        }
    }
    if (const auto* data = e.params.Get<std::vector<Value>>(Param::InstantiationData))
        call.data = *data;
    // A missing view id reads as 0 and is refused here together with negative ones, so the handler
    // only sees positive ids and a named template.
    if (call.viewId <= 0 || call.templateName.empty()) {
        engine::log::Warn("net: dropped an instantiation without view or template");
        return;
    }
    m_rpcHandler->OnInstantiate(call);
}

}  // namespace net
