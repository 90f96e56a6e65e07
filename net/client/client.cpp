// Connection state machine, transport pumping and response handling of the
// client. Room events are in client_room.cpp, offline mode in client_offline.cpp.
#include "net/client/client.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"

namespace net {

namespace {
// A steady clock, so changing the system time cannot disturb pings or time-outs. The count has no
// calendar meaning and compares only with other values from this function.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string_view ToString(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
        case DisconnectCause::ConnectFailed: return "ConnectFailed";
        case DisconnectCause::Timeout: return "Timeout";
        case DisconnectCause::ServerShutdown: return "ServerShutdown";
        case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
        case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
        case DisconnectCause::AuthenticationFailed: return "AuthenticationFailed";
        case DisconnectCause::InvalidRegion: return "InvalidRegion";
    }
    // Reached only for a value that matches no enumerator, such as a cast integer.
    return "?";
}

std::string_view ToString(ClientState s) {
    switch (s) {
        case ClientState::Disconnected: return "Disconnected";
        case ClientState::ConnectingToNameServer: return "ConnectingToNameServer";
        case ClientState::ConnectedToNameServer: return "ConnectedToNameServer";
        case ClientState::ConnectingToMaster: return "ConnectingToMaster";
        case ClientState::ConnectedToMaster: return "ConnectedToMaster";
        case ClientState::JoiningLobby: return "JoiningLobby";
        case ClientState::InLobby: return "InLobby";
        case ClientState::Joining: return "Joining";
        case ClientState::InRoom: return "InRoom";
        case ClientState::Leaving: return "Leaving";
        case ClientState::Disconnecting: return "Disconnecting";
    }
    return "?";
}

Client::Client(std::function<std::unique_ptr<Transport>()> transportFactory)
    : m_transportFactory(std::move(transportFactory)) {}

Client::~Client() {
    if (m_transport) {
        // No Service call will follow, so the disconnect notice has to be flushed here. No
        // callbacks are raised.
        m_transport->Disconnect(7);
        m_transport->Flush();
    }
}

void Client::AddTargets(ConnectionCallbacks* c, LobbyCallbacks* l, MatchmakingCallbacks* m,
                        InRoomCallbacks* r) {
    // A null pointer is skipped and a target already listed is not added twice, so one
    // registration gives one call per event.
    auto add = [](auto& list, auto* t) {
        if (t && std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    };
    add(m_connection, c);
    add(m_lobby, l);
    add(m_matchmaking, m);
    add(m_inRoom, r);
}

void Client::RemoveTargets(ConnectionCallbacks* c, LobbyCallbacks* l, MatchmakingCallbacks* m,
                           InRoomCallbacks* r) {
    std::erase(m_connection, c);
    std::erase(m_lobby, l);
    std::erase(m_matchmaking, m);
    std::erase(m_inRoom, r);
}

void Client::SetSceneLoader(std::function<void(int)> load, std::function<int()> active) {
    m_sceneLoad = std::move(load);
    m_sceneActive = std::move(active);
}

void Client::SetState(ClientState s) {
    if (s == m_state) return;
    engine::log::Debug("net: client {} -> {}", ToString(m_state), ToString(s));
    m_state = s;
    // Starts the clock for the join time-out in Service. Setting Joining while already Joining
    // returns above and does not restart it.
    if (s == ClientState::Joining) m_joinStartedMs = NowMs();
}

bool Client::IsConnectedAndReady() const {
    return m_state == ClientState::ConnectedToMaster || m_state == ClientState::InLobby ||
           m_state == ClientState::InRoom;
}

// Look the player up again rather than keeping the pointer: m_room is replaced on leaving a room
// and on disconnecting.
const Player* Client::LocalPlayer() const {
    return InRoom() ? m_room.GetPlayer(m_localActor) : nullptr;
}

int Client::Ping() const {
    // m_rttMs is -1 until the first ping answer; before that the transport's own estimate is used,
    // or 0 without a transport.
    if (m_rttMs >= 0) return m_rttMs;
    return m_transport ? m_transport->RoundTripMs() : 0;
}


bool Client::Ready(const char* what) const {
    if (m_state == ClientState::ConnectedToMaster || m_state == ClientState::InLobby) return true;
    engine::log::Warn("net: {} needs a master connection (state {})", what, ToString(m_state));
    return false;
}

bool Client::RequireRoom(const char* what) const {
    if (InRoom()) return true;
    engine::log::Warn("net: {} needs a room (state {})", what, ToString(m_state));
    return false;
}

bool Client::SendRequest(OpCode op, Params params, uint8_t channel, bool reliable) {
    if (!m_transport || !m_transport->IsConnected()) return false;
    // The copy must be taken before params is moved into the request below.
    if (op == OpCode::JoinRoom) m_lastJoinParams = params;
    Request r{op, std::move(params)};
    m_transport->Send(channel, Encode(r), reliable);
    return true;
}

void Client::SetNickname(std::string nick) {
    m_nickname = std::move(nick);
    if (m_offline) {
        if (InRoom())
            if (auto it = m_room.players.find(m_localActor); it != m_room.players.end()) {
                it->second.nickName = m_nickname;
                // The report runs in the next Service call and looks the player up again, because
                // the room may have been left by then.
                Defer([this] {
                    if (const Player* p = LocalPlayer())
                        Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnPlayerNicknameChanged(*p); });
                });
            }
        return;
    }
    // Nothing is sent while on the name server: the stored name goes out with the Authenticate
    // request of the next connection.
    if (m_authenticated && !m_onNameServer) {
        Params p;
        p.Set(Param::Nickname, Value(m_nickname));
        SendRequest(OpCode::SetNickname, std::move(p));
    }
}

// --- connection -----------------------------------------------------------

void Client::SetNetworkConditions(const NetworkConditions& conditions) {
    // The first call creates the shared conditions object and wraps a running link. Later calls
    // write into that same object, so the transport is not wrapped a second time.
    if (!m_conditions) {
        m_conditions = std::make_shared<NetworkConditions>(conditions);
        // The running link is wrapped as it is.
        if (m_transport) {
            auto wrapped =
                std::make_unique<ConditionedTransport>(std::move(m_transport), m_conditions);
            // The wrapper did not see the Connect call that gave the inner transport this
            // time-out, so it is passed on here.
            wrapped->SetTimeoutMs(m_settings.connectTimeoutMs);
            m_transport = std::move(wrapped);
        }
        return;
    }
    *m_conditions = conditions;
}

// Until a ping has been answered this is just the local steady clock, so values from before and
// after the first answer may be far apart.
int64_t Client::ServerTimeMs() const { return NowMs() + (m_timeSynced ? m_serverOffsetMs : 0); }

void Client::SendPing() {
    m_lastPingSentMs = NowMs();
    ++m_pings;
    Params p;
    // The send time travels with the ping and is read back from the answer, so no list of
    // outstanding pings is kept.
    p.Set(Param::Timestamp, Value(int64_t(m_lastPingSentMs)));
    SendRequest(OpCode::Ping, std::move(p));
}

// Estimates the server clock by assuming the answer spent half the round trip on its way. Sent at
// 1000 and received at 1080 with server time 5000, the trip is 80 and the offset 5000 + 40 - 1080
// = 3960.
void Client::OnPingResponse(const Response& r) {
    auto sent = r.params.Integer(Param::Timestamp);
    auto server = r.params.Integer(Param::ServerTime);
    if (!r.Ok() || !sent || !server) return;
    int64_t now = NowMs();
    int rtt = int(std::max<int64_t>(0, now - *sent));
    // A running average that gives the new sample one quarter: 100 followed by 60 becomes 90. A
    // negative value means there is no sample yet, so the first is taken whole.
    m_rttMs = m_rttMs < 0 ? rtt : (m_rttMs * 3 + rtt) / 4;
    int64_t offset = *server + rtt / 2 - now;
    // The fastest round trip gives the best estimate; slower ones only nudge it.
    if (!m_timeSynced || rtt <= m_bestRttMs + 2) {
        m_serverOffsetMs = offset;
        m_bestRttMs = m_timeSynced ? std::min(m_bestRttMs, rtt) : rtt;
        m_timeSynced = true;
    } else {
        // One eighth of the difference: an estimate 80 ms away moves the offset by 10 ms.
        m_serverOffsetMs += (offset - m_serverOffsetMs) / 8;
        m_bestRttMs += 1;  // let an old best sample age out
    }
}

bool Client::ReconnectToMaster() {
    // Needs a region chosen earlier; HandleDisconnected keeps m_region, so this can be called from
    // OnDisconnected.
    if (m_offline || m_state != ClientState::Disconnected || m_region.empty()) return false;
    return ConnectToRegion(m_region);
}

bool Client::ReconnectAndRejoin() {
    if (m_offline || m_lastRoom.empty()) return false;
    if (m_state == ClientState::ConnectedToMaster || m_state == ClientState::InLobby)
        return RejoinRoom(m_lastRoom);
    if (m_state != ClientState::Disconnected) return false;
    if (!ReconnectToMaster()) return false;
    // Set only once connecting has begun, so a refused attempt leaves no rejoin waiting.
    // OnAuthenticated uses it up on the master server, and a disconnect clears it.
    m_rejoinOnConnect = true;
    return true;
}

// Replaces the transport and clears m_authenticated, since each server needs its own Authenticate.
// Callers set the connecting state first, and HandleDisconnected uses that state to tell a failed
// connect from a time-out.
void Client::ConnectTo(const std::string& host, uint16_t port, bool nameServer) {
    m_transport = m_transportFactory();
    if (m_transport && m_conditions)
        m_transport = std::make_unique<ConditionedTransport>(std::move(m_transport), m_conditions);
    m_onNameServer = nameServer;
    m_authenticated = false;
    if (!m_transport || !m_transport->Connect(host, port, kProtocolVersion, m_settings.connectTimeoutMs)) {
        engine::log::Warn("net: cannot start connecting to {}:{}", host, port);
        m_transport.reset();
        // Deferred so the failure is reported from Service and not inside the caller's connect
        // call, which still returns true.
        Defer([this] { HandleDisconnected(0); });
    }
}

bool Client::ConnectUsingSettings(const ClientSettings& settings) {
    if (m_offline) {
        engine::log::Warn("net: ConnectUsingSettings ignored in offline mode");
        return false;
    }
    if (m_state != ClientState::Disconnected) return false;
    // The settings are kept because later steps read them: the app version, the region choice and
    // the time-outs.
    m_settings = settings;
    m_disconnectRequested = false;
    m_cause = DisconnectCause::None;
    SetState(ClientState::ConnectingToNameServer);
    ConnectTo(settings.nameServerHost, settings.nameServerPort, true);
    return true;
}

bool Client::PingRegions() {
    if (m_regions.empty()) return false;
    // Only starts the measurement; Service polls it and reports the result through
    // OnRegionPingCompleted.
    m_pinger.Start(m_regions, NowMs());
    m_pinging = true;
    return true;
}

// Leaves the current server for the master of the given region. A code that is not in the list is
// retried through the name server when disconnected and refused otherwise, so the retry cannot go
// round in circles.
bool Client::ConnectToRegion(const std::string& code) {
    if (m_offline) return false;
    auto it = std::find_if(m_regions.begin(), m_regions.end(),
                           [&](const Region& r) { return r.code == code; });
    if (it == m_regions.end()) {
        if (m_state == ClientState::Disconnected) {
            // No region list yet: ask the name server first, then go there.
            ClientSettings s = m_settings;
            // Once the region list arrives, OnFrameResponse calls this method again with the fixed
            // region.
            s.fixedRegion = code;
            return ConnectUsingSettings(s);
        }
        engine::log::Warn("net: unknown region '{}'", code);
        return false;
    }
    if (m_state != ClientState::Disconnected && m_state != ClientState::ConnectedToNameServer &&
        m_state != ClientState::ConnectedToMaster && m_state != ClientState::InLobby) {
        engine::log::Warn("net: cannot change region while {}", ToString(m_state));
        return false;
    }
    std::string host;
    uint16_t port = 0;
    if (!SplitHostPort(it->address, host, port)) {
        engine::log::Warn("net: region '{}' has a bad address '{}'", code, it->address);
        return false;
    }
    m_region = code;
    m_pinging = false;
    m_disconnectRequested = false;
    // The old link is dropped directly, with no OnDisconnected, because moving between servers is
    // not a disconnect for the callbacks.
    if (m_transport) m_transport->Reset();
    SetState(ClientState::ConnectingToMaster);
    ConnectTo(host, port, false);
    return true;
}

// OnDisconnected never fires inside this call. A live link reports it when the transport delivers
// its Disconnected event, the other cases through a deferred report, so it arrives during a later
// Service.
void Client::Disconnect() {
    if (m_offline) {
        SetOfflineMode(false);
        Defer([this] {
            Notify(m_connection, [](ConnectionCallbacks& c) { c.OnDisconnected(DisconnectCause::DisconnectByClient); });
        });
        return;
    }
    if (m_state == ClientState::Disconnected || m_state == ClientState::Disconnecting) return;
    m_disconnectRequested = true;
    m_pinging = false;
    if (m_transport && m_transport->IsConnected()) {
        m_transport->Disconnect(7);
        m_transport->Flush();
        SetState(ClientState::Disconnecting);
    } else {
        if (m_transport) m_transport->Reset();
        m_transport.reset();
        SetState(ClientState::Disconnecting);
        // With no live link no transport event will come, so the clean-up is queued by hand. Until
        // it runs, the Disconnecting state keeps new connection attempts out.
        Defer([this] { HandleDisconnected(0); });
    }
}

// The single end point of a connection: picks the cause, clears the session and reports. The order
// of tests matters: the caller's own request wins, then a cause noted earlier by this client, then
// the code in data. Code 0 means ConnectFailed if the link was still connecting and not
// authenticated, and Timeout otherwise, for example in a room.
void Client::HandleDisconnected(uint32_t data) {
    bool wasConnecting = m_state == ClientState::ConnectingToNameServer ||
                         m_state == ClientState::ConnectingToMaster;
    DisconnectCause cause;
    if (m_disconnectRequested)
        cause = DisconnectCause::DisconnectByClient;
    else if (m_cause == DisconnectCause::AuthenticationFailed || m_cause == DisconnectCause::InvalidRegion)
        cause = m_cause;
    else if (data == 1)
        cause = DisconnectCause::ServerShutdown;
    else if (data == 2)
        cause = DisconnectCause::ProtocolMismatch;
    else if (data != 0)
        cause = DisconnectCause::DisconnectByServer;
    else if (wasConnecting && !m_authenticated)
        cause = DisconnectCause::ConnectFailed;
    else
        cause = DisconnectCause::Timeout;
    m_cause = cause;
    m_transport.reset();
    m_rttMs = -1;
    m_lastPingSentMs = 0;
    m_authenticated = false;
    m_disconnectRequested = false;
    m_rejoinOnConnect = false;
    m_joinOnConnect.reset();
    m_followedToNode = false;
    m_pinging = false;
    m_pending = Pending::None;
    m_abandonedJoins = 0;
    m_room = Room{};
    m_localActor = 0;
    m_roomList.clear();
    // State and flags are reset before the callbacks, so OnDisconnected may reconnect at once.
    // m_regions, m_region and m_lastRoom are kept for that.
    SetState(ClientState::Disconnected);
    engine::log::Info("net: disconnected ({})", ToString(cause));
    Notify(m_connection, [&](ConnectionCallbacks& c) { c.OnDisconnected(cause); });
}

// One turn of the client: deferred reports, region pings, incoming messages, the join time-out,
// its own ping and last the flush, so requests made by the earlier steps leave in the same call.
// In offline mode only the deferred reports run.
void Client::Service() {
    // Deferred reports first: they were caused by calls made since the last frame.
    for (size_t n = m_deferred.size(); n > 0 && !m_deferred.empty(); --n) {
        // The count is taken before the loop, so a report that defers another leaves it for the
        // next call. Each is removed before it runs, because it may change the queue.
        auto f = std::move(m_deferred.front());
        m_deferred.pop_front();
        f();
    }
    if (m_offline) return;
    if (m_pinging && m_pinger.Poll(NowMs())) {
        // Cleared before the callbacks so that one of them can start a new measurement.
        m_pinging = false;
        m_regions = m_pinger.Results();
        for (const auto& r : m_regions) engine::log::Debug("net: region {} ping {} ms", r.code, r.pingMs);
        Notify(m_connection, [&](ConnectionCallbacks& c) { c.OnRegionPingCompleted(m_regions); });
        // The state is tested again because a callback may have picked a region already.
        if (m_settings.autoConnectBestRegion && m_state == ClientState::ConnectedToNameServer) {
            if (const Region* best = m_pinger.Best()) {
                ConnectToRegion(best->code);
            } else {
                engine::log::Warn("net: no region answered the ping");
                m_cause = DisconnectCause::InvalidRegion;
                Disconnect();
                // Disconnect marks the request as the user's own; taking the mark back lets
                // HandleDisconnected report InvalidRegion.
                m_disconnectRequested = false;
            }
        }
    }
    TransportEvent ev;
    // m_transport is tested on every pass because a handler may replace or destroy it. The cap
    // bounds the work of one call; remaining events wait for the next.
    for (int n = 0; n < 10000 && m_transport && m_transport->Poll(ev); ++n) OnTransportEvent(ev);
    if (m_state == ClientState::Joining && m_settings.joinTimeoutMs > 0 &&
        NowMs() - m_joinStartedMs > m_settings.joinTimeoutMs) {
        // A join the server never answers would leave the player in "Joining" for ever.
        Response r;
        // The time-out is turned into an ordinary failed answer, so it takes the same path as a
        // refusal by the server. A joinTimeoutMs of 0 or less turns the check off.
        r.op = m_pending == Pending::Create ? OpCode::CreateRoom : OpCode::JoinRoom;
        r.code = ErrorCode::OperationTimeout;
        r.message = fmt::format("The server did not answer the request to enter {} within {} s",
                                m_pendingRoom.empty() ? std::string("a room")
                                                      : fmt::format("room '{}'", m_pendingRoom),
                                m_settings.joinTimeoutMs / 1000);
        engine::log::Warn("net: {}", r.message);
        // Remembers that a real answer may still arrive, so OnFrameResponse can tell it from the
        // answer to a current request.
        ++m_abandonedJoins;
        OnJoinResponse(r);
    }
    // Keep the ping and the server clock estimate fresh: quickly at first. The
    // pings also tell the server that this connection is alive while idle.
    if (m_authenticated && NowMs() - m_lastPingSentMs >= (m_pings < 5 && !m_onNameServer ? 500 : 2000))
        SendPing();
    if (m_transport) m_transport->Flush();
}

void Client::SendAllOutgoingCommands() {
    if (m_transport) m_transport->Flush();
}

// Every new link, to the name server or a master, begins with Authenticate. Responses and events
// then go to their own handlers.
void Client::OnTransportEvent(TransportEvent& ev) {
    switch (ev.kind) {
        case TransportEvent::Kind::Connected: {
            if (m_onNameServer) Notify(m_connection, [](ConnectionCallbacks& c) { c.OnConnected(); });
            Params p;
            p.Set(Param::AppVersion, Value(m_settings.appVersion));
            p.Set(Param::UserId, Value(m_userId));
            p.Set(Param::Nickname, Value(m_nickname));
            SendRequest(OpCode::Authenticate, std::move(p));
            return;
        }
        case TransportEvent::Kind::Disconnected: HandleDisconnected(ev.data); return;
        case TransportEvent::Kind::Received: break;
    }
    auto frame = DecodeFrame(ev.bytes, ClientDecodeLimits());
    if (!frame) {
        // Nothing the server sends should fail to decode; drop it and carry on.
        engine::log::Warn("net: dropped a malformed message from the server: {}", frame.error());
        return;
    }
    if (frame->kind == FrameKind::Response)
        OnFrameResponse(frame->response);
    else if (frame->kind == FrameKind::Event)
        OnFrameEvent(frame->event);
    else
        engine::log::Warn("net: the server sent a request frame");
}

void Client::OnAuthenticated(const Response& r) {
    if (!r.Ok()) {
        engine::log::Warn("net: authentication refused: {}", r.message);
        // Noted before the link is closed, since HandleDisconnected prefers this cause to the code
        // the transport reports.
        m_cause = DisconnectCause::AuthenticationFailed;
        if (m_transport) m_transport->Disconnect(7);
        return;
    }
    m_authenticated = true;
    // The id given by the server is kept and sent with the next Authenticate, so the master
    // receives the one the name server answered with.
    if (auto id = r.params.String(Param::UserId); !id.empty()) m_userId = id;
    if (m_onNameServer) {
        SendRequest(OpCode::GetRegions, {});
        return;
    }
    m_playersOnline = int(r.params.Integer(Param::PlayersOnline).value_or(0));
    SetState(ClientState::ConnectedToMaster);
    engine::log::Info("net: connected to region {} as {}", m_region, m_userId);
    // Restarts the quick phase: one ping now, four more at 500 ms intervals, then one every 2 s.
    m_pings = 0;
    SendPing();
    if (m_joinOnConnect) {
        // Sent here by another node: ask this one for the room.
        SetState(ClientState::Joining);
        SendRequest(OpCode::JoinRoom, std::move(*m_joinOnConnect));
        // Moving from the contents leaves the optional engaged, so it must be reset or the next
        // connection would join again.
        m_joinOnConnect.reset();
        return;
    }
    if (m_rejoinOnConnect) {
        // Straight back into the room; the master server is only a step on the way.
        m_rejoinOnConnect = false;
        RejoinRoom(m_lastRoom);
        return;
    }
    // Raised only when no join was waiting; with one, the client goes on to the room without
    // announcing the master.
    Notify(m_connection, [](ConnectionCallbacks& c) { c.OnConnectedToMaster(); });
}

void Client::OnFrameResponse(const Response& r) {
    switch (r.op) {
        case OpCode::Authenticate: return OnAuthenticated(r);
        case OpCode::GetRegions: {
            const auto* codes = r.params.Get<std::vector<std::string>>(Param::Regions);
            const auto* addrs = r.params.Get<std::vector<std::string>>(Param::RegionAddresses);
            // Codes and addresses are parallel lists, matched by index, so differing lengths make
            // the whole answer unusable.
            if (!r.Ok() || !codes || !addrs || codes->size() != addrs->size()) {
                engine::log::Warn("net: bad region list from the name server");
                m_cause = DisconnectCause::InvalidRegion;
                if (m_transport) m_transport->Disconnect(7);
                return;
            }
            m_regions.clear();
            for (size_t i = 0; i < codes->size(); ++i) m_regions.push_back(Region{(*codes)[i], (*addrs)[i], -1});
            // Set before the callbacks because ConnectToRegion accepts this state, which lets
            // OnRegionListReceived choose a region itself.
            SetState(ClientState::ConnectedToNameServer);
            Notify(m_connection, [&](ConnectionCallbacks& c) { c.OnRegionListReceived(m_regions); });
            if (m_state != ClientState::ConnectedToNameServer) return;  // a callback chose already
            if (!m_settings.fixedRegion.empty()) {
                if (!ConnectToRegion(m_settings.fixedRegion)) {
                    m_cause = DisconnectCause::InvalidRegion;
                    if (m_transport) m_transport->Disconnect(7);
                }
            } else if (m_settings.autoConnectBestRegion) {
                PingRegions();
            }
            return;
        }
        case OpCode::JoinLobby:
            if (!r.Ok()) {
                engine::log::Warn("net: JoinLobby refused: {}", r.message);
                // A refused lobby join returns to the master, where Ready allows further requests.
                SetState(ClientState::ConnectedToMaster);
                return;
            }
            m_roomList.clear();
            SetState(ClientState::InLobby);
            Notify(m_lobby, [](LobbyCallbacks& c) { c.OnJoinedLobby(); });
            return;
        case OpCode::LeaveLobby:
            m_roomList.clear();
            SetState(ClientState::ConnectedToMaster);
            Notify(m_lobby, [](LobbyCallbacks& c) { c.OnLeftLobby(); });
            return;
        case OpCode::CreateRoom:
        case OpCode::JoinRoom:
        case OpCode::JoinRandomRoom:
            if (m_state != ClientState::Joining && m_abandonedJoins > 0) {
                // The answer to a join that already failed by time-out: the
                // player was told it failed, so leave the room it opened.
                --m_abandonedJoins;
                if (r.Ok()) {
                    engine::log::Info("net: leaving room '{}', entered after the join timed out",
                                      r.params.String(Param::RoomName));
                    Params p;
                    p.Set(Param::BecomeInactive, Value(false));
                    SendRequest(OpCode::LeaveRoom, std::move(p));
                    // Counts the answer still to come for this leave, so it is not reported as the
                    // player leaving a room.
                    ++m_quietLeaves;
                }
                return;
            }
            return OnJoinResponse(r);
        case OpCode::LeaveRoom:
            // In the Leaving state the answer is taken as the player's own request; otherwise it
            // belongs to a leave sent after a timed-out join and is swallowed.
            if (m_quietLeaves > 0 && m_state != ClientState::Leaving) {
                --m_quietLeaves;
                return;
            }
            // The room is cleared and the state set before the callbacks, so OnLeftRoom can ask
            // for another room right away.
            m_room = Room{};
            m_localActor = 0;
            SetState(ClientState::ConnectedToMaster);
            Notify(m_matchmaking, [](MatchmakingCallbacks& c) { c.OnLeftRoom(); });
            Notify(m_connection, [](ConnectionCallbacks& c) { c.OnConnectedToMaster(); });
            return;
        case OpCode::Ping: return OnPingResponse(r);
        case OpCode::Instantiate:
            if (!r.Ok()) {
                int view = int(r.params.Integer(Param::ViewId).value_or(0));
                engine::log::Warn("net: instantiation of view {} refused: {}", view, r.message);
                // The handler is told which view was refused, with 0 if the answer names none; the
                // in-room callbacks get only the operation, code and message.
                if (m_rpcHandler) m_rpcHandler->OnInstantiateRefused(view, r.message);
                Notify(m_inRoom,
                       [&](InRoomCallbacks& c) { c.OnOperationFailed(r.op, r.code, r.message); });
            }
            return;
        default:
            // Other operations report only refusals here; success passes without a callback.
            if (!r.Ok()) {
                engine::log::Warn("net: operation {} refused ({}): {}", int(r.op), int(r.code), r.message);
                Notify(m_inRoom, [&](InRoomCallbacks& c) { c.OnOperationFailed(r.op, r.code, r.message); });
            }
            return;
    }
}

}  // namespace net
