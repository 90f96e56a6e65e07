/*
 * Joins the HUD and the task manager in both directions. A station reports to the HUD, and the
 * HUD's hooks open, finish and close tasks on the manager. The hooks are shared slots that a new
 * call overwrites, while the bar, the indicator and the cue go to the manager passed in.
 */
#include "game/actions/task_hud_link.h"

#include "engine/core/game_object.h"
#include "game/actions/hud_cue.h"
#include "game/actions/input_manager.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_trigger.h"

namespace TaskHudLink {

void Connect(InputManager& hud, TaskManager& tasks) {
    TaskTrigger::UseTrig() = [](bool t, int index, TaskTrigger* station) {
        if (InputManager* h = InputManager::manager()) h->UseTrig(t, index, station);
    };
    InputManager::Hooks& hooks = InputManager::hooks();
    hooks.initTasks = [] {
        if (TaskManager* t = TaskManager::instance()) t->InitlizeMe();
    };
    hooks.taskEnd = [](bool v) {
        if (TaskManager* t = TaskManager::instance()) t->TaskEndfun(v);
    };
    hooks.openTask = [](int index, TaskTrigger* station) {
        if (TaskManager* t = TaskManager::instance()) t->InitailizeTask(index, station);
    };
    hooks.inTask = [] { return TaskManager::InTask(); };
    hooks.closeTask = [] {
        if (TaskManager* t = TaskManager::instance()) t->CloseTask();
    };
    // This also hides the bar the manager built for itself and draws the current progress on the
    // new one.
    tasks.UseHudBar(hud.Progressbar, hud.counter);
    if (hud.ScreenIndicator) tasks.indicator = hud.ScreenIndicator;
    HudCue* cue = hud.Gameplay ? hud.Gameplay->GetComponent<HudCue>() : nullptr;
    if (cue)
        tasks.taskDoneCue = [cue](bool lightsRepair) {
            cue->Show(lightsRepair ? "LIGHTS FIXED" : "TASK DONE", {0.3f, 0.9f, 0.5f, 1});
        };
}

}  // namespace TaskHudLink
