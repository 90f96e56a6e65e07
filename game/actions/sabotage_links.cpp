// Ties the sabotage and the vents to the HUD, the task system and the meeting
// intro, through the hooks each of them offers.

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/sabotage.h"
#include "game/actions/sabotage_scene.h"
#include "game/actions/task_manager.h"
#include "game/actions/vents_system.h"
#include "game/player/character_hooks.h"
#include "game/player/player_controller.h"

namespace SabotageScene {

// Most of these hooks look their receiver up at the moment of the call and do nothing when there
// is none, so Link may run before the HUD or the task manager exists.
void Link(engine::App& app) {
    Sabotage::Hooks& sh = Sabotage::hooks();
    sh.SabotageBut = [](bool t) {
        if (InputManager* im = InputManager::manager()) im->SabotageBut(t);
    };
    sh.sabotagecoldown = [](int seconds) {
        // The countdown is clamped for display: 3 shows "3", while -1 shows "0".
        if (InputManager* im = InputManager::manager(); im && im->sabotagecoldown)
            im->sabotagecoldown->text = std::to_string(seconds < 0 ? 0 : seconds);
    };
    sh.SabotageTask = [] {
        if (TaskManager* tm = TaskManager::instance()) tm->SabotageTask();
    };
    sh.DeActiveSabotageTask = [] {
        if (TaskManager* tm = TaskManager::instance()) tm->DeActiveSabotageTask();
    };
    // The calls run the other way here, from the tasks and the HUD into the sabotage. TaskEndfun
    // calls this slot when the local player finishes the lights repair.
    TaskManager::DeActiveLightSabotage() = [] {
        if (Sabotage* s = Sabotage::main()) s->DeActiveLightSabotage();
    };
    InputManager::hooks().resetDoors = [] {
        if (Sabotage* s = Sabotage::main()) s->ResetDoors();
    };

    VentsSystem::Hooks& vh = VentsSystem::hooks();
    vh.VentExit = [](bool show) {
        if (InputManager* im = InputManager::manager(); im && im->VentExit)
            im->VentExit->gameObject().SetActive(show);
    };
    vh.RefreshHud = [] {
        if (InputManager* im = InputManager::manager()) im->UpdateUI();
    };
    auto& ch = CharacterHooks::Of(app);
    // The caller passes the character itself, so these two need no lookup and work for characters
    // other than the local one.
    ch.youVented = [](PlayerController& pc) { pc.YouVented(); };
    ch.exitFromVent = [](PlayerController& pc) { pc.ExitFromVent(); };
}

}  // namespace SabotageScene
