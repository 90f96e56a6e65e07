// In-room operations: leaving, properties with their access rules, room
// options, the master client, scene loading, RPC relay with buffering, streams.
#include <algorithm>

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

void RoomServer::LeaveRoom(PeerState& p, bool becomeInactive, int64_t nowMs) {
    GameRoom& room = *p.room;
    int nr = p.actor;
    p.room = nullptr;
    p.actor = 0;
    Actor* a = room.Find(nr);
    if (!a) return;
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
    if (room.master == nr) EnsureMaster(room);
    room.listDirty = true;
    if (room.ActiveCount() == 0) room.emptySinceMs = nowMs;
    Log(false, "left", fmt::format("room '{}' actor {}{}", room.name, nr,
                                   becomeInactive ? " (inactive)" : ""),
        &p);
}

void RoomServer::RemoveActor(GameRoom& room, int nr) {
    room.actors.erase(nr);
    if (room.options.cleanupOnLeave) room.RemoveBuffered(nr, 0);
    auto ev = Ev(EventCode::PlayerLeft);
    ev.params.Set(Param::ActorNr, Value(int32_t(nr)));
    ev.params.Set(Param::Inactive, Value(false));
    Broadcast(room, Encode(ev), 0);
    if (room.master == nr) EnsureMaster(room);
    room.listDirty = true;
}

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

void RoomServer::RunRoomTimers(int64_t nowMs) {
    for (auto& region : m_regions) {
        for (auto& [version, s] : region.spaces) {
            for (auto& [name, roomPtr] : s.rooms) {
                GameRoom& room = *roomPtr;
                if (room.removed) continue;
                int ttl = room.options.playerTtlMs;
                if (ttl > 0) {
                    std::vector<int> expired;
                    for (const auto& [nr, a] : room.actors)
                        if (!a.Active() && nowMs - a.inactiveSinceMs >= ttl) expired.push_back(nr);
                    for (int nr : expired) RemoveActor(room, nr);
                }
                if (room.ActiveCount() > 0) continue;
                if (room.emptySinceMs < 0) room.emptySinceMs = nowMs;
                if (nowMs - room.emptySinceMs >= room.options.emptyRoomTtlMs) {
                    room.removed = true;
                    room.listDirty = true;
                    room.actors.clear();
                    room.buffer.clear();
                    Log(false, "room closed", fmt::format("'{}'", room.name), nullptr);
                }
            }
        }
    }
}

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
        bool allowed = isMaster;
        if (!allowed && expected && !props->Empty()) {
            // A shared counter may be raised by anyone, but only by a write that
            // names the value it saw, so two members cannot race it backwards.
            allowed = true;
            for (const auto& [k, v] : *props) {
                const auto* key = std::get_if<std::string>(&k);
                const Value* seen = expected->Find(k);
                auto next = v.AsInteger();
                bool shared = key && std::find(m_config.sharedCounterKeys.begin(),
                                               m_config.sharedCounterKeys.end(),
                                               *key) != m_config.sharedCounterKeys.end();
                std::optional<int64_t> before = seen ? seen->AsInteger() : std::nullopt;
                if (!shared || !next || !before || *next <= *before) allowed = false;
            }
        }
        if (!allowed)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the master client may change room properties");
        current = &room.properties;
    } else {
        Actor* a = room.Find(target);
        if (!a) return Reply(p, req.op, ErrorCode::InvalidRequest, fmt::format("no actor {}", target));
        if (target != p.actor && !isMaster)
            return Reply(p, req.op, ErrorCode::NotAllowed,
                         "Only the master client may change another player's properties");
        current = &a->properties;
    }
    if (expected && !GameRoom::Matches(*current, *expected))
        return Reply(p, req.op, ErrorCode::ExpectedValuesMismatch,
                     "Properties changed since they were read");
    Table merged = *current;
    merged.Merge(*props);
    if (merged.Size() > m_config.limits.maxTableEntries)
        return Reply(p, req.op, ErrorCode::InvalidRequest,
                     fmt::format("more than {} properties", m_config.limits.maxTableEntries));
    *current = std::move(merged);
    if (target == 0) {
        for (const auto& [k, v] : *props) {
            const auto* key = std::get_if<std::string>(&k);
            if (key && std::find(room.options.lobbyKeys.begin(), room.options.lobbyKeys.end(),
                                 *key) != room.options.lobbyKeys.end())
                room.listDirty = true;
        }
    }
    auto ev = Ev(EventCode::PropertiesChanged);
    ev.params.Set(Param::TargetActor, Value(int32_t(target)));
    ev.params.Set(Param::Properties, Value(*props));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), 0);
}

void RoomServer::OnSetRoomOptions(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    if (room.master != p.actor)
        return Reply(p, req.op, ErrorCode::NotAllowed, "Only the master client may change room options");
    const Table* opts = req.params.Get<Table>(Param::Options);
    if (!opts) return Reply(p, req.op, ErrorCode::InvalidRequest, "no options given");
    std::string why;
    if (!room.options.Apply(*opts, m_config.limits.maxPlayersPerRoom, why))
        return Reply(p, req.op, ErrorCode::InvalidRequest, why);
    room.listDirty = true;
    auto ev = Ev(EventCode::RoomOptionsChanged);
    ev.params.Set(Param::Options, Value(room.options.ToTable()));
    ev.params.Set(Param::Sender, Value(int32_t(p.actor)));
    Broadcast(room, Encode(ev), 0);
}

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

void RoomServer::OnRpc(PeerState& p, const Request& req, std::span<const uint8_t> raw) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    const std::string* method = req.params.Get<std::string>(Param::Method);
    auto view = req.params.Integer(Param::ViewId);
    auto target = req.params.Integer(Param::Target);
    const Value* args = req.params.Find(Param::Args);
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
        if (m && m->Active() && room.master != p.actor) Send(*m->peer, frame);
        return;
    }
    if (t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered) {
        if (room.buffer.size() >= m_config.limits.maxBufferedPerRoom) {
            Log(true, "buffer full", fmt::format("room '{}': call '{}' relayed unbuffered", room.name,
                                                 *method),
                &p);
        } else {
            room.buffer.push_back(BufferedCall{p.actor, int(*view), frame});
        }
    }
    Broadcast(room, frame, p.actor);
}

void RoomServer::OnRemoveBuffered(PeerState& p, const Request& req) {
    if (!p.room) return Reply(p, req.op, ErrorCode::InvalidOperation, "not in a room");
    GameRoom& room = *p.room;
    bool isMaster = room.master == p.actor;
    int view = int(req.params.Integer(Param::ViewId).value_or(0));
    int actor = int(req.params.Integer(Param::ActorNr).value_or(p.actor));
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

void RoomServer::OnStream(PeerState& p, const Request& req, std::span<const uint8_t> raw) {
    if (!p.room) return;  // a late stream after leaving is normal; drop it silently
    if (!req.params.Integer(Param::ViewId) || !req.params.Get<Bytes>(Param::Data) ||
        req.params.Has(Param::Sender) || req.params.Entries().size() > 2)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "bad stream message");
    Broadcast(*p.room, RelayFrame(EventCode::Stream, raw, p.actor), p.actor, kChannelStream, false);
}

}  // namespace net
