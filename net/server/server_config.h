#pragma once
// Settings of a room server process: where it listens, which regions it
// serves and the limits it enforces on every peer.

#include <cstdint>
#include <string>
#include <vector>

#include "net/websocket/tls.h"

namespace net {

struct RegionConfig {
    std::string code;   ///< e.g. "eu"
    uint16_t port = 0;  ///< master server port; 0 picks a free port
};

struct ServerLimits {
    uint32_t maxMessageBytes = 16 * 1024;  ///< one packet
    uint32_t maxTableEntries = 128;        ///< one properties table, after merging
    double messagesPerSecond = 200;        ///< sustained rate per peer
    double messageBurst = 400;             ///< bucket size per peer
    int malformedBeforeDrop = 3;           ///< malformed messages tolerated per peer
    uint32_t maxPeersPerHost = 4000;
    int maxPlayersPerRoom = 255;
    uint32_t maxBufferedPerRoom = 8192;    ///< buffered RPCs kept per room
    uint32_t maxNameLength = 64;           ///< room names, nicknames, user ids, methods
    int authenticateWithinMs = 10000;      ///< a connection must authenticate in time

    /// Largest packet the server sends. Lists and join answers are split or
    /// refused so that nothing bigger is ever needed; a send over it is dropped
    /// and logged.
    uint32_t maxSendBytes = 60 * 1024;
    /// Networked objects per room (a join answer lists every live one).
    uint32_t maxObjectsPerRoom = 2000;
    /// Bytes of buffered calls kept for late joiners, per room and per sender.
    uint64_t maxBufferedBytesPerRoom = 4u << 20;
    uint64_t maxBufferedBytesPerActor = 1u << 20;
    /// Bytes queued to one peer and not yet acknowledged; a reader further
    /// behind is dropped (it would hold the server's memory).
    uint64_t maxQueuedBytesPerPeer = 12u << 20;

    /// Bytes per second per peer (token bucket), before and after login.
    double bytesPerSecond = 128 * 1024;
    double byteBurst = 256 * 1024;
    /// Before authenticating a peer may send only this much.
    uint32_t maxMessagesBeforeAuth = 4;
    uint32_t maxBytesBeforeAuth = 2048;

    /// An authenticated peer that sends nothing for this long is dropped
    /// (clients ping every two seconds).
    int idleTimeoutMs = 30000;
    /// Connections from one address, per host; 0 = no limit.
    uint32_t maxPeersPerAddress = 16;
    /// Rooms one connection may create per minute, and rooms per region and version.
    int roomCreatesPerMinute = 20;
    uint32_t maxRoomsPerSpace = 20000;
    /// Longest empty-room time-to-live a room may ask for.
    int maxEmptyRoomTtlMs = 5 * 60 * 1000;
};

/// The shared directory of a service that spans several nodes.
struct DirectoryConfig {
    std::string address;   ///< "host:port" of the Redis server; empty: this node runs alone
    std::string password;  ///< AUTH password when the store asks for one (never logged)
    std::string nodeId;    ///< unique per node; empty: the node's client address and name port
    /// A node's record lives this long unless refreshed (every third of it).
    int ttlMs = 3000;
};

enum class LogFormat { Text, Json };

struct ServerConfig {
    std::string bindAddress = "0.0.0.0";
    uint16_t nameServerPort = 5055;  ///< 0 picks a free port
    /// The address clients are told to reach the region servers at; empty
    /// means the bind address (or 127.0.0.1 when binding to every interface).
    std::string publicAddress;
    std::vector<RegionConfig> regions = {{"eu", 5056}};
    ServerLimits limits;
    LogFormat logFormat = LogFormat::Text;
    /// Room properties that any member may raise with an expected-value write
    /// (a shared counter such as the crew's task progress); every other room
    /// property is written by the master client only.
    std::vector<std::string> sharedCounterKeys = {"TaskProgress"};
    /// How far one member's write may raise a shared counter.
    int sharedCounterMaxStep = 3;
    int lobbyUpdateMs = 100;  ///< how often room-list deltas go out
    int statsUpdateMs = 1000; ///< how often the players-online count goes out
    /// A peer that stops acknowledging for this long is dropped; in a room it
    /// becomes inactive and keeps its seat for the room's player TTL.
    int peerTimeoutMs = 10000;
    /// Also accept browser peers over WebSockets, on the TCP ports of the same numbers.
    bool webSockets = true;
    /// With both files, the WebSockets speak TLS (wss://); the caller checks them first.
    TlsFiles webSocketTls;
    /// State streams go out as soon as the loop has handled what arrived; while
    /// datagrams keep arriving during a pass (the server is under load) a
    /// room's states gather for up to this long and go to each member as one batch.
    int streamBatchUs = 2000;
    uint32_t maxStreamBatchBytes = 1100;  ///< a batch is sent early when it grows past this
    DirectoryConfig directory;  ///< none by default: one node serves its regions alone
    /// Free peer slots each host keeps in the window it walks (see HostSlots).
    uint32_t hostFreeSlots = 1024;
};

}  // namespace net
