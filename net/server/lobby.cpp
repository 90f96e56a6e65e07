// Name server and master server operations: authentication, regions, the
// lobby with its room-list deltas, and matchmaking.
#include <enet/enet.h>

#include <algorithm>

#include "net/protocol/room_list_delta.h"
#include "net/server/room_server.h"

namespace net {

namespace {
Value ListValue(std::vector<Value> v) { return Value(std::move(v)); }
// Frame, parameter and list overhead around the entries of one list event.
constexpr size_t kListOverhead = 32;
// Room name, counts, options and ids of a join answer besides the properties.
constexpr size_t kJoinAnswerOverhead = 512;
// Allowance per actor entry on top of its nickname, user id and properties, which are measured.
constexpr size_t kActorOverhead = 48;
}  // namespace

std::string RoomServer::HeldSeatMessage(const GameRoom& room, const Actor& seat) const {
    // One text for every answer about a held seat, so a player is never told
    // two different things about the same seat.
    std::string until = "until the room closes";
    if (room.options.playerTtlMs > 0) {
        // A seat still in use has not begun its countdown, so it is quoted the full time to live;
        // a vacated one is quoted what remains of it, never below zero.
        int64_t since = seat.Active() ? m_now : seat.inactiveSinceMs;
        int64_t left = std::max<int64_t>(0, since + room.options.playerTtlMs - m_now);
        // Rounds up to whole seconds, so that a seat with time left is not announced as 0: 1 ms
        // gives 1, 1500 ms gives 2.
        until = fmt::format("for {} more seconds", (left + 999) / 1000);
    }
    return fmt::format("Room '{}' keeps your seat {}; only the device that held it can return to it",
                       room.name, until);
}

std::vector<Bytes> RoomServer::RoomListFrames(std::vector<Value> entries, bool full,
                                              bool deltas) const {
    // Split into events that each fit the send limit and the client's array
    // limit; the first replaces the client's list when `full`, the rest add to it.
    const size_t budget = m_config.limits.maxSendBytes - kListOverhead;
    const size_t maxCount = ClientDecodeLimits().maxCollectionCount;
    std::vector<Bytes> frames;
    std::vector<Value> chunk;
    size_t chunkBytes = 0;
    // Turns the chunk into one encoded event and empties it for the next. The full flag depends on
    // frames being empty, so only the first frame can carry it; a delta event has no such flag.
    auto flush = [&] {
        EventMessage ev;
        if (deltas) {
            ev.code = EventCode::RoomListDelta;
            ev.params.Set(Param::RoomDeltas, ListValue(std::move(chunk)));
        } else {
            ev.code = EventCode::RoomList;
            ev.params.Set(Param::RoomList, ListValue(std::move(chunk)));
            ev.params.Set(Param::FullList, Value(full && frames.empty()));
        }
        frames.push_back(Encode(ev));
        chunk.clear();
        chunkBytes = 0;
    };
    for (auto& e : entries) {
        size_t n = EncodedSize(e);
        // Closes the chunk before an entry that would overflow it. With a budget of 100 bytes,
        // entries of 60, 50 and 40 give two frames: 60 alone, since 110 is too much, then 50 and
        // 40 together. The test for an empty chunk lets an entry larger than the budget go out in
        // a frame of its own, without an empty frame before it.
        if (!chunk.empty() && (chunkBytes + n > budget || chunk.size() >= maxCount)) flush();
        chunkBytes += n;
        chunk.push_back(std::move(e));
    }
    // A full list with no entries still yields one frame, because the client has to be told that
    // its list is now empty. An empty update yields no frame.
    if (!chunk.empty() || (full && frames.empty())) flush();
    return frames;
}

// Estimates the size of a join answer without building it: fixed overhead, room properties, 5
// bytes for each live object's view id, and every actor, seats held for absent players included.
// EnterRoom uses it to refuse a newcomer early, and StorableProperties to keep a room from growing
// past what a join answer can carry.
size_t RoomServer::JoinAnswerBytes(const GameRoom& room) const {
    size_t n = kJoinAnswerOverhead + EncodedSize(Value(room.properties)) + 5 * room.objects.size();
    for (const auto& [nr, a] : room.actors)
        n += kActorOverhead + a.nickname.size() + a.userId.size() + EncodedSize(Value(a.properties));
    // The joiner's own entry is added to the list it receives.
    n += kActorOverhead + 2 * m_config.limits.maxNameLength;
    return n;
}

// Decides whether a table may be stored on a room or one of its members. `merged` is the table as
// it would be after the change and `current` the one it replaces, or null if there is none. The
// reason for a refusal is left in `why`, which callers put into their reply.
bool RoomServer::StorableProperties(const GameRoom& room, const Table& merged, const Table* current,
                                    std::string& why) const {
    const DecodeLimits client = ClientDecodeLimits();
    if (merged.Size() > client.maxTableEntries) {
        why = fmt::format("more than {} properties", client.maxTableEntries);
        return false;
    }
    for (const auto& [k, v] : merged)
        if (!FitsStoredLimits(v, client, why)) return false;
    // What the join answer would take with the merged table in place of `current`.
    size_t answer = JoinAnswerBytes(room) + EncodedSize(Value(merged));
    if (current) answer -= std::min(answer, EncodedSize(Value(*current)));
    if (answer > m_config.limits.maxSendBytes) {
        why = fmt::format("the room's state would take {} bytes; a join answer holds at most {}",
                          answer, m_config.limits.maxSendBytes);
        return false;
    }
    return true;
}

// Rooms, lobby and members are kept apart by region and app version, so clients of different
// versions do not meet. The lookup creates the space on first use. The peer must have a region: a
// name server connection has a negative one, which must not be used as an index.
RoomServer::Space& RoomServer::SpaceOf(PeerState& p) {
    return m_regions[size_t(p.region)].spaces[p.appVersion];
}

// Routes one decoded request. The checks run from the most general to the most specific: channel,
// login, ping, name server, then the operations of a master server. The handlers below the region
// check may therefore call SpaceOf without testing the region again.
void RoomServer::Dispatch(PeerState& p, Request& req, std::span<const uint8_t> raw,
                          uint8_t channel) {
    // Streams are the only operation allowed on the unreliable channel.
    if ((channel == kChannelStream) != (req.op == OpCode::Stream)) {
        Reply(p, req.op, ErrorCode::InvalidRequest, "operation sent on the wrong channel");
        return;
    }
    if (req.op == OpCode::Authenticate) return OnAuthenticate(p, req);
    // Nothing but the login is answered before it, pings included.
    if (!p.authenticated) return Reply(p, req.op, ErrorCode::NotAuthenticated, "authenticate first");
    if (req.op == OpCode::Ping) {
        Params out;
        // The client's own timestamp is echoed unchanged, which lets it work out the round trip
        // without comparing clocks.
        if (auto t = req.params.Integer(Param::Timestamp)) out.Set(Param::Timestamp, Value(int64_t(*t)));
        out.Set(Param::ServerTime, Value(int64_t(m_now)));
        return Reply(p, req.op, ErrorCode::Ok, "", std::move(out));
    }
    // A negative region marks a name server connection, which belongs to no space.
    if (p.region < 0) {
        if (req.op == OpCode::GetRegions) return OnGetRegions(p);
        return Reply(p, req.op, ErrorCode::InvalidOperation, "the name server only lists regions");
    }
    switch (req.op) {
        case OpCode::JoinLobby: return OnJoinLobby(p);
        case OpCode::LeaveLobby:
            p.inLobby = false;
            // Erasing a peer that is not in the lobby does nothing, so leaving twice also answers
            // Ok.
            SpaceOf(p).lobby.erase(&p);
            return Reply(p, req.op, ErrorCode::Ok, "");
        case OpCode::CreateRoom: return OnCreateRoom(p, req);
        case OpCode::JoinRoom: return OnJoinRoom(p, req);
        case OpCode::JoinRandomRoom: return OnJoinRandom(p, req);
        case OpCode::LeaveRoom: return OnLeaveRoom(p, req);
        case OpCode::SetProperties: return OnSetProperties(p, req);
        case OpCode::SetRoomOptions: return OnSetRoomOptions(p, req);
        case OpCode::SetMasterClient: return OnSetMasterClient(p, req);
        case OpCode::SetNickname: return OnSetNickname(p, req);
        case OpCode::LoadScene: return OnLoadScene(p, req);
        case OpCode::Rpc: return OnRpc(p, req, raw);
        case OpCode::RemoveBufferedRpcs: return OnRemoveBuffered(p, req);
        case OpCode::Stream: return OnStream(p, req);
        case OpCode::Instantiate: return OnInstantiate(p, req, raw);
        case OpCode::Destroy: return OnDestroy(p, req);
        default:
            return Reply(p, req.op, ErrorCode::InvalidOperation,
                         fmt::format("unknown operation {}", int(req.op)));
    }
}

void RoomServer::OnAuthenticate(PeerState& p, const Request& req) {
    const auto& lim = m_config.limits;
    if (p.authenticated) return Reply(p, req.op, ErrorCode::InvalidOperation, "already authenticated");
    std::string version = req.params.String(Param::AppVersion);
    std::string user = req.params.String(Param::UserId);
    std::string nick = req.params.String(Param::Nickname);
    // The lengths are checked before anything is stored, so a refused login leaves the peer as it
    // was and it may try again.
    if (version.size() > lim.maxNameLength || user.size() > lim.maxNameLength ||
        nick.size() > lim.maxNameLength)
        return Reply(p, req.op, ErrorCode::InvalidRequest, "version, user id or nickname too long");
    // A client that names no user gets a random id. The answer carries it back, as the client
    // needs it to be recognised as the same user later.
    if (user.empty()) user = fmt::format("user-{:016x}", m_random());
    p.appVersion = std::move(version);
    p.userId = std::move(user);
    p.nickname = std::move(nick);
    p.authenticated = true;
    Params out;
    out.Set(Param::UserId, Value(p.userId));
    if (p.region >= 0) {
        // SpaceOf reads the app version, so this has to follow its assignment above. The peer is
        // inserted before the count is taken, so the number of players online includes it.
        Space& s = SpaceOf(p);
        s.members.insert(&p);
        out.Set(Param::PlayersOnline, Value(int32_t(s.members.size())));
    }
    Log(false, "authenticated", fmt::format("version '{}'", p.appVersion), &p);
    Reply(p, req.op, ErrorCode::Ok, "", std::move(out));
}

void RoomServer::OnGetRegions(PeerState& p) {
    // Two parallel lists: the address at an index belongs to the region code at the same index.
    std::vector<std::string> codes, addrs;
    for (auto& [code, address] : RegionAddresses()) {
        codes.push_back(code);
        addrs.push_back(address);
    }
    Params out;
    out.Set(Param::Regions, Value(std::move(codes)));
    out.Set(Param::RegionAddresses, Value(std::move(addrs)));
    Reply(p, OpCode::GetRegions, ErrorCode::Ok, "", std::move(out));
}

void RoomServer::OnJoinLobby(PeerState& p) {
    if (p.room) return Reply(p, OpCode::JoinLobby, ErrorCode::InvalidOperation, "leave the room first");
    if (RefuseWhileDraining(p, OpCode::JoinLobby)) {
        // Unlike the room operations, which only refuse while draining, this also ends the
        // connection. The delayed disconnect lets packets already queued for the peer go out
        // first.
        ++m_stats.drops[size_t(DisconnectReason::ServerShutdown)];
        enet_peer_disconnect_later(p.peer, uint32_t(DisconnectReason::ServerShutdown));
        return;
    }
    Space& s = SpaceOf(p);
    p.inLobby = true;
    // From here on SendLobbyUpdates reaches this peer. Both run on the same state, so the list
    // sent below must match what the next delta is computed against.
    s.lobby.insert(&p);
    Reply(p, OpCode::JoinLobby, ErrorCode::Ok, "");
    // The rooms as the last delta left them: the deltas that follow apply to exactly these.
    std::vector<Value> entries;
    for (auto& [name, room] : s.rooms)
        if (room->listed) entries.emplace_back(room->sentEntry);
    AddDirectoryEntries(m_regions[size_t(p.region)], p.appVersion, s, false, entries);
    for (const Bytes& frame : RoomListFrames(std::move(entries), true)) Send(p, frame, 0, true, "room list");
    // Sent at once and to this peer alone, since SendStats stays silent while the numbers do not
    // change and a newcomer could otherwise wait long for them.
    EventMessage stats;
    stats.code = EventCode::AppStats;
    stats.params.Set(Param::PlayersOnline, Value(int32_t(s.members.size())));
    stats.params.Set(Param::RoomCount, Value(int32_t(s.rooms.size())));
    Send(p, Encode(stats));
}

std::string RoomServer::UniqueRoomName(Space& s) {
    for (;;) {
        std::string name = fmt::format("{:016x}", m_random());
        // Rooms already closed but not yet erased count as taken too, so a generated name never
        // meets the replacement step in CreateRoom.
        if (!s.rooms.count(name)) return name;
    }
}

// Checks the request and adds an empty room to the peer's space; the caller then brings the
// creator in with EnterRoom. Null means that the refusal has already been sent, so the caller must
// not reply again. An empty name asks for a generated one.
GameRoom* RoomServer::CreateRoom(PeerState& p, OpCode op, const std::string& requested,
                             const Request& req) {
    Space& s = SpaceOf(p);
    const auto& lim = m_config.limits;
    if (requested.size() > lim.maxNameLength) {
        Reply(p, op, ErrorCode::InvalidRequest, "room name too long");
        return nullptr;
    }
    if (m_now > p.lastCreateRefillMs) {
        // A token bucket: tokens flow in with elapsed time and are capped at one minute's worth.
        // At 6 rooms per minute, 5000 ms adds 0.5 token and 10000 ms adds a whole one, while a
        // long idle time still leaves no more than 6.
        p.createTokens = std::min(double(lim.roomCreatesPerMinute),
                                  p.createTokens + double(m_now - p.lastCreateRefillMs) *
                                                       lim.roomCreatesPerMinute / 60000.0);
        p.lastCreateRefillMs = m_now;
    }
    if (p.createTokens < 1.0) {
        Reply(p, op, ErrorCode::ServerFull,
              fmt::format("Too many rooms created: at most {} per minute", lim.roomCreatesPerMinute));
        return nullptr;
    }
    if (s.rooms.size() >= lim.maxRoomsPerSpace) {
        Reply(p, op, ErrorCode::ServerFull,
              fmt::format("The server holds its largest number of rooms ({})", lim.maxRoomsPerSpace));
        return nullptr;
    }
    std::string name = requested.empty() ? UniqueRoomName(s) : requested;
    // Only a name the client chose is checked against other nodes; a generated one is checked in
    // this space alone.
    if (!requested.empty() && !NodeHolding(p, name).empty()) {
        Reply(p, op, ErrorCode::RoomNameTaken, fmt::format("A room named '{}' already exists", name));
        return nullptr;
    }
    if (auto it = s.rooms.find(name); it != s.rooms.end()) {
        if (!it->second->removed) {
            Reply(p, op, ErrorCode::RoomNameTaken,
                  fmt::format("A room named '{}' already exists", name));
            return nullptr;
        }
        // The stream set holds plain pointers to rooms, so the entry has to go before the room it
        // points to is freed.
        m_streamRooms.erase(it->second.get());
        s.rooms.erase(it);  // a closed room still waiting for its last lobby delta
    }
    auto room = std::make_unique<GameRoom>();
    room->name = name;
    room->createdSeq = m_nextRoomSeq++;
    room->seatLimit = lim.maxPlayersPerRoom;
    // The room is still owned by the local pointer here, so a refusal of its options or properties
    // discards it without a trace in the space.
    if (const Table* opts = req.params.Get<Table>(Param::Options)) {
        std::string why;
        if (!room->options.Apply(*opts, lim.maxPlayersPerRoom, lim.maxEmptyRoomTtlMs, why)) {
            Reply(p, op, ErrorCode::InvalidRequest, why);
            return nullptr;
        }
    }
    if (const Table* props = req.params.Get<Table>(Param::Properties)) {
        Table merged;
        merged.Merge(*props);
        std::string why;
        if (merged.Size() > lim.maxTableEntries || !StorableProperties(*room, merged, nullptr, why)) {
            // An empty reason means the server's own entry limit failed first: StorableProperties
            // was then never called and left no text.
            if (why.empty()) why = fmt::format("more than {} properties", lim.maxTableEntries);
            Reply(p, op, ErrorCode::InvalidRequest, "Room properties refused: " + why);
            return nullptr;
        }
        room->properties = std::move(merged);
    }
    // Paid only once every check has passed, so refused requests cost the client no token.
    p.createTokens -= 1.0;
    // Taken before the move. The map owns the room through a unique_ptr, so the address stays
    // valid until the room is erased.
    GameRoom* r = room.get();
    s.rooms[name] = std::move(room);
    WatchTimers(*r);  // empty until its creator is in
    Log(false, "room created", fmt::format("'{}' max {}", name, r->options.maxPlayers), &p);
    return r;
}

void RoomServer::OnCreateRoom(PeerState& p, const Request& req) {
    if (p.room) return Reply(p, req.op, ErrorCode::AlreadyInRoom, "already in a room");
    if (RefuseWhileDraining(p, req.op)) return;
    // On null CreateRoom has already answered, so nothing is sent here.
    if (GameRoom* r = CreateRoom(p, req.op, req.params.String(Param::RoomName), req))
        EnterRoom(p, req.op, *r, nullptr);
}

// Joins a room by name in one of three ways: back to a held seat, as a new member, or by creating
// the room if it is missing and the client allows that. Rejoining is settled before the open and
// full checks, so a closed or full room still takes back a player whose seat it holds.
void RoomServer::OnJoinRoom(PeerState& p, const Request& req) {
    if (p.room) return Reply(p, req.op, ErrorCode::AlreadyInRoom, "already in a room");
    // A player of a room in play may still come back to its seat.
    if (!req.params.Bool(Param::Rejoin) && RefuseWhileDraining(p, req.op)) return;
    std::string name = req.params.String(Param::RoomName);
    if (name.empty()) return Reply(p, req.op, ErrorCode::InvalidRequest, "no room name given");
    Space& s = SpaceOf(p);
    auto it = s.rooms.find(name);
    if (it == s.rooms.end() || it->second->removed) {
        // Tried before creating, so that a room living on another node is not created here a
        // second time under the same name.
        if (RedirectToNode(p, req.op, name)) return;
        if (req.params.Bool(Param::CreateIfMissing)) {
            if (GameRoom* r = CreateRoom(p, req.op, name, req)) EnterRoom(p, req.op, *r, nullptr);
            return;
        }
        return Reply(p, req.op, ErrorCode::RoomMissing, fmt::format("Room '{}' does not exist", name));
    }
    GameRoom& room = *it->second;
    Actor* seat = room.FindByUser(p.userId);
    if (req.params.Bool(Param::Rejoin)) {
        if (!seat) return Reply(p, req.op, ErrorCode::InactiveSeatNotFound,
                                fmt::format("No seat held for you in room '{}'", name));
        auto token = req.params.Integer(Param::SeatToken);
        // A missing token and a wrong one get the same answer. The token travels as a signed
        // number, so one with its top bit set arrives negative; the cast restores the value that
        // was stored.
        if (!token || uint64_t(*token) != seat->seatToken)
            return Reply(p, req.op, ErrorCode::SeatTokenMismatch, HeldSeatMessage(room, *seat));
        if (seat->Active()) {
            // The token proves the seat is ours: the connection still holding it
            // is the one the app lost (a crash), which the server has not timed
            // out yet. The new connection takes the seat over.
            if (room.options.playerTtlMs == 0)
                return Reply(p, req.op, ErrorCode::AlreadyInRoom, "Your user id is already in that room");
            Drop(*seat->peer, DisconnectReason::ClientRequest, "its seat was taken over by a rejoin");
            // Dropping the old connection changes the room's seats, so the earlier pointer is not
            // reused. The seat must still be there, and be inactive now, before the new connection
            // may have it.
            seat = room.FindByUser(p.userId);
            if (!seat || seat->Active())
                return Reply(p, req.op, ErrorCode::InactiveSeatNotFound,
                             fmt::format("No seat held for you in room '{}'", name));
        }
        return EnterRoom(p, req.op, room, seat);
    }
    // The user's own seat is looked at before open and full, so the player hears about that seat
    // rather than a general refusal. A held one is reported, not entered, because returning to it
    // takes a rejoin with its token.
    if (seat && seat->Active())
        return Reply(p, req.op, ErrorCode::AlreadyInRoom, "Your user id is already in that room");
    if (seat) return Reply(p, req.op, ErrorCode::FoundInactiveSeat, HeldSeatMessage(room, *seat));
    if (!room.options.open)
        return Reply(p, req.op, ErrorCode::RoomClosed, fmt::format("Room '{}' is closed", name));
    if (room.Full()) return Reply(p, req.op, ErrorCode::RoomFull, fmt::format("Room '{}' is full", name));
    EnterRoom(p, req.op, room, nullptr);
}

// Scans the space for the best room that passes every filter, and creates one if none does and the
// client asked for that. An absent expectation table becomes an empty one, so the loop needs no
// null check.
void RoomServer::OnJoinRandom(PeerState& p, const Request& req) {
    if (p.room) return Reply(p, req.op, ErrorCode::AlreadyInRoom, "already in a room");
    if (RefuseWhileDraining(p, req.op)) return;
    Space& s = SpaceOf(p);
    static const Table kNoExpectation;
    const Table* expected = req.params.Get<Table>(Param::Expected);
    if (!expected) expected = &kNoExpectation;
    int64_t maxFilter = req.params.Integer(Param::MaxPlayers).value_or(0);
    GameRoom* best = nullptr;
    for (auto& [name, room] : s.rooms) {
        GameRoom& r = *room;
        if (r.removed || !r.options.open || !r.options.visible || r.Full()) continue;
        // A filter of 0, also used when the client sends none, accepts any room size. Otherwise
        // the size must be equal, not merely large enough.
        if (maxFilter > 0 && r.options.maxPlayers != maxFilter) continue;
        // The user already has a seat in this room, active or held, and joining as a new member
        // would give the same user a second one.
        if (r.FindByUser(p.userId)) continue;
        if (!GameRoom::Matches(r.properties, *expected)) continue;
        // Fill-room order: the fullest room first, the oldest among equals.
        if (!best || r.ActiveCount() > best->ActiveCount() ||
            (r.ActiveCount() == best->ActiveCount() && r.createdSeq < best->createdSeq))
            best = &r;
    }
    // Among rooms with 3, 5 and 5 active players, created as numbers 1, 4 and 2, the choice is
    // number 2: five players beat three, and the older room wins the tie.
    if (best) return EnterRoom(p, req.op, *best, nullptr);
    if (req.params.Bool(Param::CreateIfMissing)) {
        if (GameRoom* r = CreateRoom(p, req.op, req.params.String(Param::RoomName), req))
            EnterRoom(p, req.op, *r, nullptr);
        return;
    }
    Reply(p, req.op, ErrorCode::NoRandomMatch, "No open room matches the request");
}

// Puts the peer into a room and brings it up to date. A null seat makes a new member; otherwise it
// is the inactive seat being returned to. Callers have already checked that the peer is in no room
// and may enter this one. The answer is encoded before the peer's own state changes or others are
// told, so an oversized one can still be undone.
void RoomServer::EnterRoom(PeerState& p, OpCode op, GameRoom& room, Actor* seat) {
    bool rejoined = seat != nullptr;
    // A cheap early refusal for newcomers, before a number or seat is given out. A rejoin skips it
    // and is judged by the encoded frame alone.
    if (!rejoined && JoinAnswerBytes(room) > m_config.limits.maxSendBytes)
        return Reply(p, op, ErrorCode::TooLarge,
                     fmt::format("Room '{}' holds more state than a join answer can carry", room.name));
    if (!seat) {
        Actor a;
        // The counter is not set back if the join is undone below, so a number is not handed out
        // twice.
        a.number = room.nextActor++;
        a.userId = p.userId;
        a.nickname = p.nickname;
        // Setting the lowest bit keeps the token from ever being zero.
        a.seatToken = m_random() | 1;
        seat = &room.actors.emplace(a.number, std::move(a)).first->second;
    }
    // Attached before the master is chosen, so that the entrant itself can be picked when nobody
    // else is active.
    seat->peer = &p;
    int oldMaster = room.master;
    // A master that is present and active stays; otherwise the lowest active actor takes over.
    if (!room.Find(room.master) || !room.Find(room.master)->Active()) room.master = room.LowestActive();

    Params out;
    out.Set(Param::RoomName, Value(room.name));
    out.Set(Param::ActorNr, Value(int32_t(seat->number)));
    std::vector<Value> actors;
    for (const auto& [nr, a] : room.actors) actors.emplace_back(room.ActorTable(a, nr == seat->number));
    out.Set(Param::Actors, Value(std::move(actors)));
    out.Set(Param::Properties, Value(room.properties));
    out.Set(Param::Options, Value(room.options.ToTable()));
    out.Set(Param::MasterClient, Value(int32_t(room.master)));
    out.Set(Param::SceneIndex, Value(int32_t(room.sceneIndex)));
    out.Set(Param::Rejoin, Value(rejoined));
    // The live objects, so that a rejoining client can drop copies of objects
    // destroyed while it was away and keep the others.
    std::vector<int32_t> views;
    for (const auto& [v, o] : room.objects) views.push_back(v);
    out.Set(Param::Views, Value(std::move(views)));
    out.Set(Param::SeatToken, Value(int64_t(seat->seatToken)));
    Response answer{op, ErrorCode::Ok, "", std::move(out)};
    Bytes frame = Encode(answer);
    // The early check was an estimate; this one measures the real frame. Only the seat and the
    // master have changed so far, so restoring those two is enough. A returning player's seat is
    // emptied but kept, while a newcomer's is removed.
    if (frame.size() > m_config.limits.maxSendBytes) {
        // Nobody may see a member whose answer never left: undo the entry.
        if (rejoined)
            seat->peer = nullptr;
        else
            room.actors.erase(seat->number);
        room.master = oldMaster;
        LogDroppedSend(&p, frame.size(), fmt::format("join answer of room '{}'", room.name),
                       "over the send limit; the join was refused");
        return Reply(p, op, ErrorCode::TooLarge,
                     fmt::format("Room '{}' holds more state than a join answer can carry", room.name));
    }
    // The join can no longer be refused, so the peer now leaves the lobby and is tied to the room.
    // Marking the list entry dirty makes the next lobby update report the new player count.
    Space& s = SpaceOf(p);
    s.lobby.erase(&p);
    p.inLobby = false;
    p.room = &room;
    p.actor = seat->number;
    room.emptySinceMs = -1;
    room.listDirty = true;
    // Sent ahead of the buffered calls at the end, because the client needs the room and its
    // actors before it can apply them.
    Send(p, frame, 0, true, "join answer");

    EventMessage joined;
    joined.code = EventCode::PlayerJoined;
    joined.params.Set(Param::ActorNr, Value(int32_t(seat->number)));
    joined.params.Set(Param::Actors, Value(std::vector<Value>{Value(room.ActorTable(*seat, false))}));
    joined.params.Set(Param::Rejoin, Value(rejoined));
    Broadcast(room, Encode(joined), seat->number);
    // The entrant learned the master from its answer, so this is for those already inside. An old
    // master of 0 announces nothing.
    if (room.master != oldMaster && oldMaster != 0) {
        EventMessage sw;
        sw.code = EventCode::MasterClientSwitched;
        sw.params.Set(Param::MasterClient, Value(int32_t(room.master)));
        Broadcast(room, Encode(sw), seat->number);
    }
    // Buffered calls replay in the order they were sent, each a shared packet.
    for (const auto& call : room.buffer) SendPacket(p, call.packet.get(), kChannelReliable, "buffered call");
    Log(false, rejoined ? "rejoined" : "joined",
        fmt::format("room '{}' as actor {}", room.name, seat->number), &p);
}

// Sends periodic lobby news. The room list and the player counts have separate intervals and
// either may be due alone; when neither is, the call returns before touching any space.
void RoomServer::SendLobbyUpdates(int64_t nowMs) {
    bool lobbyDue = nowMs - m_lastLobbyMs >= m_config.lobbyUpdateMs;
    bool statsDue = nowMs - m_lastStatsMs >= m_config.statsUpdateMs;
    if (!lobbyDue && !statsDue) return;
    if (lobbyDue) m_lastLobbyMs = nowMs;
    if (statsDue) m_lastStatsMs = nowMs;
    StepDirectory(nowMs);
    for (auto& region : m_regions) {
        for (auto& [version, s] : region.spaces) {
            if (lobbyDue) {
                // Arrivals and leaves travel whole; a room that stays listed sends only
                // what changed since the members last heard of it.
                std::vector<Value> entries, deltas;
                // Runs even when the lobby is empty, since sentEntry and listed are what
                // OnJoinLobby shows the next arrival.
                for (auto& [name, room] : s.rooms) {
                    GameRoom& r = *room;
                    if (!r.listDirty) continue;
                    r.listDirty = false;
                    // Four cases follow: listed before and now sends a delta, newly listed or just
                    // gone sends a whole entry, and a room neither listed before nor now, such as
                    // a hidden one, sends nothing.
                    bool list = !r.removed && r.options.visible;
                    Table now = r.ListEntry();
                    if (list && r.listed) {
                        RoomListDelta d = DiffRoomEntries(r.sentEntry, now);
                        if (!d.Empty()) deltas.push_back(EncodeRoomListDelta(d));
                    } else if (list || r.listed) {
                        entries.emplace_back(now);
                    }
                    // Becomes the base of the next delta, so it is replaced only after the
                    // comparison above has used the old one.
                    r.sentEntry = list ? std::move(now) : Table{};
                    r.listed = list;
                }
                // Closed rooms are erased after the loop, once their departure has been put into
                // this update. Their stream pointers go first, while the rooms still exist.
                std::erase_if(s.rooms, [&](const auto& kv) {
                    if (kv.second->removed) m_streamRooms.erase(kv.second.get());
                    return kv.second->removed;
                });
                // Other nodes' rooms travel whole.
                AddDirectoryEntries(region, version, s, true, entries);
                if (!s.lobby.empty()) {
                    std::vector<Bytes> frames;
                    if (!entries.empty()) frames = RoomListFrames(std::move(entries), false);
                    if (!deltas.empty())
                        for (Bytes& f : RoomListFrames(std::move(deltas), false, true))
                            frames.push_back(std::move(f));
                    for (const Bytes& frame : frames) {
                        // One packet serves the whole lobby: ENet copies the frame here and counts
                        // a reference for each peer it is queued to.
                        ENetPacket* pk = enet_packet_create(frame.data(), frame.size(),
                                                            ENET_PACKET_FLAG_RELIABLE);
                        for (PeerState* p : s.lobby) SendPacket(*p, pk, kChannelReliable, "room list delta");
                        // ENet frees a packet when its last reference goes, but one that was
                        // queued to nobody has none and must be freed here.
                        if (pk->referenceCount == 0) enet_packet_destroy(pk);
                    }
                }
            }
            if (statsDue) SendStats(s, false);
        }
    }
}

// Tells a space's members how many players and rooms it has. Without `force` it stays silent when
// both numbers equal those last recorded, so a quiet space costs no traffic.
void RoomServer::SendStats(Space& s, bool force) {
    int players = int(s.members.size()), rooms = int(s.rooms.size());
    if (!force && players == s.lastStatsPlayers && rooms == s.lastStatsRooms) return;
    s.lastStatsPlayers = players;
    s.lastStatsRooms = rooms;
    EventMessage ev;
    ev.code = EventCode::AppStats;
    ev.params.Set(Param::PlayersOnline, Value(int32_t(players)));
    ev.params.Set(Param::RoomCount, Value(int32_t(rooms)));
    // Encoded once for all receivers. Members inside a room are passed over below.
    Bytes frame = Encode(ev);
    for (PeerState* p : s.members)
        if (!p->room) Send(*p, frame, 0, true, "players online");
}

}  // namespace net
