/*
 * Looks up the station for the mission's index on awake, purely for the indicator; completion
 * never checks which task is open.
 */
#include "engine/core/game_object.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_trigger.h"
#include "game/missions/kinds/mission_kinds.h"

void MakeTask::OnAwake() {
    taskTrigger = nullptr;
    TaskManager* tm = TaskManager::instance();
    if (!tm) return;
    // The sabotage index takes precedence over the list; with no match the pointer stays null and
    // no target is given.
    if (taskIndex == tm->SabotageTaskIndex) {
        taskTrigger = tm->sabotagetask;
        return;
    }
    for (TaskTrigger* t : tm->triggers)
        if (t && t->index == taskIndex) {
            taskTrigger = t;
            return;
        }
}

bool MakeTask::IsCompleted() { return TaskManager::InTask(); }

engine::Transform* MakeTask::GetIndicatorTarget() {
    return taskTrigger ? &taskTrigger->gameObject().transform() : nullptr;
}
