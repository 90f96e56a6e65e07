#include "engine/core/game_object.h"
#include "game/actions/input_manager.h"
#include "game/match/game_manager.h"
#include "game/missions/kinds/mission_kinds.h"

bool MakeSabotage::IsCompleted() {
    // The panel the sabotage button toggles (the match manager's, else the HUD's own).
    const GameManager* gm = GameManager::manager();
    const InputManager* hud = InputManager::manager();
    const engine::GameObject* panel = gm && gm->sabotagepanel ? gm->sabotagepanel
                                      : hud                   ? hud->sabotagepanel
                                                              : nullptr;
    return panel && panel->activeInHierarchy();
}
