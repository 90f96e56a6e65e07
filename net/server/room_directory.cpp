// The room server as one node of several: it publishes its regions, load and
// listed rooms to the directory, lists the other nodes' rooms in its lobbies,
// sends a join for a room held elsewhere to that node, and its name server
// hands out the least-loaded node of each region. Without a directory (none
// configured) none of this runs and the node serves alone.
#include <algorithm>

#include "engine/core/log.h"
#include "net/server/directory_link.h"
#include "net/server/room_server.h"

namespace net {

std::string RoomServer::ClientHost() const {
    if (!m_config.publicAddress.empty()) return m_config.publicAddress;
    return (m_config.bindAddress.empty() || m_config.bindAddress == "0.0.0.0") ? "127.0.0.1"
                                                                              : m_config.bindAddress;
}

void RoomServer::StartDirectory() {
    const DirectoryConfig& dc = m_config.directory;
    if (dc.address.empty()) {
        Log(false, "single node", "no directory configured: this node serves its regions alone", nullptr);
        return;
    }
    const std::string id =
        dc.nodeId.empty() ? fmt::format("{}:{}", ClientHost(), m_nameServerPort) : dc.nodeId;
    auto store = MakeRedisDirectory(dc, id, [](bool warn, const std::string& line) {
        if (warn)
            engine::log::Warn("{}", line);
        else
            engine::log::Info("{}", line);
    });
    if (!store) {
        // The settings check the address before the server starts; a caller
        // that skips them gets the same single node, said once.
        Log(true, "single node", fmt::format("directory address '{}' is not host:port", dc.address), nullptr);
        return;
    }
    m_directory = std::make_unique<DirectoryLink>(std::move(store));
}

void RoomServer::StepDirectory(int64_t nowMs) {
    if (!m_directory) return;
    m_directory->Update();
    if (!m_directory->PublishDue(nowMs)) return;
    DirectoryNode self;
    self.host = ClientHost();
    self.draining = m_draining;
    for (const auto& r : m_regions) {
        DirectoryRegion dr{r.code, r.port, 0};
        for (const auto& [version, s] : r.spaces) {
            dr.players += int(s.members.size());
            for (const auto& [name, room] : s.rooms)
                if (room->listed && !room->removed) self.rooms.push_back({r.code, version, room->ListEntry()});
        }
        self.regions.push_back(std::move(dr));
    }
    m_directory->Store().Publish(std::move(self));
}

void RoomServer::AddDirectoryEntries(const Region& region, const std::string& version, const Space& s,
                                     bool delta, std::vector<Value>& entries) {
    if (!m_directory) return;
    auto local = [&](const std::string& name) {
        auto it = s.rooms.find(name);
        return it != s.rooms.end() && !it->second->removed;
    };
    if (delta) {
        m_directory->AppendDelta(region.code, version, local, entries);
    } else {
        auto remote = m_directory->Entries(region.code, version, local);
        entries.insert(entries.end(), std::make_move_iterator(remote.begin()),
                       std::make_move_iterator(remote.end()));
    }
}

std::string RoomServer::NodeHolding(const PeerState& p, const std::string& name) const {
    if (!m_directory) return {};
    return m_directory->RoomAddress(m_regions[size_t(p.region)].code, p.appVersion, name);
}

bool RoomServer::RedirectToNode(PeerState& p, OpCode op, const std::string& name) {
    const std::string address = NodeHolding(p, name);
    if (address.empty()) return false;
    Params params;
    params.Set(Param::NodeAddress, Value(address));
    Log(false, "sent elsewhere", fmt::format("room '{}' is on the node at {}", name, address), &p);
    Reply(p, op, ErrorCode::RoomElsewhere, fmt::format("Room '{}' is on another server", name),
          std::move(params));
    return true;
}

std::vector<std::pair<std::string, std::string>> RoomServer::RegionAddresses() {
    const std::string host = ClientHost();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : m_regions) {
        const std::string own = fmt::format("{}:{}", host, r.port);
        std::string address = own;
        if (m_directory) {
            int players = 0;
            for (const auto& [version, s] : r.spaces) players += int(s.members.size());
            address = m_directory->Route(r.code, own, m_draining ? -1 : players);
            if (address.empty()) address = own;
        }
        out.emplace_back(r.code, std::move(address));
    }
    if (m_directory)
        for (const auto& code : m_directory->RemoteRegions()) {
            if (std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == code; })) continue;
            std::string address = m_directory->Route(code, "", -1);
            if (!address.empty()) out.emplace_back(code, std::move(address));
        }
    return out;
}

}  // namespace net
