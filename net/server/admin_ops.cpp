// Operator actions behind the admin page. They run on the server thread
// (queued by the HTTP thread through Enqueue) like any peer's request.
#include <enet/enet.h>

#include <nlohmann/json.hpp>

#include "net/server/room_server.h"

namespace net {

// Only stores the task; nothing runs until RunQueuedTasks is next called, so a caller that needs a
// result must wait for it separately.
void RoomServer::Enqueue(std::function<void()> task) {
    std::lock_guard lock(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

void RoomServer::RunQueuedTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_tasksMutex);
        // Taking the whole list under the lock and running it after release lets a task call
        // Enqueue without deadlock. Tasks run in the order queued, and those added meanwhile wait
        // for the next call.
        tasks.swap(m_tasks);
    }
    for (auto& t : tasks) t();
}

std::string RoomServer::AdminStateJson() const {
    nlohmann::json regions = nlohmann::json::array();
    for (const auto& r : m_regions) {
        nlohmann::json rooms = nlohmann::json::array();
        // Both totals add up all of the region's spaces, whatever their version.
        size_t players = 0, lobby = 0;
        for (const auto& [version, s] : r.spaces) {
            players += s.members.size();
            lobby += s.lobby.size();
            for (const auto& [name, room] : s.rooms) {
                // A room marked removed can still be in the map; CloseRoom likewise treats it as
                // absent.
                if (room->removed) continue;
                nlohmann::json actors = nlohmann::json::array();
                // Inactive actors are listed too, so this array can be longer than the number of
                // players connected.
                for (const auto& [nr, a] : room->actors)
                    actors.push_back({{"actor", nr}, {"user", a.userId}, {"nickname", a.nickname},
                                      {"active", a.Active()}, {"master", nr == room->master}});
                rooms.push_back({{"name", name}, {"version", version},
                                 {"maxPlayers", room->options.maxPlayers},
                                 {"open", room->options.open}, {"visible", room->options.visible},
                                 {"players", std::move(actors)}});
            }
        }
        regions.push_back({{"code", r.code}, {"port", r.port}, {"players", players},
                           {"lobby", lobby}, {"rooms", std::move(rooms)}});
    }
    nlohmann::json out = {{"draining", m_draining}, {"peers", m_peers.size()},
                          {"regions", std::move(regions)}};
    // Names come from players: never let bad UTF-8 throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Returns how many peers were dropped. One user id may match several peers, and an empty region
// matches them in every region.
int RoomServer::Kick(const std::string& region, const std::string& userId) {
    std::vector<PeerState*> hits;
    for (auto& [peer, st] : m_peers) {
        // The test for a negative region must precede the next line, which uses it as an index.
        if (!st->authenticated || st->userId != userId || st->region < 0) continue;
        if (!region.empty() && m_regions[size_t(st->region)].code != region) continue;
        // Matches are collected first so that the walk over m_peers has ended before LeaveRoom and
        // Drop change any state.
        hits.push_back(st.get());
    }
    for (PeerState* p : hits) {
        if (p->room) LeaveRoom(*p, false, m_now);  // no seat to come back to
        Drop(*p, DisconnectReason::Kicked, "kicked by the operator");
    }
    return int(hits.size());
}

bool RoomServer::CloseRoom(const std::string& region, const std::string& version,
                           const std::string& name) {
    for (auto& r : m_regions) {
        if (r.code != region) continue;
        auto s = r.spaces.find(version);
        // The first region with this code decides; a version it does not have ends the search.
        if (s == r.spaces.end()) return false;
        auto it = s->second.rooms.find(name);
        if (it == s->second.rooms.end() || it->second->removed) return false;
        GameRoom& room = *it->second;
        std::vector<PeerState*> members;
        for (auto& [nr, a] : room.actors)
            if (a.peer) members.push_back(a.peer);
        for (PeerState* p : members) {
            // Each member leaves before being dropped, the same order as in Kick, so the room is
            // dealt with while the peer still exists.
            LeaveRoom(*p, false, m_now);
            Drop(*p, DisconnectReason::Kicked, fmt::format("room '{}' closed by the operator", name));
        }
        // Runs for a room without connected members as well, where the loop above does nothing.
        RemoveRoom(room);
        return true;
    }
    return false;
}

}  // namespace net
