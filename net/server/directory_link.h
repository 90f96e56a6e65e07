#pragma once
// What a node does with the directory's view: the rooms of other nodes in its
// lobbies (full lists and deltas), where a room held elsewhere lives, and which
// node the name server sends a region's players to. Server thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/server/directory.h"

namespace net {

class DirectoryLink {
public:
    explicit DirectoryLink(std::unique_ptr<Directory> store) : m_store(std::move(store)) {}

    Directory& Store() { return *m_store; }
    /// True once per refresh beat: time to hand the node's state over.
    bool PublishDue(int64_t nowMs);
    /// Picks up the directory's latest view (a new one resets the routing counts).
    void Update();
    const DirectoryView& View() const;

    using IsLocal = std::function<bool(const std::string& name)>;
    /// List entries of the other nodes' rooms in one region and version,
    /// leaving out draining nodes and names this node holds itself.
    std::vector<Value> Entries(const std::string& region, const std::string& version,
                               const IsLocal& local) const;
    /// Appends what changed in that list since the last call for the same
    /// region and version: new and changed entries, and the ones gone (sent as removed).
    void AppendDelta(const std::string& region, const std::string& version, const IsLocal& local,
                     std::vector<Value>& out);
    /// "host:port" of the other node holding room `name` (a draining one
    /// included: it still takes rejoins); empty when none does.
    std::string RoomAddress(const std::string& region, const std::string& version,
                            const std::string& name) const;
    /// Where the name server sends players of `region`: the live node with the
    /// fewest players that is not draining (this one included when
    /// `ownPlayers` >= 0, at `ownAddress`); empty when no node takes them.
    /// Each answer counts as one more player there until the next view.
    std::string Route(const std::string& region, const std::string& ownAddress, int ownPlayers);
    /// Region codes served by the other live nodes.
    std::vector<std::string> RemoteRegions() const;

private:
    std::map<std::string, Table> Current(const std::string& region, const std::string& version,
                                         const IsLocal& local) const;

    std::unique_ptr<Directory> m_store;
    std::shared_ptr<const DirectoryView> m_view;
    int64_t m_lastPublishMs = INT64_MIN / 2;
    /// Per (region, version): the other nodes' entries the lobby was last sent,
    /// by name, and the view they came from (an unchanged view has no delta).
    struct Shown {
        std::map<std::string, Table> entries;
        std::shared_ptr<const DirectoryView> from;
    };
    std::map<std::pair<std::string, std::string>, Shown> m_shown;
    std::map<std::string, int> m_routed;  ///< address -> players sent there since the view was read
};

}  // namespace net
