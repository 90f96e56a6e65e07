#include "match_launch.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/messages.h"
#include "game/match/mode_selection.h"
#include "game/match/my_pv.h"
#include "game/meeting/voting_panel.h"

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
    });
    app.RegisterScene(SceneIndex::Menu, "menu (stand-in)", [launch](engine::App& a) {
        a.CreateObject("Relauncher").AddComponent<Relauncher>().launch = launch;
    });
}

void StartMatch(engine::App& app, const MatchLaunch& launch) {
    engine::App::Scope scope(app);
    GameData& asset = GameData::Asset(app);
    ModeSelection::MenuStart(asset);
    if (GameData::NickName().empty()) GameData::NickName() = "Player";
    const int players = std::clamp(launch.players, 1, 30);
    if (launch.mode == "freeplay") {
        ModeSelection::FreePlay();
    } else if (launch.mode == "missions") {
        ModeSelection::Missions();
    } else {
        if (launch.mode != "offline")
            engine::log::Warn("mode '{}' cannot start here; offline match instead", launch.mode);
        ModeSelection::RoomListOffline(players, players > 10 ? 3 : asset.ImposterCountTest);
    }
}
