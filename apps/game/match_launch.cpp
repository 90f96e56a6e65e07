#include "match_launch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "net/server/embedded_server.h"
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

// Online test rooms meet on a room server inside the first desktop instance; later
// instances find its ports taken and connect to it instead.
constexpr std::uint16_t kTestNameServerPort = 5155;
constexpr std::uint16_t kTestRegionPort = 5156;
constexpr char kTestAppVersion[] = "desktop-test";

// Owns the server for the App's lifetime, so it stops before the process tears down.
class TestServerHolder : public engine::Component {
public:
    std::unique_ptr<net::EmbeddedServer> server;
    void OnDestroy() override {
        if (server) server->Stop();
        server.reset();
    }
};

// The room server's sockets allow address reuse; a plain probe bind tells whether one runs.
bool PortFree(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

void EnsureTestServer(engine::App& app) {
    if (app.FindObjectOfType<TestServerHolder>()) return;
    if (!PortFree(kTestNameServerPort)) {
        engine::log::Info("a test room server runs on 127.0.0.1:{}; joining it",
                          kTestNameServerPort);
        return;
    }
    net::ServerConfig cfg = net::EmbeddedServer::LocalConfig();
    cfg.nameServerPort = kTestNameServerPort;
    cfg.regions = {{"local", kTestRegionPort}};
    auto server = std::make_unique<net::EmbeddedServer>();
    if (auto ok = server->Start(cfg); ok) {
        engine::log::Info("test room server on 127.0.0.1:{}", kTestNameServerPort);
        engine::GameObject& o = app.CreateObject("Test Room Server");
        app.DontDestroyOnLoad(o);
        o.AddComponent<TestServerHolder>().server = std::move(server);
    } else {
        engine::log::Info("test room server not started here ({}); joining the one running",
                          ok.error());
    }
}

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
            s.nameServerPort = kTestNameServerPort;
            s.appVersion = kTestAppVersion;
            s.fixedRegion = "local";
            c->SetNickname(GameData::NickName());
            // A seat kept from a run that ended without leaving is returned to
            // under the same user id; otherwise every run is a new player.
            std::string stored = GameNetwork::StoredSeatUser(app().prefs());
            c->SetUserId(stored.empty() ? GameData::NickName() + "-" + std::to_string(::getpid())
                                        : stored);
            c->ConnectUsingSettings(s);
        }
    }
    void Update() override {
        net::Client* c = GameNetwork::Client();
        if (!c) return;
        if (!c->InRoom()) {
            if (c->State() == net::ClientState::ConnectedToMaster && !m_joining) {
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
            if (c->State() == net::ClientState::ConnectedToMaster && m_triedRejoin && !m_fellBack) {
                m_fellBack = true;
                m_joining = false;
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
        if (net::Client* c = GameNetwork::Client()) GameNetwork::KeepSeatTokensIn(*c, app.prefs());
        EnsureTestServer(app);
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
