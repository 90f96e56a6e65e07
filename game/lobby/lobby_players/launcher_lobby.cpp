// The launcher's part in the room lobby: the room-entry sequence (own avatar,
// kick row, unique nickname, free colour), the colour and avatar properties
// with the status keys they reset, the taken colours, and being kicked.

#include <memory>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "game/lobby/identity/player_skin_selector.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_players/lobby_player.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "net/view/view_system.h"

namespace {
void Put(net::Table& t, std::string_view key, net::Value v) {
    t.Set(std::string(key), std::move(v));
}
}  // namespace

// Walks the room's players once. Entries before the local one supply the names and colours to
// avoid and, through `i`, the local player's position in the list; at the local entry the avatar
// and kick row are created and the colour search starts.
void Launcher::EnterRoomLobby() {
    net::Client* c = GameNetwork::Client();
    const net::Room* r = c ? c->CurrentRoom() : nullptr;
    if (!r) return;
    // Publishes the stored colour with the status keys reset before anything reads them.
    SetPlayerProperty(GameData::currentSkin());
    if (Lobby) Lobby->SetActive(true);
    // The kick list belongs to the master client, so a panel left open is closed for everyone
    // else.
    if (BanButton) BanButton->SetActive(c->IsMasterClient());
    if (playerlistPanel && !c->IsMasterClient()) playerlistPanel->SetActive(false);
    net::ViewSystem* views = net::ViewSystem::Of(app());
    // Shared with the ChooseColor routine, which can outlive this call. Colours added later in the
    // loop are therefore seen by its later tries.
    auto taken = std::make_shared<std::vector<int>>();
    std::vector<std::string> names;
    int i = 0;
    for (const auto& [actor, p] : r->players) {
        if (actor != c->LocalActor()) {
            names.push_back(p.nickName);
            int color = 0;
            if (PropertyUtils::TryGetProperty(p.customProperties, PropertyKeys::color, color))
                taken->push_back(color);
            ++i;
            continue;
        }
        // Players beyond the last spawn point share it: with 4 points, `i` = 1 takes the second
        // and `i` = 6 takes the fourth. Without points the avatar starts at the origin.
        const glm::vec3 at = i < static_cast<int>(spawnpoints.size())
                                 ? spawnpoints[static_cast<size_t>(i)]
                                 : (spawnpoints.empty() ? glm::vec3(0) : spawnpoints.back());
        engine::GameObject* avatar =
            views ? views->Instantiate(LobbyPlayer::kTemplate, at) : nullptr;
        std::string nick = c->Nickname();
        // A clash appends the position in the list: a second "Ann" with two players ahead of her
        // becomes "Ann2". The new name goes to the network client and to GameData, so both agree.
        for (const std::string& n : names)
            if (n == nick) {
                nick += std::to_string(i);
                c->SetNickname(nick);
                GameData::NickName() = nick;
                engine::log::Info("nickname taken in the room; now '{}'", nick);
                break;
            }
        LobbyPlayer* lp = avatar ? avatar->GetComponent<LobbyPlayer>() : nullptr;
        if (lp) lp->Playername = nick;
        // Comes after the renaming because the row reads its owner's nickname from the room when
        // it starts, and finds the avatar by that name.
        if (views) views->Instantiate("Playerkickui");
        StartRoutine(ChooseColor(taken));
        if (lp) {
            lp->SetCurrentskin(GameData::currentSkin());
            lp->SetCurrentavatar(GameData::currentAvatar());
        }
        ++i;
    }
    UpdateSkinSelector();
}

// Tries the stored colour first, then random ones, one per frame, until one is not in `taken`.
// With 0 and 2 taken, a stored 2 is redrawn while a stored 5 is published at once. With no palette
// to draw from, a taken colour is kept.
engine::Routine Launcher::ChooseColor(std::shared_ptr<std::vector<int>> taken) {
    int candidate = GameData::currentSkin();
    const int n = data ? static_cast<int>(data->skincolors.size()) : 0;
    while (HaveColor(*taken, candidate)) {
        if (n <= 0) co_return;
        candidate = app().random().Range(0, n);
        co_await engine::NextFrame{};
    }
    SetPlayerProperty(candidate);
}

bool Launcher::HaveColor(const std::vector<int>& array, int rand) {
    for (int v : array)
        if (v == rand) return true;
    return false;
}

// Stores the colour locally and in the preferences first, so the choice survives outside a room
// too, where only the selector is refreshed. In a room it also publishes colour and avatar and
// resets the status keys, so changing colour withdraws the player's ready state.
void Launcher::SetPlayerProperty(int v) {
    GameData::currentSkin() = v;
    UpdateMenu_avatar();
    app().prefs().SetInt("currentSkin", v);
    net::Client* c = GameNetwork::Client();
    if (!c || !c->InRoom()) {
        if (selector) selector->UpdateLocal();
        return;
    }
    // One table, so the colour and the reset status keys go out in a single call.
    net::Table t;
    Put(t, PropertyKeys::color, net::Value(v));
    Put(t, PropertyKeys::avatar, net::Value(GameData::currentAvatar()));
    Put(t, PropertyKeys::IsReady, net::Value(false));
    Put(t, PropertyKeys::MyStatus, net::Value(true));
    Put(t, PropertyKeys::AvaterCreated, net::Value(false));
    Put(t, PropertyKeys::ImImposter, net::Value(false));
    Put(t, PropertyKeys::HideBody, net::Value(false));
    c->SetLocalPlayerProperties(t);
    app().prefs().SetInt("currentSkin", GameData::currentSkin());
    app().prefs().SetInt("currentAvatar", GameData::currentAvatar());
}

// The avatar counterpart of SetPlayerProperty. In a room it clears IsReady but leaves the other
// status keys alone, as they are reset with the colour.
void Launcher::SetPlayerAvatarProperty(int v) {
    GameData::currentAvatar() = v;
    UpdateMenu_avatar();
    app().prefs().SetInt("currentAvatar", v);
    app().prefs().SetInt("currentSkin", GameData::currentSkin());
    app().prefs().SetInt("currentAvatar", GameData::currentAvatar());
    net::Client* c = GameNetwork::Client();
    if (!c || !c->InRoom()) {
        if (selector) selector->UpdateLocal();
        return;
    }
    net::Table t;
    Put(t, PropertyKeys::color, net::Value(GameData::currentSkin()));
    Put(t, PropertyKeys::avatar, net::Value(GameData::currentAvatar()));
    Put(t, PropertyKeys::IsReady, net::Value(false));
    c->SetLocalPlayerProperties(t);
}

// Rebuilds the taken colours from nothing on each call, so a colour that was given up becomes free
// again. The local player's own published colour is in the list as well.
void Launcher::UpdateSkinSelector() {
    takenColors.clear();
    const net::Room* r = GameNetwork::CurrentRoom();
    if (!r) return;
    for (const auto& [actor, p] : r->players) {
        int color = 0;
        // A player who has not published a colour yet blocks none.
        if (PropertyUtils::TryGetProperty(p.customProperties, PropertyKeys::color, color))
            takenColors.push_back(color);
    }
    // Bots' colours are read from their avatars rather than from the room's player entries.
    for (LobbyPlayer* lp : app().FindObjectsOfType<LobbyPlayer>())
        if (lp->IsBot()) takenColors.push_back(lp->currentskin());
    if (selector) selector->PlayerUpdate(takenColors);
}

// Runs the full rebuild whichever player or key changed, which keeps the selector in step with the
// room.
void Launcher::OnPlayerPropertiesUpdate(const net::Player&, const net::Table&) {
    UpdateSkinSelector();
}

// Leaves the room at once and sets the message; DelayError opens the error page a second later,
// with the text already in place.
void Launcher::YouKicked(const std::string& _name) {
    LeaveRoom();
    if (errorText) errorText->text = "You were banned from " + _name;
    StartRoutine(DelayError());
}

engine::Routine Launcher::DelayError() {
    co_await engine::WaitSeconds{1.0f};
    if (error) OpenMenu(*error);
}
