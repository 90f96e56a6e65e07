#pragma once
// Settings of a room server process: where it listens, which regions it
// serves and the limits it enforces on every peer.

#include <cstdint>
#include <string>
#include <vector>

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
    int lobbyUpdateMs = 100;  ///< how often room-list deltas go out
    int statsUpdateMs = 1000; ///< how often the players-online count goes out
    /// A peer that stops acknowledging for this long is dropped; in a room it
    /// becomes inactive and keeps its seat for the room's player TTL.
    int peerTimeoutMs = 10000;
    /// Also accept browser peers over WebSockets, on the TCP ports of the same numbers.
    bool webSockets = true;
    /// State streams of one room are gathered for up to this long and sent to
    /// each member as one batch (clients send on ticks of the server clock,
    /// so one window holds nearly every member's update).
    int streamBatchMs = 2;
    uint32_t maxStreamBatchBytes = 1100;  ///< a batch is sent early when it grows past this
};

}  // namespace net
