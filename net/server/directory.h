#pragma once
// The shared directory of a room service that spans several nodes: each node
// publishes its record (address, regions, load, draining) and its listed
// rooms under one key that expires unless refreshed, and reads everyone
// else's. The server thread only hands over its state and picks up the last
// view; the directory talks to its store on a thread of its own, so a slow or
// lost store never stalls the service loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/value.h"
#include "net/server/server_config.h"

namespace net {

struct DirectoryRegion {
    std::string code;
    uint16_t port = 0;
    int players = 0;  ///< authenticated peers on that region's master
};

struct DirectoryRoom {
    std::string region, version;
    Table entry;  ///< the lobby's list entry of the room (its name included)
};

struct DirectoryNode {
    std::string id;
    std::string host;  ///< where clients reach its region ports
    bool draining = false;
    std::vector<DirectoryRegion> regions;
    std::vector<DirectoryRoom> rooms;
};

/// The other live nodes, as last read from the store.
struct DirectoryView {
    std::vector<DirectoryNode> nodes;
};

class Directory {
public:
    virtual ~Directory() = default;
    /// This node's current state; published on the directory's next refresh. Never blocks.
    virtual void Publish(DirectoryNode self) = 0;
    /// The latest view of the other nodes: empty while the store is unreachable. Never blocks.
    virtual std::shared_ptr<const DirectoryView> View() const = 0;
    /// How often the directory refreshes, for callers that publish on the same beat.
    virtual int RefreshMs() const = 0;
};

/// A node record as stored (one binary value) and back; Decode answers false on a malformed one.
Bytes EncodeDirectoryNode(const DirectoryNode& node);
bool DecodeDirectoryNode(std::span<const uint8_t> data, DirectoryNode& out, std::string& why);

/// The Redis directory (hiredis). `log(warn, line)` receives its few lines: the
/// fallback to a single node when the store cannot be reached (once per
/// outage) and the return to it. It connects in the background.
std::unique_ptr<Directory> MakeRedisDirectory(DirectoryConfig config, std::string nodeId,
                                              std::function<void(bool, const std::string&)> log);

/// Splits "host:port" (an optional "redis://" in front); false when malformed.
bool ParseDirectoryAddress(const std::string& text, std::string& host, uint16_t& port);

}  // namespace net
