// In-room operations: leaving, properties with their access rules, room
// options, the master client, scene loading, RPC relay with buffering, streams.
#include <enet/enet.h>

#include <algorithm>

#include "net/protocol/stream_batch.h"
#include "net/server/room_server.h"

namespace net {

namespace {
EventMessage Ev(EventCode c) {
    EventMessage e;
    e.code = c;
    return e;
}
}  // namespace

void RoomServer::OnLeaveRoom(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    LeaveRoom(p, req.params.Bool(Param::BecomeInactive), m_now);
    Reply(p, req.op, ErrorCode::Ok, "");
}

// Takes the peer out of its room, either holding the seat as inactive or removing the actor for
// good. p.room must not be null; OnLeaveRoom and ForgetPeer both test it first. The peer is
// detached before the room is touched, so for the rest of the work it counts as outside.
void RoomServer::LeaveRoom(PeerState& p, bool becomeInactive, int64_t nowMs) {
    GameRoom& room = *p.room;
    int nr = p.actor;
    p.room = nullptr;
    p.actor = 0;
    Actor* a = room.Find(nr);
    if (!a) return;
    // A time-to-live of 0 means seats are not held, so even a request to become inactive removes
    // the actor. A negative value holds the seat, and RunRoomTimers does not end it, because it
    // expires seats only for values above 0.
    if (becomeInactive && room.options.playerTtlMs != 0) {
        a->peer = nullptr;
        a->inactiveSinceMs = nowMs;
        auto ev = Ev(EventCode::PlayerLeft);
        ev.params.Set(Param::ActorNr, Value(int32_t(nr)));
        ev.params.Set(Param::Inactive, Value(true));
        Broadcast(room, Encode(ev), 0);
    } else {
        RemoveActor(room, nr);
    }
    // RemoveActor has already replaced a leaving master, so this matters for the inactive branch,
    // where the master still has a seat but no connection.
    if (room.master == nr) EnsureMaster(room);
    room.listDirty = true;
    if (room.ActiveCount() == 0) room.emptySinceMs = nowMs;
    WatchTimers(room);
    Log(false, "left", fmt::format("room '{}' actor {}{}", room.name, nr,
                                   becomeInactive ? " (inactive)" : ""),
        &p);
}

// Gives up a seat for good, on a plain leave or when RunRoomTimers finds it expired. The actor is
// erased first, so the events below do not go to it, and a pointer to that Actor is dead from then
// on. With cleanupOnLeave the Destroy event is sent before PlayerLeft.
void RoomServer::RemoveActor(GameRoom& room, int nr) {
    room.actors.erase(nr);
    if (room.options.cleanupOnLeave) {
        // The leaver's objects go with everything buffered on them, and so do its
        // calls on its own view range. Calls it made on other objects (a master's
        // "StartGame" on a scene view) stay with those objects.
        DestroyObjectsOf(room, nr, 0);
        // When actor 2 leaves, its call on view 2005 goes (2005 / 1000 = 2), while its calls on
        // views 7 and 3001 stay. Instantiations are skipped, as DestroyObjectsOf has just dealt
        // with the objects. Erasing entries directly leaves the byte totals stale, hence the
        // recount when anything went.
        if (std::erase_if(room.buffer, [&](const BufferedCall& c) {
                return !c.instantiation && c.sender == nr && c.viewId / 1000 == nr;
            }) > 0)
            room.RecountBuffer();
    }
    auto ev = Ev(EventCode::PlayerLeft);
    ev.params.Set(Param::ActorNr, Value(int32_t(nr)));
    ev.params.Set(Param::Inactive, Value(false));
    Broadcast(room, Encode(ev), 0);
    if (room.master == nr) EnsureMaster(room);
    room.listDirty = true;
}

// Keeps the rule that the master is a connected member, or 0 when there is none. It does nothing
// while the current master is active. The lowest active number takes over: if 1 goes and 3 and 5
// are connected, 3 is next. This event carries no Sender, unlike the one from OnSetMasterClient,
// where a member made the choice.
void RoomServer::EnsureMaster(GameRoom& room) {
    const Actor* m = room.Find(room.master);
    if (m && m->Active()) return;
    int next = room.LowestActive();
    if (next == room.master) return;
    room.master = next;
    if (next == 0) return;
    auto ev = Ev(EventCode::MasterClientSwitched);
    ev.params.Set(Param::MasterClient, Value(int32_t(next)));
    Broadcast(room, Encode(ev), 0);
}

// Empties and flags a room without freeing it; RunRoomTimers and PublishMetrics check the flag to
// pass over it. No event is sent, since RunRoomTimers calls this once nobody is connected.
void RoomServer::RemoveRoom(GameRoom& room) {
    room.removed = true;
    room.listDirty = true;
    room.actors.clear();
    room.buffer.clear();
    room.RecountBuffer();
    room.objects.clear();
    room.pendingStreams.clear();
    // Both sets hold raw pointers, so the room must be out of them before its memory goes.
    m_streamRooms.erase(&room);
    m_timedRooms.erase(&room);
    Log(false, "room closed", fmt::format("'{}'", room.name), nullptr);
}

// Expires held seats first and then, if nobody is connected, the room itself. A room stays on the
// watch list while a seat is still held or while it is empty but not yet due.
void RoomServer::RunRoomTimers(int64_t nowMs) {
    // Only rooms that may have something to expire: a full server of rooms in
    // play walks none of them.
    std::vector<GameRoom*> rooms(m_timedRooms.begin(), m_timedRooms.end());
    // The walk uses a copied list because RemoveRoom and the erases below change m_timedRooms.
    for (GameRoom* roomPtr : rooms) {
        GameRoom& room = *roomPtr;
        if (room.removed) {
            m_timedRooms.erase(roomPtr);
            continue;
        }
        const int ttl = room.options.playerTtlMs;
        bool heldSeats = false;
        if (ttl > 0) {
            // Collected first, because RemoveActor erases from room.actors and would invalidate
            // the iterator of this loop.
            std::vector<int> expired;
            for (const auto& [nr, a] : room.actors) {
                if (a.Active()) continue;
                // With a time-to-live of 5000, a seat inactive since 12000 is held at 16999 and
                // expires at 17000.
                if (nowMs - a.inactiveSinceMs >= ttl) expired.push_back(nr);
                else heldSeats = true;
            }
            for (int nr : expired) RemoveActor(room, nr);
        }
        if (room.ActiveCount() > 0) {
            if (!heldSeats) m_timedRooms.erase(roomPtr);
            continue;
        }
        if (room.emptySinceMs < 0) room.emptySinceMs = nowMs;
        // Held seats do not keep a room open: with nobody connected it closes when this time is
        // up, even if a player's time-to-live has longer to run.
        if (nowMs - room.emptySinceMs >= room.options.emptyRoomTtlMs) RemoveRoom(room);
    }
}

namespace {
bool IsSharedCounter(const std::vector<std::string>& keys, const TableKey& k) {
    const auto* key = std::get_if<std::string>(&k);
    return key && std::find(keys.begin(), keys.end(), *key) != keys.end();
}
std::string KeyName(const TableKey& k) {
    if (const auto* s = std::get_if<std::string>(&k)) return *s;
    return std::to_string(std::get<int32_t>(k));
}
}  // namespace

// Checks a property write against the access rules, merges it into a copy and stores the copy only
// when every test has passed, so a refused write changes nothing. A target of 0 or none means the
// room's own table, another number that actor's table. Success has no reply of its own: the writer
// learns of it from the event, which it receives like everyone else.
void RoomServer::OnSetProperties(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    const Table* props = req.params.Get<Table>(Param::Properties);
    if (!props) return Reply(p, req.op, ErrorCode::InvalidRequest, "no properties given");
    const Table* expected = req.params.Get<Table>(Param::Expected);
    int target = int(req.params.Integer(Param::TargetActor).value_or(0));
    bool isMaster = room.master == p.actor;
    Table* current = nullptr;
    if (target == 0) {
        // A shared counter keeps the type the room holds, whoever writes it.
        for (const auto& [k, v] : *props) {
            // This check runs before the master test and so binds the master as well. A key the
            // room does not hold yet may take any type, and a null value passes.
            if (!IsSharedCounter(m_config.sharedCounterKeys, k)) continue;
            const Value* held = room.properties.Find(k);
            if (held && !v.IsNull() && v.Type() != held->Type())
                return Reply(p, req.op, ErrorCode::InvalidRequest,
                             fmt::format("'{}' holds a {}; a {} is refused", KeyName(k),
                                         TypeName(held->Type()), TypeName(v.Type())));
        }
        if (!isMaster) {
            // Any member may raise a shared counter, by a small step and only with
            // a write that names the value it saw, so two members cannot race it
            // backwards and nobody can jump it to the end.
            if (!expected || props->Empty())
                return Reply(p, req.op, ErrorCode::NotAllowed,
                             "Only the master client may change room properties");
            for (const auto& [k, v] : *props) {
                if (!IsSharedCounter(m_config.sharedCounterKeys, k))
                    return Reply(p, req.op, ErrorCode::NotAllowed,
                                 "Only the master client may change room properties");
                // This is only the value the client claims to have seen. The step measured from it
                // is real because Matches compares the claim with the stored table before anything
                // is saved.
                const Value* seen = expected->Find(k);
                auto next = v.AsInteger();
                std::optional<int64_t> before = seen ? seen->AsInteger() : std::nullopt;
                if (!next || !before)
                    return Reply(p, req.op, ErrorCode::NotAllowed,
                                 fmt::format("'{}' is raised from the integer the room holds to a "
                                             "greater one", KeyName(k)));
                if (*next <= *before)
                    return Reply(p, req.op, ErrorCode::NotAllowed,
                                 fmt::format("'{}' only rises: {} is not above {}", KeyName(k), *next,
                                             *before));
                // With a largest step of 1, a write of 4 -> 5 passes and 4 -> 6 is refused; 4 -> 4
                // has already failed the test above.
                if (*next - *before > m_config.sharedCounterMaxStep)
                    return Reply(p, req.op, ErrorCode::NotAllowed,
                                 fmt::format("'{}' may rise by at most {} in one write (asked {} -> {})",
                                             KeyName(k), m_config.sharedCounterMaxStep, *before, *next));
            }
        }
        current = &room.properties;
    } else {
        Actor* a = room.Find(target);
        if (!a) return Reply(p, req.op, ErrorCode::InvalidRequest, fmt::format("no actor {}", target));
        if (target != p.actor && !isMaster)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the master client may change another player's properties");
        current = &a->properties;
    }
    // Of two members that both read 4 and write 5, the first is stored and the second fails here,
    // because the table now holds 5.
    if (expected && !GameRoom::Matches(*current, *expected))
        return Reply(p, req.op, ErrorCode::ExpectedValuesMismatch,
                     "Properties changed since they were read");
    // The limits are tested on the merged result, since a small write can still push a nearly full
    // table over.
    Table merged = *current;
    merged.Merge(*props);
    if (merged.Size() > m_config.limits.maxTableEntries)
        return Reply(p, req.op, ErrorCode::InvalidRequest,
                     fmt::format("more than {} properties", m_config.limits.maxTableEntries));
    // Whatever is stored goes to every later joiner: it must fit what they decode.
    if (std::string why; !StorableProperties(room, merged, current, why))
        return Reply(p, req.op, ErrorCode::TooLarge, "Properties refused: " + why);
    *current = std::move(merged);
    if (target == 0) {
        for (const auto& [k, v] : *props) {
            const auto* key = std::get_if<std::string>(&k);
            if (key && std::find(room.options.lobbyKeys.begin(), room.options.lobbyKeys.end(),
                                 *key) != room.options.lobbyKeys.end())
                room.listDirty = true;
        }
    }
    // The event carries the changes, not the merged table, so members have to apply these events
    // in order.
    auto ev = Ev(EventCode::PropertiesChanged);
    ev.params.Set(Param::TargetActor, Value(int32_t(target)));
    ev.params.Set(Param::Properties, Value(*props));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), 0);
}

// Unlike the properties event, the one sent here carries the complete resulting options, so
// members can replace what they hold instead of merging.
void RoomServer::OnSetRoomOptions(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    if (room.master != p.actor)
        return Reply(p, req.op, ErrorCode::NotAllowed, "Only the master client may change room options");
    const Table* opts = req.params.Get<Table>(Param::Options);
    if (!opts) return Reply(p, req.op, ErrorCode::InvalidRequest, "no options given");
    std::string why;
    if (!room.options.Apply(*opts, m_config.limits.maxPlayersPerRoom, m_config.limits.maxEmptyRoomTtlMs,
                            why))
        return Reply(p, req.op, ErrorCode::InvalidRequest, why);
    room.listDirty = true;
    WatchTimers(room);  // a new player time-to-live may expire held seats
    auto ev = Ev(EventCode::RoomOptionsChanged);
    ev.params.Set(Param::Options, Value(room.options.ToTable()));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), 0);
}

// The voluntary hand-over, where EnsureMaster covers the forced one. The new master must be
// connected, which keeps the rule that EnsureMaster maintains.
void RoomServer::OnSetMasterClient(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    if (room.master != p.actor)
        return Reply(p, req.op, ErrorCode::NotAllowed, "Only the master client may hand the role on");
    int target = int(req.params.Integer(Param::ActorNr).value_or(0));
    Actor* a = room.Find(target);
    if (!a || !a->Active())
        return Reply(p, req.op, ErrorCode::InvalidRequest, fmt::format("actor {} is not active", target));
    if (target == room.master) return;
    room.master = target;
    auto ev = Ev(EventCode::MasterClientSwitched);
    ev.params.Set(Param::MasterClient, Value(int32_t(target)));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), 0);
}

// Works outside a room too: the name is kept on the peer, and the actor's copy and the event
// follow only when there is a room. The limit counts bytes, and an empty name is accepted.
void RoomServer::OnSetNickname(PeerState& p, const Request& req) {
    const std::string* nick = req.params.Get<std::string>(Param::Nickname);
    if (!nick || nick->size() > m_config.limits.maxNameLength)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "bad nickname");
    p.nickname = *nick;
    if (!p.room) return;
    if (Actor* a = p.room->Find(p.actor)) a->nickname = *nick;
    auto ev = Ev(EventCode::NicknameChanged);
    ev.params.Set(Param::ActorNr, Value(int32_t(p.actor)));
    ev.params.Set(Param::Nickname, Value(*nick));
    Broadcast(*p.room, Encode(ev), 0);
}

void RoomServer::OnLoadScene(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    if (room.master != p.actor)
        return Reply(p, req.op, ErrorCode::NotAllowed, "Only the master client loads scenes");
    auto index = req.params.Integer(Param::SceneIndex);
    if (!index || *index < 0 || *index > 1000)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "bad scene index");
    room.sceneIndex = int(*index);
    auto ev = Ev(EventCode::LoadScene);
    ev.params.Set(Param::SceneIndex, Value(int32_t(room.sceneIndex)));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), p.actor);
}

// Turns a client's request into an event by rewriting only its head and tail. A request with 4
// parameters becomes an event announcing 5, the last being Sender. Callers must already have
// refused a request that carries Sender itself, as OnRpc and OnInstantiate do, or members would
// receive two.
Bytes RoomServer::RelayFrame(EventCode code, std::span<const uint8_t> raw, int sender) {
    // raw is a validated request: kind, op, param count, params. The event keeps
    // the parameter bytes as they are and appends the sender, so relaying never
    // re-encodes the payload.
    Reader r(raw.subspan(2));
    uint32_t count = 0;
    r.VarU32(count);
    Bytes out;
    out.reserve(raw.size() + 8);
    Writer w(out);
    w.U8(static_cast<uint8_t>(FrameKind::Event));
    w.U8(static_cast<uint8_t>(code));
    w.VarU32(count + 1);
    w.Raw(r.Rest());
    w.U8(static_cast<uint8_t>(Param::Sender));
    w.Val(Value(int32_t(sender)));
    return out;
}

// Validates a call and relays its bytes to the master or to the other connected members, holding a
// copy for later joiners when the target asks for it. The sender is not sent its own call, even
// for AllBuffered.
void RoomServer::OnRpc(PeerState& p, const Request& req, std::span<const uint8_t> raw) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    const std::string* method = req.params.Get<std::string>(Param::Method);
    auto view = req.params.Integer(Param::ViewId);
    auto target = req.params.Integer(Param::Target);
    const Value* args = req.params.Find(Param::Args);
    // The cap on entries fits the four a call can use (method, view, target, arguments) and bounds
    // what RelayFrame passes on unchanged. The range test on the target must come before the cast
    // to RpcTarget below.
    if (!method || method->empty() || method->size() > m_config.limits.maxNameLength || !view ||
        !target || *target < 0 || *target > int(RpcTarget::OthersBuffered) ||
        (args && args->Type() != ValueType::ObjectArray) || req.params.Has(Param::Sender) ||
        req.params.Entries().size() > 4)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "bad RPC");
    Bytes frame = RelayFrame(EventCode::Rpc, raw, p.actor);
    auto t = static_cast<RpcTarget>(*target);
    if (t == RpcTarget::MasterClient) {
        // The master's own call runs locally on its client.
        Actor* m = room.Find(room.master);
        // If the master is missing or inactive, the call is dropped without an answer.
        if (m && m->Active() && room.master != p.actor) Send(*m->peer, frame, 0, true, "RPC to master");
        return;
    }
    if (t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered) {
        std::string full = BufferRefusal(room, p.actor, frame.size());
        if (full.empty()) {
            auto packet = HeldPacket(frame);
            Buffer(room, BufferedCall{p.actor, int(*view), packet, frame.size()});
            for (auto& [nr, a] : room.actors)
                if (nr != p.actor && a.peer) SendPacket(*a.peer, packet.get(), kChannelReliable, "RPC");
            return;
        }
        // The members hear it; later joiners will not, and the sender is told.
        Log(true, "buffer full", fmt::format("room '{}': call '{}' relayed unbuffered: {}", room.name,
                                             *method, full),
            &p);
        // Control goes on from here to the plain broadcast, so the members still get the call.
        Reply(p, req.op, ErrorCode::BufferFull,
              fmt::format("'{}' reached the room but is not kept for later joiners: {}", *method, full));
    }
    Broadcast(room, frame, p.actor);
}

// Returns the reason why a further call of this size cannot be kept, or an empty string if it can.
// It changes nothing: callers ask here first and then let Buffer do the accounting.
std::string RoomServer::BufferRefusal(const GameRoom& room, int sender, size_t bytes) const {
    const auto& lim = m_config.limits;
    // The count uses >= because one more entry is about to be added. The byte tests include the
    // new size, so a total exactly at the limit is allowed: with a limit of 1000 and 900 held, 100
    // more bytes pass and 101 do not.
    if (room.buffer.size() >= lim.maxBufferedPerRoom)
        return fmt::format("the room keeps at most {} calls", lim.maxBufferedPerRoom);
    if (room.bufferedBytes + bytes > lim.maxBufferedBytesPerRoom)
        return fmt::format("the room keeps at most {} bytes of calls", lim.maxBufferedBytesPerRoom);
    auto it = room.bufferedBySender.find(sender);
    uint64_t mine = it == room.bufferedBySender.end() ? 0 : it->second;
    if (mine + bytes > lim.maxBufferedBytesPerActor)
        return fmt::format("one player keeps at most {} bytes of calls", lim.maxBufferedBytesPerActor);
    return {};
}

// Raises the totals together with the push, because BufferRefusal relies on them instead of adding
// up the buffer. They are read from call before it is moved away.
void RoomServer::Buffer(GameRoom& room, BufferedCall call) {
    room.bufferedBytes += call.bytes;
    room.bufferedBySender[call.sender] += call.bytes;
    room.buffer.push_back(std::move(call));
}

void RoomServer::OnRemoveBuffered(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    bool isMaster = room.master == p.actor;
    int view = int(req.params.Integer(Param::ViewId).value_or(0));
    int actor = int(req.params.Integer(Param::ActorNr).value_or(p.actor));
    // When a view is named, its owner decides and the actor number is not checked. View 2003
    // belongs to actor 2 (2003 / 1000 = 2); view 7 gives owner 0, which is no actor, so only the
    // master passes.
    if (view != 0) {
        // View ids are owner * 1000 + n; room-owned views (owner 0) belong to the master.
        int owner = view / 1000;
        if (!isMaster && owner != p.actor)
            return Reply(p, req.op, ErrorCode::NotAllowed, "not the owner of that view");
    } else if (actor != p.actor && !isMaster) {
        return Reply(p, req.op, ErrorCode::NotAllowed, "Only the master client may remove others' calls");
    }
    room.RemoveBuffered(actor, view);
}

// Registers an object, buffers its creation for later joiners and relays it to the other connected
// members. The checks come before the first change, so a refusal leaves no trace in the room. On
// success the creator gets neither a reply nor the event.
void RoomServer::OnInstantiate(PeerState& p, const Request& req, std::span<const uint8_t> raw) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    const std::string* name = req.params.Get<std::string>(Param::Template);
    auto view = req.params.Integer(Param::ViewId);
    bool roomObject = req.params.Bool(Param::RoomObject);
    const Value* pose = req.params.Find(Param::Pose);
    const Value* data = req.params.Find(Param::InstantiationData);
    auto refuse = [&](ErrorCode code, std::string why) {
        Params out;
        if (view) out.Set(Param::ViewId, Value(int32_t(*view)));
        Reply(p, req.op, code, std::move(why), std::move(out));
    };
    // True at first only when there is no pose. A pose that is not an array leaves it false, and
    // an array must hold exactly 7 floats.
    bool poseOk = !pose;
    if (const auto* arr = pose ? pose->Get<std::vector<Value>>() : nullptr)
        poseOk = arr->size() == 7 && std::all_of(arr->begin(), arr->end(), [](const Value& v) {
                     return v.Get<float>() != nullptr;
                 });
    if (!name || name->empty() || name->size() > m_config.limits.maxNameLength || !view ||
        !poseOk || (data && data->Type() != ValueType::ObjectArray) ||
        req.params.Has(Param::Sender) || req.params.Entries().size() > 5)
        return refuse(ErrorCode::InvalidRequest, "bad instantiation");
    int owner = roomObject ? 0 : p.actor;
    if (roomObject && room.master != p.actor)
        return refuse(ErrorCode::NotAllowed, "Only the master client creates room objects");
    // Each owner has 999 ids: actor 3 may use 3001 to 3999, and room objects, with owner 0, use 1
    // to 999. The id 3000 fails the remainder test.
    if (*view <= 0 || *view / 1000 != owner || *view % 1000 == 0)
        return refuse(ErrorCode::InvalidRequest,
                      fmt::format("view id {} is outside the range of owner {}", *view, owner));
    if (room.objects.count(int(*view)))
        return refuse(ErrorCode::InvalidRequest, fmt::format("view id {} is in use", *view));
    if (room.objects.size() >= m_config.limits.maxObjectsPerRoom)
        return refuse(ErrorCode::TooLarge, fmt::format("the room holds its largest number of objects ({})",
                                                       m_config.limits.maxObjectsPerRoom));
    Bytes frame = RelayFrame(EventCode::Instantiate, raw, p.actor);
    // An RPC that cannot be buffered is still relayed, but an object is refused outright, because
    // later joiners would not learn that it exists.
    if (std::string full = BufferRefusal(room, p.actor, frame.size()); !full.empty())
        return refuse(ErrorCode::BufferFull, "the object cannot be kept for later joiners: " + full);
    room.objects[int(*view)] = NetObject{owner, p.actor};
    auto packet = HeldPacket(frame);
    // The final true marks an instantiation, which exempts the entry from the sweep of calls in
    // RemoveActor. The bytes count against the creating actor, for room objects too.
    Buffer(room, BufferedCall{p.actor, int(*view), packet, frame.size(), true});
    for (auto& [nr, a] : room.actors)
        if (nr != p.actor && a.peer) SendPacket(*a.peer, packet.get(), kChannelReliable, "instantiation");
}

// Removes an actor's objects and tells the members with a single event that names the actor
// instead of each view. With no objects, no event goes out. except is 0 when the owner has left,
// and the requester when the call comes from OnDestroy.
void RoomServer::DestroyObjectsOf(GameRoom& room, int actor, int except) {
    auto views = room.ObjectsOf(actor);
    if (views.empty()) return;
    for (int v : views) room.RemoveObject(v);
    auto ev = Ev(EventCode::Destroy);
    ev.params.Set(Param::ActorNr, Value(int32_t(actor)));
    Broadcast(room, Encode(ev), except);
}

// Accepts three forms, tried in this order: every object, one view, or the objects of one actor.
// The first one present decides and the others are ignored. The requester is left out of the event
// for the first two forms, and in the third through except.
void RoomServer::OnDestroy(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    bool isMaster = room.master == p.actor;
    auto view = req.params.Integer(Param::ViewId);
    auto actor = req.params.Integer(Param::ActorNr);
    if (req.params.Bool(Param::DestroyAll)) {
        if (!isMaster)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the master client destroys every object");
        std::vector<int> all;
        for (const auto& [v, o] : room.objects) all.push_back(v);
        for (int v : all) room.RemoveObject(v);
        auto ev = Ev(EventCode::Destroy);
        ev.params.Set(Param::DestroyAll, Value(true));
        ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
        Broadcast(room, Encode(ev), p.actor);
        return;
    }
    if (view) {
        auto it = room.objects.find(int(*view));
        // Already gone is normal when two members destroy the same object.
        if (it == room.objects.end()) return;
        // A room object has owner 0, which matches no actor, so only the master gets past this
        // test.
        if (it->second.owner != p.actor && !isMaster)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the owner or the master client destroys an object");
        room.RemoveObject(int(*view));
        auto ev = Ev(EventCode::Destroy);
        ev.params.Set(Param::ViewId, Value(int32_t(*view)));
        ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
        Broadcast(room, Encode(ev), p.actor);
        return;
    }
    if (actor) {
        if (*actor != p.actor && !isMaster)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the master client destroys another player's objects");
        DestroyObjectsOf(room, int(*actor), p.actor);
        return;
    }
    Reply(p, req.op, ErrorCode::InvalidRequest, "nothing to destroy");
}

// Queues view states until FlushStreams sends them on as a batch. Entries are judged one by one:
// those for views the sender does not control are skipped, and the rest are still queued.
void RoomServer::OnStream(PeerState& p, const Request& req) {
    if (!p.room) return;  // a late stream after leaving is normal; drop it silently
    const Bytes* data = req.params.Get<Bytes>(Param::Data);
    if (!data || req.params.Has(Param::Sender) || req.params.Entries().size() > 1)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "bad stream message");
    GameRoom& room = *p.room;
    StreamBatchReader reader(*data, false);
    StreamEntry e;
    size_t added = 0;
    int refused = 0;
    while (reader.Next(e)) {
        // Only the view's controller may drive it; a stale sender right after a
        // master hand-over is the usual case, so this is not an offence.
        if (room.ControllerOf(e.viewId) != p.actor) {
            ++refused;
            continue;
        }
        room.pendingStreams.push_back(
            PendingStream{p.actor, e.viewId, e.stamp, Bytes(e.data.begin(), e.data.end())});
        ++added;
    }
    if (reader.Failed()) {
        ++m_stats.malformed;
        // HandleMessage raises the same counter, so bad streams and bad frames add up. With a
        // limit of 3, the third one drops the peer. Drop destroys p, so nothing may use it
        // afterwards.
        if (++p.malformed >= m_config.limits.malformedBeforeDrop)
            return Drop(p, DisconnectReason::Malformed, "malformed stream: " + reader.Error());
        Log(true, "malformed", "stream: " + reader.Error(), &p);
    }
    if (refused > 0)
        Log(false, "stream",
            fmt::format("{} states for views the sender does not control dropped", refused), &p);
    if (added == 0) return;
    // Set only while it is negative, so it keeps the time of the first waiting state until
    // FlushStreams() resets it to -1.
    if (m_streamsSinceUs < 0) m_streamsSinceUs = NowUs();
    m_streamRooms.insert(&room);
    size_t bytes = 0;
    // Each entry counts 6 bytes on top of its data, so ten states of 20 bytes come to 260. When
    // the sum reaches the limit, the room is flushed at once.
    for (const auto& ps : room.pendingStreams) bytes += ps.data.size() + 6;
    if (bytes >= m_config.maxStreamBatchBytes) FlushStreams(room);
}

void RoomServer::FlushStreams(GameRoom& room) {
    if (!room.pendingStreams.empty()) {
        // Entries are relative to the newest stamp; they lie within a few ticks of it.
        const uint16_t base = room.pendingStreams.back().stamp;
        // Builds the batch without the states of one actor; 0 matches no sender and so keeps them
        // all.
        auto frameWithout = [&](int skip) {
            Bytes payload;
            BeginEventBatch(payload, base);
            for (const auto& ps : room.pendingStreams)
                if (ps.sender != skip)
                    AppendEventEntry(payload, StreamEntry{ps.sender, ps.viewId, ps.stamp, ps.data},
                                     base);
            // A payload of 2 bytes has no entries, which happens when skip is the only sender. The
            // empty result tells the caller to send nothing.
            if (payload.size() <= 2) return Bytes{};
            auto ev = Ev(EventCode::Stream);
            ev.params.Set(Param::Data, Value(std::move(payload)));
            return Encode(ev);
        };
        std::vector<int> senders;
        for (const auto& ps : room.pendingStreams)
            if (std::find(senders.begin(), senders.end(), ps.sender) == senders.end())
                senders.push_back(ps.sender);
        // Members who sent nothing in this batch get every state: one packet,
        // shared. Each sender gets the others' states.
        ENetPacket* shared = nullptr;
        for (auto& [nr, a] : room.actors) {
            if (!a.peer) continue;
            if (std::find(senders.begin(), senders.end(), nr) != senders.end()) {
                if (Bytes frame = frameWithout(nr); !frame.empty())
                    Send(*a.peer, frame, kChannelStream, false, "stream batch");
                continue;
            }
            if (!shared) {
                const Bytes frame = frameWithout(0);
                shared = enet_packet_create(frame.data(), frame.size(), 0);
            }
            SendPacket(*a.peer, shared, kChannelStream, "stream batch");
        }
        // Queued sends raise the count, and ENet frees the packet after the last of them. If every
        // send failed or went over a WebSocket, the count is still 0 and the packet must be freed
        // here.
        if (shared && shared->referenceCount == 0) enet_packet_destroy(shared);
    }
    room.pendingStreams.clear();
    m_streamRooms.erase(&room);
}

void RoomServer::FlushStreams() {
    // Only rooms with pending states: an idle server with many rooms walks none.
    std::vector<GameRoom*> due(m_streamRooms.begin(), m_streamRooms.end());
    // Flushing a room erases it from m_streamRooms, so the loop runs over a copy.
    for (GameRoom* room : due) FlushStreams(*room);
    m_streamsSinceUs = -1;
}

}  // namespace net
