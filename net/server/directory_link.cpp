// The lobby's and the name server's use of the directory (see directory_link.h).
#include "net/server/directory_link.h"

#include <algorithm>

#include <fmt/format.h>

#include "net/protocol/codes.h"

namespace net {
namespace {

const TableKey kNameKey = int32_t(RoomEntryKey::Name);
const TableKey kRemovedKey = int32_t(RoomEntryKey::Removed);

// An entry without a string name gives an empty string, which Current() skips.
std::string EntryName(const Table& entry) {
    const Value* v = entry.Find(kNameKey);
    const std::string* s = v ? v->Get<std::string>() : nullptr;
    return s ? *s : std::string();
}

const DirectoryView& EmptyView() {
    static const DirectoryView empty;
    return empty;
}

}  // namespace

bool DirectoryLink::PublishDue(int64_t nowMs) {
    // The last publish time starts at INT64_MIN / 2, so the first call is due at once and the
    // subtraction has room not to overflow.
    if (nowMs - m_lastPublishMs < m_store->RefreshMs()) return false;
    m_lastPublishMs = nowMs;
    return true;
}

void DirectoryLink::Update() {
    auto view = m_store->View();
    // Views are compared by pointer. A new one brings fresh player counts, so the players routed
    // since the old one are forgotten rather than counted twice.
    if (view != m_view) m_routed.clear();
    m_view = std::move(view);
}

// Until Update() has picked up a view, callers get an empty one instead of a null.
const DirectoryView& DirectoryLink::View() const { return m_view ? *m_view : EmptyView(); }

std::map<std::string, Table> DirectoryLink::Current(const std::string& region, const std::string& version,
                                                    const IsLocal& local) const {
    std::map<std::string, Table> out;
    for (const auto& node : View().nodes) {
        if (node.draining) continue;  // it takes no one new; its players still find their rooms
        for (const auto& room : node.rooms) {
            if (room.region != region || room.version != version) continue;
            std::string name = EntryName(room.entry);
            if (name.empty() || local(name)) continue;
            out.emplace(std::move(name), room.entry);  // the first node (by id) wins a name both hold
        }
    }
    return out;
}

std::vector<Value> DirectoryLink::Entries(const std::string& region, const std::string& version,
                                          const IsLocal& local) const {
    std::vector<Value> out;
    for (auto& [name, entry] : Current(region, version, local)) out.emplace_back(std::move(entry));
    return out;
}

void DirectoryLink::AppendDelta(const std::string& region, const std::string& version, const IsLocal& local,
                                std::vector<Value>& out) {
    // A first call creates an empty record with no view, so all current remote entries go out as
    // new.
    Shown& s = m_shown[{region, version}];
    if (s.from == m_view) return;
    s.from = m_view;
    auto now = Current(region, version, local);
    auto& shown = s.entries;
    for (const auto& [name, entry] : now) {
        // If A and B were shown and the view now holds a changed A and a new C, the output is A,
        // C, and B marked as removed.
        auto it = shown.find(name);
        if (it == shown.end() || !(it->second == entry)) out.emplace_back(entry);
    }
    for (const auto& [name, entry] : shown) {
        if (now.count(name) || local(name)) continue;  // a local room of that name speaks for itself
        // The removal is a copy of the entry last sent, so it still carries the room's name.
        Table gone = entry;
        gone.Set(kRemovedKey, Value(true));
        out.emplace_back(std::move(gone));
    }
    // Must come last: both loops compare against what the lobby was sent before.
    shown = std::move(now);
}

std::string DirectoryLink::RoomAddress(const std::string& region, const std::string& version,
                                       const std::string& name) const {
    // A draining node is named too: a player of a room in play there may still rejoin it.
    for (const auto& node : View().nodes) {
        for (const auto& room : node.rooms) {
            if (room.region != region || room.version != version || EntryName(room.entry) != name) continue;
            for (const auto& r : node.regions)
                if (r.code == region) return fmt::format("{}:{}", node.host, r.port);
        }
    }
    return {};
}

std::string DirectoryLink::Route(const std::string& region, const std::string& ownAddress, int ownPlayers) {
    std::string best;
    int bestLoad = 0;
    auto consider = [&](const std::string& address, int load) {
        // The strict comparison keeps the earlier candidate on a tie, so this node, considered
        // first, wins at equal load.
        if (best.empty() || load < bestLoad) best = address, bestLoad = load;
    };
    // This node's own count is live; another node's is as old as the view.
    if (ownPlayers >= 0) consider(ownAddress, ownPlayers);
    for (const auto& node : View().nodes) {
        if (node.draining) continue;
        for (const auto& r : node.regions)
            if (r.code == region) {
                const std::string address = fmt::format("{}:{}", node.host, r.port);
                // Adds the players sent there since the view was read, which spreads a burst. With
                // X at 10 and Y at 11, in that order, the answers are X, X, then Y: X reaches 11,
                // ties and wins, then stands at 12.
                consider(address, r.players + m_routed[address]);
            }
    }
    // This node's count is passed in live on each call, so only answers naming another node need
    // the extra count.
    if (!best.empty() && !(ownPlayers >= 0 && best == ownAddress)) ++m_routed[best];
    return best;
}

std::vector<std::string> DirectoryLink::RemoteRegions() const {
    std::vector<std::string> out;
    // Several nodes may serve the same region, so a code is added only if it is not in the list
    // yet.
    for (const auto& node : View().nodes)
        for (const auto& r : node.regions)
            if (!node.draining && std::find(out.begin(), out.end(), r.code) == out.end()) out.push_back(r.code);
    return out;
}

}  // namespace net
