// The launcher's room lists and matchmaking: quick play with its fake-room
// fallback, the room-list reports, joining by name and by match ID, the
// fake rooms, and the find-blocks entry.

#include <algorithm>
#include <cctype>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/lobby/launcher.h"
#include "game/lobby/rooms/room_list_item.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"

namespace {

// Callers give out a default before the call, so a property the room did not publish counts as
// false, zero or empty.
template <class T>
bool Published(const net::RoomInfo& e, std::string_view key, T& out) {
    return PropertyUtils::TryGetRoomInfoProperty(e, key, out);
}

// Ordinary rooms before rooms filled with bots.
bool RoomListComparison(const net::RoomInfo& a, const net::RoomInfo& b) {
    bool botsA = false, botsB = false;
    Published(a, PropertyKeys::OnlineBots, botsA);
    Published(b, PropertyKeys::OnlineBots, botsB);
    // True only when a has no bots and b has. Two rooms of the same kind compare as equal, so the
    // stable sort keeps them in the order reported.
    return !botsA && botsB;
}

// Destroys the row's object as well as its entry. Later entries move down by one, so an index
// found before this call must not be reused.
void Remove(std::vector<RoomListItem*>& list, size_t i) {
    engine::App::Current().Destroy(list[i]->gameObject());
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

int IndexOf(const std::vector<RoomListItem*>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->info.name == name) return static_cast<int>(i);
    return -1;
}

// Strict: an object does not count as below itself.
bool Below(const engine::GameObject& o, const engine::GameObject& ancestor) {
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

// In the lobby this asks for a random 30-mode room with a limit of 30 players, and quickplay tells
// OnJoinRandomFailed to fall back to a fake room. Outside the lobby it shows the notice and tries
// to connect. Once the attempts are used up, a fake room is opened only if an earlier press had
// got as far as asking.
void Launcher::QuickPlay() {
    net::Client* c = GameNetwork::Client();
    if (c && c->InLobby()) {
        if (msg) msg->SetActive(false);
        net::Table expected;
        expected.Set(std::string(PropertyKeys::Mode30), net::Value(true));
        c->JoinRandomRoom(expected, 30);
        quickplay = true;
        if (loading) OpenMenu(*loading);
        return;
    }
    if (msg) msg->SetActive(true);
    if (!MaxCountReached)
        ConnectWithStoredSettings();
    else if (quickplay)
        ClickFakeRoom();
}

void Launcher::ClickFakeRoom() {
    if (_listingfake.empty()) return;
    // The upper bound is exclusive: with all 11 fake rooms built, the index is 0 to 10. The empty
    // test above is needed because no index would be valid.
    const int i = app().random().Range(0, static_cast<int>(_listingfake.size()));
    _listingfake[static_cast<size_t>(i)]->OnClickL();
}

void Launcher::OnJoinRandomFailed(net::ErrorCode code, const std::string& message) {
    engine::log::Info("Random Room Joining Failed: {}", message);
    if (m_findBlocksAsked) {
        // The find-blocks request makes its room when none is open, so only the creation can
        // have been refused: told like every refused creation, never as a quick-play miss.
        m_findBlocksAsked = false;
        OnCreateRoomFailed(code, message);
        return;
    }
    // A failed random join that did not come from quick play ends here with only the log line.
    if (quickplay) ClickFakeRoom();
}

void Launcher::StartFindBlocks() {
    if (!app().HasScene(SceneIndex::FindBlocks)) {
        engine::log::Info("find-blocks: this build has no find-blocks scene; staying in the menu");
        return;
    }
    StartRoutine(FindBlocksMatchmaking());
}

engine::Routine Launcher::FindBlocksMatchmaking() {
    net::Client* c = GameNetwork::Client();
    // Being disconnected is not enough to play alone, since a connection attempt may still be
    // under way. The attempts must be used up or the offline notice must be showing.
    const bool gaveUp = MaxCountReached || (offlineNotice && offlineNotice->activeSelf());
    if (!c || (state() == LauncherState::Disconnected && gaveUp)) {
        // No service (unreachable, or the region was full): the scene plays alone, its spawner
        // opening an offline room.
        DelayLoad();
        app().LoadScene(SceneIndex::FindBlocks);
        co_return;
    }
    // The request is dropped, not queued: a player who asks while still connecting has to ask
    // again once in the lobby.
    if (!c->InLobby()) {
        co_await engine::NextFrame{};
        engine::log::Info("find-blocks: not in the lobby ({}); nothing asked",
                          ToString(state()));
        co_return;
    }
    // Find-blocks rooms find each other: join the fullest open one, else make one with a
    // service-chosen name and no player limit. The key is published so that the crew browsers
    // can leave these rooms out.
    const net::Table fb{{std::string(PropertyKeys::FindBlocks), net::Value(true)}};
    net::RoomOptions options;
    options.customRoomPropertiesForLobby = {std::string(PropertyKeys::FindBlocks)};
    // The same table serves as the filter for joining and as the properties of a new room, so a
    // room made here is found by the next player's request. The flag is set only when the request
    // went out, because OnJoinRandomFailed uses it to tell this request from quick play.
    if (c->JoinRandomOrCreateRoom(fb, 0, "", options, fb)) {
        m_findBlocksAsked = true;
        if (loading) OpenMenu(*loading);
    }
}

// Returns false for a crew room, and OnJoinedRoom then carries on with its own setup.
bool Launcher::EnterFindBlocksRoom() {
    bool findBlocks = false;
    if (!PropertyUtils::TryGetRoomProperty(PropertyKeys::FindBlocks, findBlocks) || !findBlocks)
        return false;
    // The request has been answered. Left set, the flag would make a later quick-play miss look
    // like a refused room creation.
    m_findBlocksAsked = false;
    SetPlayerProperty(GameData::currentSkin());
    engine::log::Info("OnJoinedRoom");
    // Every member loads the scene on entry, the master through the service as well, so a
    // member who joins after the start follows at once.
    DelayLoad();
    if (net::Client* c = GameNetwork::Client()) c->LoadLevel(SceneIndex::FindBlocks);
    return true;
}

void Launcher::JoinRoom(const std::string& roomname) {
    net::Client* c = GameNetwork::Client();
    // PreviousJoinRoom() gives access to the stored name itself, so it is copied before being
    // cleared. Clearing allows one rejoin per stored name: if that fails, the next try is a plain
    // join. OnJoinedRoom stores the name again on success.
    const std::string previous = PreviousJoinRoom();
    PreviousJoinRoom().clear();
    if (!c) return;
    if (roomname == previous)
        c->RejoinRoom(roomname);
    else
        c->JoinRoom(roomname);
    if (loading) OpenMenu(*loading);
}

void Launcher::SearchandJoinRoomWithID(const std::string& typed) {
    auto labels = [this](bool on, const char* why) {
        for (engine::GameObject* label : {errorpass, errorpass2}) {
            if (!label) continue;
            label->SetActive(on);
            if (auto* t = label->GetComponent<engine::ui::Text>()) t->text = why;
        }
    };
    // Spaces around the ID are a typing slip, not part of it.
    const size_t first = typed.find_first_not_of(' ');
    // For two spaces, AB12C3 and one space, first is 2 and the last non-space is at 7, so 7 - 2 +
    // 1 gives the six characters.
    const std::string id =
        first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    const bool plain = std::all_of(id.begin(), id.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) != 0;
    });
    if (!plain || id.size() > 6) {
        labels(true, "A match ID is six digits");
        return;
    }
    // An unfinished ID is not an error, so the labels are hidden. Empty input also ends here,
    // because all_of is true for an empty string.
    if (id.size() < 6) {
        labels(false, "");
        return;
    }
    // Only the typed ID is converted; the comparison with the published one is exact.
    std::string upper = id;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    auto it = std::find_if(roomInfos.begin(), roomInfos.end(),
                           [&](const RoomDetail& d) { return d.password == upper; });
    if (it == roomInfos.end()) {
        labels(true, "No room has this match ID");
        return;
    }
    // Copied so that the join does not depend on an element of roomInfos, which room-list reports
    // add to and erase from.
    const std::string name = it->name;
    JoinRoom(name);
    labels(false, "");
}

// Merges a report of changed rooms into the rows already shown; rooms not mentioned stay as they
// are. Rooms for more than 15 players live in _listing3. The others live in _listing (by imposter
// count) and _listing2 (all rooms), which run in parallel: the same index must mean the same room
// in both. roomInfos holds the name and match ID pairs that SearchandJoinRoomWithID looks through.
void Launcher::OnRoomListUpdate(const std::vector<net::RoomInfo>& changed) {
    std::vector<net::RoomInfo> entries = changed;
    std::stable_sort(entries.begin(), entries.end(), RoomListComparison);
    auto forget = [this](const net::RoomInfo& e) {
        if (e.isVisible) return;
        std::erase_if(roomInfos, [&](const RoomDetail& d) { return d.name == e.name; });
    };
    auto remember = [this](const net::RoomInfo& e) {
        std::string pass;
        Published(e, PropertyKeys::Passward, pass);
        roomInfos.push_back({e.name, pass});
    };
    for (const net::RoomInfo& e : entries) {
        // Find-blocks rooms play another game: no crew browser lists them.
        bool findBlocks = false;
        Published(e, PropertyKeys::FindBlocks, findBlocks);
        const bool listed = !e.removedFromList && e.isOpen && !findBlocks;
        // Done before maxPlayers is looked at, so a withdrawn room still loses its row in
        // _listing3 if its last report gives a limit of 15 or less.
        if (!listed) {
            if (int i = IndexOf(_listing3, e.name); i >= 0)
                Remove(_listing3, static_cast<size_t>(i));
            forget(e);
        }
        if (e.maxPlayers > 15) {
            const int i = IndexOf(_listing3, e.name);
            if (listed) {
                if (i >= 0) {
                    _listing3[static_cast<size_t>(i)]->SetUp(e);
                } else if (roomList30Content) {
                    RoomListItem& item = MakeRoomEntry(*roomList30Content);
                    item.SetUp(e);
                    _listing3.push_back(&item);
                    remember(e);
                }
            } else {
                if (i >= 0) Remove(_listing3, static_cast<size_t>(i));
                forget(e);
            }
            continue;
        }
        // Looked up in _listing only, but used for _listing2 as well, which works because the two
        // are filled and erased together.
        const int i = IndexOf(_listing, e.name);
        if (listed) {
            if (i >= 0) {
                _listing[static_cast<size_t>(i)]->SetUp(e);
                _listing2[static_cast<size_t>(i)]->SetUp(e);
                continue;
            }
            int imposters = 0;
            Published(e, PropertyKeys::ImposterCount, imposters);
            engine::GameObject* parent = imposters == 1   ? roomList1Content
                                         : imposters == 2 ? roomList2Content
                                         : imposters == 3 ? roomList3Content
                                                          : nullptr;
            // A count outside 1..3 has no by-imposter list; the all-rooms list still shows it.
            if (!roomListanyContent) continue;
            RoomListItem& any = MakeRoomEntry(*roomListanyContent);
            any.SetUp(e);
            // Without a by-imposter list, for example with 0 or 4 imposters, both vectors get the
            // same row. That keeps them equal in length, and the removal below must allow for it.
            RoomListItem* byCount = &any;
            if (parent) {
                byCount = &MakeRoomEntry(*parent);
                byCount->SetUp(e);
            }
            _listing.push_back(byCount);
            _listing2.push_back(&any);
            remember(e);
        } else {
            if (i >= 0) {
                const size_t k = static_cast<size_t>(i);
                // Destroys the by-imposter row only if it is a separate object. A shared row is
                // destroyed once, by Remove on _listing2.
                if (_listing[k] != _listing2[k]) app().Destroy(_listing[k]->gameObject());
                _listing.erase(_listing.begin() + i);
                Remove(_listing2, k);
            }
            forget(e);
        }
    }
    // Fake rooms always follow the real ones.
    for (RoomListItem* f : _listingfake) f->gameObject().SetAsLastSibling();
}

void Launcher::CreateFakeRooms() {
    const auto& names = data->RandomRoomsNames;
    // The table below uses name indexes 0 to 7, so fewer than eight names would read past the end.
    if (names.size() < 8) {
        engine::log::Error("game data has {} RandomRoomsNames (8 needed); no fake rooms",
                           names.size());
        return;
    }
    struct Fake {
        engine::GameObject* parent;
        size_t name;
        int max, imp;
    };
    // The first three names appear twice, once in their by-imposter list and once in the all-rooms
    // list, so the two browsers agree. The 30-mode list has five rooms of its own.
    const Fake table[] = {
        {roomList1Content, 0, 10, 1},   {roomList2Content, 1, 10, 2},
        {roomList3Content, 2, 10, 3},   {roomListanyContent, 0, 10, 1},
        {roomListanyContent, 1, 10, 2}, {roomListanyContent, 2, 10, 3},
        {roomList30Content, 3, 10, 1},  {roomList30Content, 4, 10, 2},
        {roomList30Content, 5, 10, 3},  {roomList30Content, 6, 30, 3},
        {roomList30Content, 7, 30, 4},
    };
    for (const Fake& f : table) {
        if (!f.parent) continue;
        RoomListItem& item = MakeRoomEntry(*f.parent);
        // Each fake room is shown one player short of full: 9 of 10, or 29 of 30.
        item.SetUpfake(names[f.name], f.max - 1, f.max, f.imp);
        _listingfake.push_back(&item);
    }
}

void Launcher::ReArrangelist() { StartRoutine(DelayPut()); }

engine::Routine Launcher::DelayPut() {
    // The scroll position is set after 0.3 seconds, not at once. The search covers every
    // ScrollRect in the scene, and Below keeps only those inside one of the two room browsers.
    co_await engine::WaitSeconds{0.3f};
    for (engine::GameObject* browser : {find30room, findroom}) {
        if (!browser) continue;
        for (auto* s : app().FindObjectsOfType<engine::ui::ScrollRect>())
            if (Below(s->gameObject(), *browser)) s->SetVerticalNormalizedPosition(val);
    }
}
