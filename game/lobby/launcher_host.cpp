// The launcher's hosting: the room name and match ID of a new room, the
// crew-room properties and options, room creation from the two panels, and
// the master's start of the online match.

#include <algorithm>
#include <cctype>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/online_bots/online_with_bots_launcher.h"
#include "game/lobby/rooms/toggle_ui.h"
#include "game/match/game_data.h"
#include "game/match/game_network.h"
#include "game/match/mode_selection.h"
#include "game/match/network_mode.h"
#include "game/match/property_keys.h"
#include "net/view/view_system.h"

namespace {

// Milliseconds, so 30 seconds. CrewRoomOptions uses it both for a dropped player's place and for
// an empty room, and JoinRoom's rejoin depends on that place still being held.
constexpr int kRoomTtlMs = 30000;

std::string Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// Takes unsigned char because std::isalnum is undefined for negative values, which a plain char
// can hold for bytes above 127.
bool NameChar(unsigned char ch) {
    return std::isalnum(ch) || ch == ' ' || ch == '-' || ch == '_' || ch == '.' || ch == '\'';
}

}  // namespace

// Trims the caller's string in place and returns the text of the problem. An empty result means
// either a valid name or a blank one, so the caller must also test the name, as CreateRoom does.
std::string Launcher::CheckRoomName(std::string& name) {
    name = Trimmed(name);
    if (name.empty()) return {};
    if (!std::all_of(name.begin(), name.end(), [](char c) { return NameChar(static_cast<unsigned char>(c)); }))
        return "Room names use letters A-Z, digits, spaces, - _ . and '";
    // The length is taken after trimming, so spaces around the name do not count towards the
    // limit.
    if (static_cast<int>(name.size()) > kRoomNameLimit)
        return "Room names have at most " + std::to_string(kRoomNameLimit) + " characters";
    return {};
}

// The ID is kept in randomRoom_pass as well as shown in the field. GetDefaultProperties publishes
// the kept copy, so editing the suggested name leaves the match ID unchanged.
void Launcher::SetRandomRoomName(engine::ui::InputField& field) {
    randomRoom_pass = GetRandomMatchID();
    field.SetText("Room" + randomRoom_pass);
}

void Launcher::SetRoomPass(const std::string& pass) { randomRoom_pass = pass; }

void Launcher::CreateRoom10() {
    if (!_Count || !_Count->field) return;
    CreateRoom(_Count->field->text(), _Count->Impvalue, _Count->Playervalue, false,
               data->defaultsetting10online);
}

void Launcher::CreateRoom30() {
    if (!_Count30 || !_Count30->field) return;
    CreateRoom(_Count30->field->text(), _Count30->Impvalue, _Count30->Playervalue, true,
               data->defaultsetting30online);
}

// Besides building the table, this refreshes the match ID label from randomRoom_pass, so the ID
// must be set before the call. The setting values are stored as floats, and UpdateRoomprops skips
// a key that holds any other type.
net::Table Launcher::GetDefaultProperties(const GameSetting& setting, int imp, bool mode) {
    namespace K = PropertyKeys;
    net::Table t;
    auto set = [&t](std::string_view key, net::Value v) { t.Set(std::string(key), std::move(v)); };
    set(K::ImposterCount, net::Value(imp));
    set(K::Visible, net::Value(true));
    set(K::RoomIsReady, net::Value(false));
    set(K::InGamePlay, net::Value(false));
    set(K::TaskCount, net::Value(10));
    set(K::TaskProgress, net::Value(0));
    set(K::Mode30, net::Value(mode));
    set(K::Passward, net::Value(randomRoom_pass));
    set(K::speedmultiple, net::Value(setting.speedmultiple));
    set(K::DisscussionTime, net::Value(setting.DisscussionTime));
    set(K::VotingTime, net::Value(setting.VotingTime));
    set(K::EmergencyCooldown, net::Value(setting.EmergencyCooldown));
    set(K::KillCoolDown, net::Value(setting.KillCoolDown));
    set(K::SabotageCoolDown, net::Value(setting.SabotageCooldown));
    if (roomPassText) roomPassText->text = randomRoom_pass.empty() ? "" : "Match ID " + randomRoom_pass;
    return t;
}

net::RoomOptions Launcher::CrewRoomOptions(int players) {
    net::RoomOptions o;
    o.maxPlayers = players;
    o.isVisible = true;
    o.isOpen = true;
    o.playerTtlMs = kRoomTtlMs;
    o.emptyRoomTtlMs = kRoomTtlMs;
    o.cleanupCacheOnLeave = true;
    o.publishUserId = true;
    // A room in the lobby list shows only the custom properties named here. OnRoomListUpdate needs
    // the imposter count to pick a list and the match ID for the search, and QuickPlay filters on
    // Mode30.
    o.customRoomPropertiesForLobby = {std::string(PropertyKeys::ImposterCount),
                                      std::string(PropertyKeys::Passward),
                                      std::string(PropertyKeys::Mode30)};
    return o;
}

// Checks the name, then the lobby, and only then changes shared state, so a refused attempt leaves
// the current setting, skin and saved room name alone. A blank name hides the error line and stops
// without a message.
void Launcher::CreateRoom(const std::string& typed, int imp, int players, bool mode,
                          GameSetting& record) {
    std::string name = typed;
    const std::string problem = CheckRoomName(name);
    if (engine::ui::Text* line = mode ? createError30 : createError) {
        line->text = problem;
        line->gameObject().SetActive(!problem.empty());
    }
    if (name.empty() || !problem.empty()) return;
    net::Client* c = GameNetwork::Client();
    if (!c || !c->InLobby()) {
        RequireLobby();
        return;
    }
    // The live setting now points at the caller's record instead of a copy. UpdateRoomprops later
    // writes the room's values into that same record, so it must outlive the room.
    GameData::setting() = &record;
    if (!data->skincolors.empty()) {
        // The upper bound is exclusive: with 12 colours the result is 0 to 11. With no colours the
        // previous skin stays.
        GameData::currentSkin() =
            app().random().Range(0, static_cast<int>(data->skincolors.size()));
        app().prefs().SetInt("currentSkin", GameData::currentSkin());
    }
    const net::Table props = GetDefaultProperties(record, imp, mode);
    app().prefs().SetString("defaultlobby", name);
    c->CreateRoom(name, CrewRoomOptions(players), props);
    if (loading) OpenMenu(*loading);
    engine::log::Info("creating room with {} imposters", imp);
}

bool Launcher::StartButtonint() const {
    const net::Client* c = GameNetwork::Client();
    return c && c->InRoom() && c->IsMasterClient();
}

// Everyone in a room sees the button, but only the master can press it. It is called again
// whenever membership or the master changes.
void Launcher::RefreshStartButton() {
    if (!startGameButton) return;
    startGameButton->gameObject().SetActive(GameNetwork::InRoom());
    startGameButton->interactable = StartButtonint();
}

void Launcher::StartGame() {
    net::Client* c = GameNetwork::Client();
    // This test also proves that the client exists and is in a room, which is why c and r are used
    // below without a null check.
    if (!StartButtonint()) {
        engine::log::Info("only the master client starts the match");
        return;
    }
    if (withBots) withBots->StartGame();
    const net::Room* r = c->CurrentRoom();
    // Recorded before the level load, while the room still holds the players who are starting.
    PlayerCountOnStart() = r->PlayerCount();
    if (auto* views = net::ViewSystem::Of(app()))
        for (const auto& [actor, player] : r->players) views->DestroyPlayerObjects(actor);
    // Closing the room makes OnRoomListUpdate drop its row in other players' browsers, and hiding
    // it removes its match ID from their search.
    c->SetRoomOpen(false);
    c->SetRoomVisible(false);
    DelayLoad();
    c->LoadLevel(SceneIndex::Match);
}
