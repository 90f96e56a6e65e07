#include "match_launch.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/actions/sabotage_showcase.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_scene.h"
#include "game/match/bot_network_data.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/game_network.h"
#include "game/match/match_scene.h"
#include "game/match/messages.h"
#include "game/match/mode_selection.h"
#include "game/match/my_pv.h"
#include "game/match/property_keys.h"
#include "game/match/property_utils.h"
#include "game/modes/find_blocks/find_blocks_scene.h"
#include "game/meeting/voting_panel.h"
#include "net/view/view_system.h"

namespace {

// Runs a menu entry once the menu's launcher has started, as a press of its button would;
// an online entry waits until the launcher is in the lobby or has given up connecting.
class MenuShortcut : public engine::Component {
public:
    std::function<void(Launcher&)> entry;
    bool online = false;
    void Start() override {
        if (!Launcher::Instance()) engine::log::Error("--mode: the menu has no launcher");
    }
    void Update() override {
        Launcher* l = Launcher::Instance();
        if (m_done || !l) return;
        const bool gaveUp = l->MaxCountReached || (l->offlineNotice && l->offlineNotice->activeSelf());
        if (online && l->state() != LauncherState::InLobby && !gaveUp) return;
        m_done = true;
        entry(*l);
    }

private:
    bool m_done = false;
};

// Decides the match after a set time, the way the master's win check announces it.
class ScriptedEnd : public engine::Component {
public:
    float after = 0;
    bool impostersWin = false;
    void Update() override {
        elapsed += app().time().deltaTime();
        if (sent || !GameManager::GameStart() || elapsed < after) return;
        sent = true;
        GameManager::GameEnd() = true;
        if (VotingPanel* vp = VotingPanel::main(); vp && vp->pv)
            vp->pv->RPC(Msg::GameOver, MessageTarget::All, impostersWin);
    }

private:
    bool sent = false;
    float elapsed = 0;
};

// Stands in for the menu's online entry until its room pages exist: once the menu's
// launcher is in the lobby, join or create the test room, and (as master) load the match
// once the wanted number of humans is in.
class OnlineLauncher : public engine::Component {
public:
    MatchLaunch launch;
    void Update() override {
        net::Client* c = GameNetwork::Client();
        if (!c) return;
        if (!c->InRoom()) {
            if (c->InLobby() && !m_joining) {
                m_joining = true;
                // Back to a seat this device still holds (the last run ended
                // without leaving); a refused rejoin falls back to a plain join.
                if (!m_triedRejoin && !GameNetwork::StoredSeatUser(app().prefs()).empty()) {
                    m_triedRejoin = true;
                    c->RejoinRoom(launch.room);
                    return;
                }
                net::RoomOptions o;
                o.maxPlayers = 10;
                c->JoinOrCreateRoom(launch.room, o);
            }
            // A refused rejoin: the menu shows why and disconnects; connect again and join.
            const bool idle = c->State() == net::ClientState::ConnectedToMaster ||
                              c->State() == net::ClientState::Disconnected;
            if (idle && m_triedRejoin && !m_fellBack) {
                m_fellBack = true;
                m_joining = false;
                if (Launcher* l = Launcher::Instance(); l && !c->IsConnected()) l->RequireLobby();
            }
            return;
        }
        if (!m_entered) {
            m_entered = true;
            GameData::mode() = NetworkMode::Online;
            if (GameData* d = GameData::data()) GameData::setting() = &d->defaultsetting10online;
            // A new match: this client has no character yet and is not ready.
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::AvaterCreated, false);
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::IsReady, false);
            // The lobby would let each player pick; here the seat decides the colour.
            const GameData* d = GameData::data();
            const int palette =
                d && !d->skincolors.empty() ? static_cast<int>(d->skincolors.size()) : 1;
            GameData::currentSkin() = (c->LocalActor() - 1) % palette;
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::color, GameData::currentSkin());
            PropertyUtils::SetLocalPlayerProperty(PropertyKeys::avatar, GameData::currentAvatar());
            if (c->IsMasterClient())
                PropertyUtils::SetRoomProperty(PropertyKeys::InGamePlay, false);
            engine::log::Info("in test room '{}' as actor {}; waiting for {} players", launch.room,
                              c->LocalActor(), launch.players);
        }
        const net::Room* room = c->CurrentRoom();
        if (c->IsMasterClient() && room && room->PlayerCount() >= launch.players && !m_loading) {
            m_loading = true;
            GameManager::PlayerCountOnStart() = room->PlayerCount();
            c->LoadLevel(SceneIndex::Match);
        }
    }

private:
    bool m_joining = false;
    bool m_triedRejoin = false, m_fellBack = false;
    bool m_entered = false;
    bool m_loading = false;
};

}  // namespace

void RegisterMatchScenes(engine::App& app, const MatchLaunch& launch) {
    MatchScene::Register(app);
    FindBlocksScene::Register(app);
    // The match scene itself, plus the screenshot helper when asked for.
    app.RegisterScene(SceneIndex::Match, "match", [launch](engine::App& a) {
        MatchScene::Build(a);
        if (launch.endAfter > 0) {
            auto& e = a.CreateObject("Scripted End").AddComponent<ScriptedEnd>();
            e.after = launch.endAfter;
            e.impostersWin = launch.impostersWin;
        }
        if (!launch.show.empty())
            a.CreateObject("Showcase").AddComponent<SabotageShowcase>().what = launch.show;
    });
    app.RegisterScene(SceneIndex::Menu, "menu", [launch](engine::App& a) {
        MenuScene::Build(a);
        if (launch.mode == "online")
            a.CreateObject("Online Launcher").AddComponent<OnlineLauncher>().launch = launch;
    });
}

void StartMatch(engine::App& app, const MatchLaunch& launch) {
    engine::App::Scope scope(app);
    app.LoadSceneNow(SceneIndex::Menu);
    if (GameData::NickName().empty()) GameData::NickName() = "Player";
    if (launch.mode == "online") return;  // the stand-in above takes the menu from the lobby
    const int players = std::clamp(launch.players, 1, 30);
    const std::string mode = launch.mode;
    auto& shortcut = app.CreateObject("Menu Shortcut").AddComponent<MenuShortcut>();
    shortcut.online = mode == "findblocks";
    shortcut.entry = [mode, players](Launcher& l) {
        if (mode == "findblocks") {
            l.StartFindBlocks();
        } else if (mode == "freeplay") {
            l.StartFreeplayGame();
        } else if (mode == "missions") {
            l.StartMissionsGame();
        } else {
            // A room-list entry's offline start: 3 imposters for big matches.
            GameData& d = *GameData::data();
            GameSetting& record = players <= 10 ? d.defaultsetting10offline : d.defaultsetting30offline;
            l.StartOfflineGame(players, players > 10 ? 3 : d.ImposterCountTest, record);
        }
    };
}
