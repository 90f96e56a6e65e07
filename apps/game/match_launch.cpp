#include "match_launch.h"

#include "test_room_host.h"


#include <algorithm>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/actions/sabotage_showcase.h"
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
#include "game/meeting/voting_panel.h"
#include "net/view/view_system.h"

namespace {

// Stands in for the menu: the next match starts once this scene is up.
class Relauncher : public engine::Component {
public:
    MatchLaunch launch;
    void Start() override { StartMatch(app(), launch); }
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

// Stands in for the menu's online entry: connect, join or create the test room, and (as
// master) load the match once the wanted number of humans is in.
class OnlineLauncher : public engine::Component {
public:
    MatchLaunch launch;
    void Start() override {
        net::Client* c = GameNetwork::Client();
        if (!c) {
            engine::log::Error("online test match without a network client");
            return;
        }
        c->automaticallySyncScene = true;
        if (!c->IsConnected()) {
            net::ClientSettings s;
            s.nameServerHost = TestRoomHost();
            s.nameServerPort = launch.nameServerPort > 0 ? uint16_t(launch.nameServerPort)
                                                         : kTestNameServerPort;
            s.appVersion = kTestAppVersion;
            s.fixedRegion = "local";
            c->SetNickname(GameData::NickName());
            c->SetUserId(GameData::NickName() + "-" + TestRoomUserSuffix());
            c->ConnectUsingSettings(s);
        }
    }
    void Update() override {
        net::Client* c = GameNetwork::Client();
        if (!c) return;
        if (!c->InRoom()) {
            if (c->State() == net::ClientState::ConnectedToMaster && !m_joining) {
                m_joining = true;
                net::RoomOptions o;
                o.maxPlayers = 10;
                c->JoinOrCreateRoom(launch.room, o);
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
    bool m_entered = false;
    bool m_loading = false;
};

}  // namespace

void RegisterMatchScenes(engine::App& app, const MatchLaunch& launch) {
    MatchScene::Register(app);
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
    app.RegisterScene(SceneIndex::Menu, "menu (stand-in)", [launch](engine::App& a) {
        if (launch.mode == "online")
            a.CreateObject("Online Launcher").AddComponent<OnlineLauncher>().launch = launch;
        else
            a.CreateObject("Relauncher").AddComponent<Relauncher>().launch = launch;
    });
}

void StartMatch(engine::App& app, const MatchLaunch& launch) {
    engine::App::Scope scope(app);
    GameData& asset = GameData::Asset(app);
    ModeSelection::MenuStart(asset);
    if (GameData::NickName().empty()) GameData::NickName() = "Player";
    const int players = std::clamp(launch.players, 1, 30);
    if (launch.mode == "online") {
        RegisterBotNetworkDataType();
        if (!net::ViewSystem::Of(app)) net::ViewSystem::Install(app);
        if (launch.nameServerPort == 0) EnsureTestServer(app);
        GameData::mode() = NetworkMode::Online;
        app.LoadScene(SceneIndex::Menu);
    } else if (launch.mode == "freeplay") {
        ModeSelection::FreePlay();
    } else if (launch.mode == "missions") {
        ModeSelection::Missions();
    } else {
        ModeSelection::RoomListOffline(players, players > 10 ? 3 : asset.ImposterCountTest);
    }
}
