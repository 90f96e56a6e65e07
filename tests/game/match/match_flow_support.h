/*
 * Sets the static GameData fields, loads the match scene from them and then lets a test step time
 * and read the running match. Those fields are shared by the whole process, so keep only one
 * LocalMatch alive at a time.
 */
#pragma once
// One local match scene in its own App: the mode, players and imposters set
// as the menu would, the real scene built, frames stepped on demand.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_scene.h"
#include "game/match/match_windows.h"
#include "game/match/player_manager_local.h"
#include "game/meeting/voting_panel.h"
#include "game/player/player_controller.h"

namespace matchtest {

/// Counts "GameOver" as it reaches the meeting panel's object.
class GameOverCounter : public engine::Component {
public:
    std::vector<bool> results;
    void Awake() override {
        // One entry per message, true when the imposters won.
        RegisterMessageOf<bool>("GameOverLocal", [this](const bool& v) { results.push_back(v); });
    }
};

struct LocalMatch {
    engine::App app;
    // Declared after app, so it is built after it and destroyed before it.
    engine::App::Scope scope{app};
    GameData* d = nullptr;
    bool menuLoaded = false;

    LocalMatch(NetworkMode mode, int players, int imposters, std::uint64_t seed = 1, int skin = 0)
        : app(engine::AppConfig{.name = "match", .seed = seed}) {
        d = &GameData::Asset(app);
        GameData::data() = d;
        // The human is one of the players: 10 players make 9 bots.
        d->BotCountOffline = players - 1;
        d->ImposterCountOffline = imposters;
        GameData::mode() = mode;
        // Every mode but free play gets the offline settings, Online included.
        GameData::setting() = mode == NetworkMode::FreePlay ? &d->defaultsettingFreePlay
                                                            : &d->defaultsetting10offline;
        GameData::currentSkin() = skin;
        GameData::NickName() = "Me";
        // The menu is a stub that only notes it was loaded.
        app.RegisterScene(SceneIndex::Menu, "menu", [this](engine::App&) { menuLoaded = true; });
        MatchScene::Register(app);
        app.LoadSceneNow(SceneIndex::Match);
    }

    void Seconds(float s, float dt = 1.0f / 60.0f) { app.RunFor(s, dt); }

    GameManager& gm() { return *GameManager::manager(); }
    PlayerManagerLocal& spawner() { return *app.FindObjectOfType<PlayerManagerLocal>(); }
    std::vector<PlayerController*> characters() {
        return app.FindObjectsOfType<PlayerController>();
    }
    GameOverCounter& counter() {
        auto* c = VotingPanel::main()->gameObject().GetComponent<GameOverCounter>();
        // Later calls return the same counter with its results. It misses whatever was sent before
        // the first call.
        return c ? *c : VotingPanel::main()->gameObject().AddComponent<GameOverCounter>();
    }
    int imposters() {
        auto all = characters();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [](auto* p) { return p->imImposter(); }));
    }
    /// Names under the figures the window shows, in figure order.
    std::vector<std::string> shownFigures() {
        std::vector<std::string> out;
        // A figure without a label adds an empty string, so the size still counts the figures
        // shown.
        for (PreviewFigure* f : *gm().VisualPlayers)
            if (f->shown()) out.push_back(f->label ? f->label->text : "");
        return out;
    }
};

}  // namespace matchtest
