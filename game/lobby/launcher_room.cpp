// The launcher's room settings: visibility, the master's setting steps sent as
// room properties, and every client's copy of the room's six settings.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/network_notification.h"
#include "game/lobby/settings/game_setting_ui.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "net/view/view_system.h"

// Does nothing outside a room or for a client who is not the master.
void Launcher::RoomVisible(bool v) {
    net::Client* c = GameNetwork::Client();
    if (c && c->InRoom() && c->IsMasterClient()) c->SetRoomVisible(v);
}

void Launcher::RoomPropertyUpdate(const std::string& _name, float value) {
    PropertyUtils::SetRoomProperty(_name, value);
}

// Copies the room's values into the record that GameData::setting() points to, which is the one
// CreateRoom chose if this client made the room. The copy happens whatever v is; v only decides
// whether the settings panel is refreshed too.
void Launcher::UpdateRoomprops(bool v) {
    const net::Room* current = GameNetwork::CurrentRoom();
    GameSetting* s = GameData::setting();
    if (!current || !s) return;
    // An absent key, or one holding no float, leaves its field as it is.
    auto read = [&](std::string_view key, float& field) {
        if (const net::Value* value = current->customProperties.Find(std::string(key)))
            if (const float* f = value->Get<float>()) field = *f;
    };
    read(PropertyKeys::speedmultiple, s->speedmultiple);
    read(PropertyKeys::DisscussionTime, s->DisscussionTime);
    read(PropertyKeys::VotingTime, s->VotingTime);
    read(PropertyKeys::EmergencyCooldown, s->EmergencyCooldown);
    read(PropertyKeys::KillCoolDown, s->KillCoolDown);
    read(PropertyKeys::SabotageCoolDown, s->SabotageCooldown);
    engine::log::Info("room speed factor {}", s->speedmultiple);
    if (v)
        if (gameSettingUI* ui = gameSettingUI::ui())
            ui->OnClientValueChange(current->options.isVisible);
}

// The room name is stored first, even for a find-blocks room, so that JoinRoom can later tell a
// return from a first visit. EnterFindBlocksRoom comes next because it takes over completely: when
// it returns true, none of the crew-room panels below may open.
void Launcher::OnJoinedRoom() {
    net::Client* c = GameNetwork::Client();
    if (!c) return;
    if (const net::Room* r = c->CurrentRoom()) PreviousJoinRoom() = r->name;
    if (EnterFindBlocksRoom()) return;
    UpdateRoomprops(true);
    // Stays empty when the room publishes no match ID, which blanks the label instead of leaving
    // an earlier room's ID on it.
    std::string pass;
    PropertyUtils::TryGetRoomProperty(PropertyKeys::Passward, pass);
    if (roomPassText) roomPassText->text = pass.empty() ? "" : "Match ID " + pass;
    if (gameSettingUI* ui = gameSettingUI::ui()) ui->OnChangeServer(c->IsMasterClient());
    RefreshStartButton();
    if (room) OpenMenu(*room);
    EnterRoomLobby();
}

// The master's record is updated as well, but the master's panel is not refreshed from the report.
// Without a client, v is false.
void Launcher::OnRoomPropertiesUpdate(const net::Table&) {
    net::Client* c = GameNetwork::Client();
    UpdateRoomprops(c && !c->IsMasterClient());
}

// Master rights can move while the room is open, so the setting controls, the ban button and the
// start button are all set again for both the old and the new role.
void Launcher::OnMasterClientSwitched(const net::Player&) {
    net::Client* c = GameNetwork::Client();
    if (gameSettingUI* ui = gameSettingUI::ui()) ui->OnChangeServer(c && c->IsMasterClient());
    if (BanButton) BanButton->SetActive(c && c->IsMasterClient());
    RefreshStartButton();
}

void Launcher::OnPlayerEnteredRoom(const net::Player&) { RefreshStartButton(); }

void Launcher::OnPlayerLeftRoom(const net::Player& player) {
    RefreshStartButton();
    if (NetworkNotification* n = NetworkNotification::notify())
        n->AddMsg(player.nickName + NetworkNotification::kLeft, player.nickName);
    net::Client* c = GameNetwork::Client();
    // Each remaining client gets this callback, but only the master cleans up. Dropping the
    // leaver's buffered calls keeps them from being replayed to players who join later.
    if (!c || !c->IsMasterClient()) return;
    if (auto* views = net::ViewSystem::Of(app())) views->DestroyPlayerObjects(player.actorNumber);
    c->RemoveBufferedRpcs(player.actorNumber);
}
