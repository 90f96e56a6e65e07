/*
 * Registers one scene per mini-game panel on top of the walk-about base. The table in Scenes ties
 * a name to a panel and a build index, and both the name list and the registration read it, so a
 * new row reaches both. Loading a scene runs Build, which sets up the base and the task manager
 * and leaves a TaskSceneOpener whose Start opens the panel.
 */
#include "task_scene.h"

#include <functional>
#include <string_view>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/actions/task_trigger.h"
#include "game/map/match_map_scene.h"
#include "task_demo.h"
#include "walk_scene.h"

namespace {

struct TaskScene {
    const char* name;
    int panel;
    // Must differ from row to row, as the scene is registered under it; the rows run from 93 to
    // 101.
    int buildIndex;
};

const std::vector<TaskScene>& Scenes() {
    static const std::vector<TaskScene> scenes = {
        {"task-pipe", TaskPanels::kPipe, kTaskPipeScene},
        {"task-passcode", TaskPanels::kPassCode, kTaskPassCodeScene},
        {"task-switch", TaskPanels::kSwitch, 95},
        {"task-matching", TaskPanels::kMatching, 96},
        {"task-dodge", TaskPanels::kDodge, 97},
        {"task-defence", TaskPanels::kDefence, 98},
        {"task-sponge", TaskPanels::kSponge, 99},
        {"task-tower", TaskPanels::kTower, 100},
        {"task-hole", TaskPanels::kHole, 101},
    };
    return scenes;
}

// Opens the panel once the local character has started, as the use button would.
class TaskSceneOpener : public engine::Component {
public:
    int panel = 0;
    bool demo = false;
    void Start() override {
        TaskManager* tm = TaskManager::instance();
        if (!tm) return;
        tm->InitlizeMe();
        // The first trigger serves as the station, whatever the panel; with no triggers the task
        // gets null.
        TaskTrigger* station = tm->triggers.empty() ? nullptr : tm->triggers.front();
        tm->InitailizeTask(panel, station);
        // Comes after the panel is opened, since the demo looks for its view and components.
        if (demo) AddTaskDemo(app(), panel);
    }
};

void Build(engine::App& app, int panel, bool demo) {
    BuildWalkScene(app);
    // The base goes first because the task manager is built on the map that Find looks up.
    TaskManager::Build(app, MatchMapScene::Find(app));
    auto& opener = app.CreateObject("Task opener").AddComponent<TaskSceneOpener>();
    opener.panel = panel;
    opener.demo = demo;
}

}  // namespace

std::vector<std::string> TaskSceneNames() {
    std::vector<std::string> out;
    for (const TaskScene& s : Scenes()) out.emplace_back(s.name);
    return out;
}

int RegisterTaskScenes(engine::App& app, const char* sceneName, bool demo) {
    int found = -1;
    for (const TaskScene& s : Scenes()) {
        // The lambda runs at scene load, long after this loop, so it holds copies.
        const int panel = s.panel;
        app.RegisterScene(s.buildIndex, s.name,
                          [panel, demo](engine::App& a) { Build(a, panel, demo); });
        // No early exit: the remaining scenes must still be registered. sceneName must not be
        // null, as string_view reads it; an unknown name leaves -1.
        if (std::string_view(sceneName) == s.name) found = s.buildIndex;
    }
    return found;
}
