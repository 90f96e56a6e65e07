#pragma once
// The offline match a benchmark measures, set up as the menu would: the game
// data, mode and setting, bots and imposters, a stand-in menu scene.

#include "engine/core/app.h"
#include "game/match/game_data.h"
#include "game/match/match_scene.h"

namespace benchsetup {

inline void RegisterOfflineMatch(engine::App& app, int players, int imposters) {
    GameData& d = GameData::Asset(app);
    GameData::data() = &d;
    d.BotCountOffline = players - 1;
    d.ImposterCountOffline = imposters;
    GameData::mode() = NetworkMode::Offline;
    GameData::setting() = &d.defaultsetting10offline;
    app.RegisterScene(SceneIndex::Menu, "menu", [](engine::App&) {});
    MatchScene::Register(app);
}

}  // namespace benchsetup
