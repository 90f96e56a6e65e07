/*
 * Fills the level banner with the current level's index and role, and logs the level's bot count;
 * both components switch themselves off outside Missions mode.
 */
#include "game/missions/mission_level_ui.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "game/match/game_data.h"
#include "game/missions/level_manager.h"

void MissionLevelUI::Awake() {
    if (GameData::mode() != NetworkMode::Missions) gameObject().SetActive(false);
}

void MissionLevelUI::Start() {
    // CurrentLevel may load the table here. Without a level the text and role chips stay as they
    // were built.
    const Level* level = LevelManager::Instance().CurrentLevel();
    if (!level) return;
    if (levelText) levelText->text = fmt::format("LEVEL {0}", level->index);
    // Exactly one role is chosen, so the two chips are never both switched on here.
    const bool imposter = level->playerSetup.role == LevelRole::Imposter;
    if (imposterUI) imposterUI->SetActive(imposter);
    if (crewUI) crewUI->SetActive(!imposter);
}

void PlayerManagerMissions::Awake() {
    if (GameData::mode() != NetworkMode::Missions) {
        SetEnabled(false);
        return;
    }
    if (const Level* level = LevelManager::Instance().CurrentLevel())
        engine::log::Info("missions level {}: {} bots", level->index, level->bots.size());
}
