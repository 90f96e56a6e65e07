// The launcher's side of the room service: connecting, choosing the region,
// the player cap at lobby entry, region changes and the refusals.

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_connection.h"
#include "game/lobby/room/room_manager.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/services/ccu_manage.h"

namespace {
// A server that does not answer must not hold the menu for long.
constexpr int kConnectTimeoutMs = 3000;
}  // namespace

bool Launcher::RequireLobby() {
    net::Client* c = GameNetwork::Client();
    if (c && c->InLobby()) return true;
    if (msg) msg->SetActive(true);
    if (!MaxCountReached) ConnectWithStoredSettings();
    return false;
}

void Launcher::_HostGame(bool _host30) {
    net::Client* c = GameNetwork::Client();
    if (c && c->InLobby()) {
        if (msg) msg->SetActive(false);
        // Every room gets its own match ID, so it can be found by it.
        SetRoomPass(GetRandomMatchID());
        for (engine::ui::Text* line : {createError, createError30})
            if (line) line->gameObject().SetActive(false);
        if (engine::GameObject* p = _host30 ? Host30Game : HostGame) OpenMenu(*p);
        return;
    }
    if (msg) msg->SetActive(true);
    if (!MaxCountReached) {
        ConnectWithStoredSettings();
    } else if (_host30) {
        StartOffline30();
    } else {
        StartOffline10();
    }
}

void Launcher::OpenFindRooms(bool _30) {
    if (!RequireLobby()) return;
    if (engine::GameObject* p = _30 ? find30room : findroom) OpenMenu(*p);
    ReArrangelist();
}

void Launcher::ConnectWithStoredSettings() {
    net::Client* c = GameNetwork::Client();
    if (!c) {
        engine::log::Error("menu without a network client; online play is off");
        if (offlineNotice) offlineNotice->SetActive(true);
        return;
    }
    if (c->IsConnected()) return;
    const MenuConnection& conn = MenuConnection::Of(app());
    if (!conn.configured) {
        engine::log::Info("no room server configured; online play is off");
        if (offlineNotice) offlineNotice->SetActive(true);
        return;
    }
    net::ClientSettings s = conn.settings;
    s.autoConnectBestRegion = false;  // the launcher chooses (stored or best region)
    s.fixedRegion.clear();
    s.connectTimeoutMs = std::min(s.connectTimeoutMs, kConnectTimeoutMs);
    // Empty while the name panel is unanswered: keep the stand-in the panel gave the service.
    if (!GameData::NickName().empty()) c->SetNickname(GameData::NickName());
    c->ConnectUsingSettings(s);
}

void Launcher::ConnectToRegionIndex(int index) {
    net::Client* c = GameNetwork::Client();
    if (!c || index < 0 || index >= static_cast<int>(data->RegionsList.size())) return;
    const std::string& code = data->RegionsList[static_cast<size_t>(index)];
    if (c->ConnectToRegion(code)) return;
    // No region list yet (the name server was never reached): go through it to that region.
    const MenuConnection& conn = MenuConnection::Of(app());
    if (!conn.configured) return;
    net::ClientSettings s = conn.settings;
    s.fixedRegion = code;
    s.connectTimeoutMs = std::min(s.connectTimeoutMs, kConnectTimeoutMs);
    c->ConnectUsingSettings(s);
}

void Launcher::OnConnected() { ConnectionEstablished(); }

void Launcher::OnRegionListReceived(const std::vector<net::Region>&) {
    if (net::Client* c = GameNetwork::Client()) c->PingRegions();
}

void Launcher::OnRegionPingCompleted(const std::vector<net::Region>& regions) {
    net::Client* c = GameNetwork::Client();
    if (!c || regions.empty()) return;
    const net::Region& best = *std::min_element(
        regions.begin(), regions.end(),
        [](const net::Region& a, const net::Region& b) { return a.pingMs < b.pingMs; });
    engine::log::Info("Best Region {} {}", best.code, best.pingMs);
    if (DefaultRegion == -1) {
        auto it = std::find(data->RegionsList.begin(), data->RegionsList.end(), best.code);
        if (it != data->RegionsList.end()) {
            DefaultRegion = static_cast<int>(it - data->RegionsList.begin());
            c->ConnectToRegion(best.code);
        } else {
            c->ConnectToRegion(best.code);
        }
    } else {
        ConnectToRegionIndex(DefaultRegion);
    }
    engine::log::Info("chosen Region {}", DefaultRegion);
}

void Launcher::ConnectionEstablished() {
    InJoining() = false;
    if (offlineNotice) offlineNotice->SetActive(false);
    if (region_list) {
        if (DefaultRegion != -1) region_list->SetValueWithoutNotify(DefaultRegion);
        region_list->interactable = true;
    }
    // A closing title is still active while it shrinks: ask which panel was opened last.
    if (title && (!title->activeSelf() || m_open != title)) OpenMenu(*title);
    engine::log::Info("Network connected");
}

void Launcher::OnConnectedToMaster() {
    net::Client* c = GameNetwork::Client();
    ConnectionEstablished();
    engine::log::Info("Connected to Master");
    if (c) {
        c->JoinLobby();
        c->automaticallySyncScene = true;
    }
    InJoining() = false;
}

void Launcher::OnJoinedLobby() {
    engine::log::Info("Joined Lobby");
    if (msg) msg->SetActive(false);
    InJoining() = false;
    // The fetch is bounded by its short time-out; the cap waits for it rather than testing
    // against defaults a moment before the configured value arrives.
    const CCUManage* ccu = CCUManage::main();
    m_capPending = ccu && !ccu->fetchDone();
    if (!m_capPending) PlayerCapTest();
}

void Launcher::PlayerCapTest() {
    net::Client* c = GameNetwork::Client();
    const CCUManage* ccu = CCUManage::main();
    std::int32_t cap = 0;
    if (ccu) {
        cap = ccu->GetCcuCount(DefaultRegion);
    } else if (DefaultRegion >= 0 && static_cast<size_t>(DefaultRegion) < data->Max_CCU.size()) {
        cap = data->Max_CCU[static_cast<size_t>(DefaultRegion)];
    } else {
        cap = std::numeric_limits<std::int32_t>::max();
    }
    engine::log::Info("{} ccu", cap);
    if (c && cap < c->PlayersOnline()) {
        MaxCountReached = true;
        InJoining() = true;
        engine::log::Info("region full ({} online); staying offline", c->PlayersOnline());
        c->Disconnect();
    } else {
        MaxCountReached = false;
    }
}

void Launcher::ChangeRegion() {
    net::Client* c = GameNetwork::Client();
    const bool connected = c && c->IsConnected();
    if (!connected && !MaxCountReached) return;
    const int selected = region_list ? region_list->value() : DefaultRegion;
    if (selected < 0 || selected >= static_cast<int>(data->RegionsList.size())) return;
    InJoining() = true;
    if (loading) OpenMenu(*loading);
    changeregion = true;
    DefaultRegion = selected;
    app().prefs().SetInt("RegionPrefs", selected);
    if (connected) {
        c->Disconnect();
    } else {
        ConnectToRegionIndex(selected);
        changeregion = false;
    }
}

void Launcher::OnDisconnected(net::DisconnectCause cause) {
    if (changeregion) {
        ConnectToRegionIndex(DefaultRegion);
        changeregion = false;
        return;
    }
    // The room manager is winning the connection back; its card covers the menu meanwhile.
    if (RoomManager* rm = RoomManager::Instance(); rm && rm->in_reconnect) return;
    // Anything but our own request means the service could not be reached or dropped us:
    // the menu stays usable offline.
    if (cause != net::DisconnectCause::DisconnectByClient) {
        engine::log::Info("room service unavailable ({}); offline play only", net::ToString(cause));
        if (offlineNotice) offlineNotice->SetActive(true);
        if (title && m_open != title && !isloading) OpenMenu(*title);
    }
}

void Launcher::OnCreateRoomFailed(net::ErrorCode, const std::string& message) {
    ShowError("Room Creation Failed: " + message);
    InJoining() = true;
    if (net::Client* c = GameNetwork::Client()) c->Disconnect();
}

void Launcher::OnJoinRoomFailed(net::ErrorCode, const std::string& message) {
    ShowError("Room Joining Failed: " + message);
    InJoining() = true;
    if (net::Client* c = GameNetwork::Client()) c->Disconnect();
}

void Launcher::Update() {
    net::Client* c = GameNetwork::Client();
    if (m_capPending) {
        const CCUManage* ccu = CCUManage::main();
        if (!ccu || ccu->fetchDone()) {
            m_capPending = false;
            if (c && c->InLobby()) PlayerCapTest();
        }
    }
    if (!pingtext) return;
    if (c && c->IsConnectedAndReady() && DefaultRegion >= 0 &&
        DefaultRegion < static_cast<int>(data->RegionsList.size()))
        pingtext->text = fmt::format("{} ms   Region :{}", c->Ping(),
                                     data->RegionsList[static_cast<size_t>(DefaultRegion)]);
}
