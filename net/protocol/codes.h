#pragma once
// Numeric codes of the room-service protocol. Values are wire format: append,
// never renumber.

#include <cstdint>

namespace net {

/// Bumped on every incompatible change; sent as the ENet connect data and
/// checked by the server before anything else.
inline constexpr uint32_t kProtocolVersion = 0x52530002;  // "RS" + 2

/// ENet channels.
inline constexpr uint8_t kChannelReliable = 0;  ///< operations, responses, events
inline constexpr uint8_t kChannelStream = 1;    ///< unreliable sequenced state streams
inline constexpr uint8_t kChannelCount = 2;

enum class FrameKind : uint8_t { Request = 1, Response = 2, Event = 3 };

enum class OpCode : uint8_t {
    Authenticate = 1,   ///< app version, user id, nickname
    GetRegions = 2,     ///< name server: region list
    JoinLobby = 10,
    LeaveLobby = 11,
    CreateRoom = 12,
    JoinRoom = 13,          ///< by name; Rejoin flag returns to an inactive seat
    JoinRandomRoom = 14,    ///< expected properties, maximum players; may create
    LeaveRoom = 15,         ///< BecomeInactive flag
    SetProperties = 20,     ///< room (actor 0) or player properties, optional expected values
    SetRoomOptions = 21,    ///< master client only
    SetMasterClient = 22,   ///< current master client only
    SetNickname = 23,
    LoadScene = 24,         ///< master client only
    Rpc = 30,               ///< method call on a view, relayed to a target set
    RemoveBufferedRpcs = 31,
    Stream = 32,            ///< unreliable states of views (a stream batch), relayed to the others
    Instantiate = 33,       ///< a networked object from a template; buffered for late joiners
    Destroy = 34,           ///< one object, a player's objects or every object
    Ping = 40,              ///< echo with the client's timestamp
};

enum class EventCode : uint8_t {
    RoomList = 1,            ///< full list or delta of the lobby's room entries
    AppStats = 2,            ///< players online, rooms
    RoomListDelta = 3,       ///< only the changed fields of rooms already listed (room_list_delta.h)
    PlayerJoined = 10,       ///< an actor entered (or rejoined) the room
    PlayerLeft = 11,         ///< an actor left or went inactive
    PropertiesChanged = 12,  ///< room or player properties changed
    RoomOptionsChanged = 13,
    MasterClientSwitched = 14,
    NicknameChanged = 15,
    LoadScene = 16,
    Rpc = 30,
    Stream = 32,
    Instantiate = 33,
    Destroy = 34,
};

/// Parameter keys of requests, responses and events.
enum class Param : uint8_t {
    AppVersion = 1,
    UserId = 2,
    Nickname = 3,
    Regions = 4,          ///< string[] codes
    RegionAddresses = 5,  ///< string[] "host:port"
    RoomName = 10,
    Options = 11,         ///< table of room options (see RoomOptionKey)
    Properties = 12,      ///< table
    Expected = 13,        ///< table of expected values
    MaxPlayers = 14,
    CreateIfMissing = 15,
    Rejoin = 16,
    BecomeInactive = 17,
    ActorNr = 20,
    TargetActor = 21,     ///< 0 = room
    Sender = 22,          ///< stamped by the server
    Actors = 23,          ///< object[] of actor tables
    MasterClient = 24,
    Inactive = 25,
    RoomList = 30,        ///< object[] of room entry tables
    FullList = 31,
    PlayersOnline = 32,
    RoomCount = 33,
    RoomDeltas = 34,      ///< object[] of room-list deltas
    SceneIndex = 40,
    ViewId = 50,
    Method = 51,
    Args = 52,
    Target = 53,
    Data = 54,
    Template = 55,           ///< template name of an instantiation
    Pose = 56,               ///< object[] of 7 floats: position x y z, rotation w x y z
    InstantiationData = 57,  ///< object[] handed to the new object
    RoomObject = 58,         ///< owned by the room, controlled by the master client
    Views = 59,              ///< int[] view ids of the room's networked objects (join response)
    Timestamp = 60,
    ServerTime = 61,
    SeatToken = 62,       ///< secret of a seat; required to rejoin it
    DestroyAll = 63,
    NodeAddress = 64,     ///< "host:port" of the node holding a room (RoomElsewhere)
};

/// Return codes of responses. 0 is success.
enum class ErrorCode : int16_t {
    Ok = 0,
    InvalidRequest = -2,
    NotAuthenticated = -3,
    InvalidOperation = -4,  ///< not allowed in the current state
    NotAllowed = -5,        ///< the sender lacks the right
    InternalError = -6,
    RoomNameTaken = 32766,
    RoomFull = 32765,
    RoomClosed = 32764,
    RoomMissing = 32758,
    NoRandomMatch = 32760,
    AlreadyInRoom = 32750,
    InactiveSeatNotFound = 32749,
    FoundInactiveSeat = 32748,
    ExpectedValuesMismatch = 32740,
    ServerFull = 32730,
    SeatTokenMismatch = 32729,
    TooLarge = 32728,          ///< the write (or join) would exceed what a frame may carry
    BufferFull = 32727,        ///< relayed, but not kept for later joiners
    OperationTimeout = 32726,  ///< client side: the server did not answer in time
    RoomElsewhere = 32725,     ///< the room lives on another node: reconnect there (NodeAddress)
};

/// Keys of the room options table.
enum class RoomOptionKey : int32_t {
    MaxPlayers = 1,
    Open = 2,
    Visible = 3,
    PlayerTtlMs = 4,
    EmptyRoomTtlMs = 5,
    LobbyKeys = 6,
    CleanupOnLeave = 7,
    PublishUserId = 8,
};

/// Keys of a room list entry table.
enum class RoomEntryKey : int32_t {
    Name = 1,
    Removed = 2,
    Open = 3,
    Visible = 4,
    MaxPlayers = 5,
    PlayerCount = 6,
    Properties = 7,
};

/// Keys of an actor table.
enum class ActorKey : int32_t {
    Number = 1,
    Nickname = 2,
    UserId = 3,
    Inactive = 4,
    Properties = 5,
};

/// Target sets of an RPC.
enum class RpcTarget : uint8_t { All = 0, Others = 1, AllBuffered = 2, MasterClient = 3, OthersBuffered = 4 };

}  // namespace net
