#include "task_scene.h"

#include <string_view>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/actions/task_trigger.h"
#include "game/map/match_map_scene.h"
#include "walk_scene.h"

namespace {

// Opens the panel once the local character has started, as the use button would.
class TaskSceneOpener : public engine::Component {
public:
    int panel = 0;
    void Start() override {
        TaskManager* tm = TaskManager::instance();
        if (!tm) return;
        tm->InitlizeMe();
        TaskTrigger* station = tm->triggers.empty() ? nullptr : tm->triggers.front();
        tm->InitailizeTask(panel, station);
    }
};

void Build(engine::App& app, int panel) {
    BuildWalkScene(app);
    TaskManager::Build(app, MatchMapScene::Find(app));
    app.CreateObject("Task opener").AddComponent<TaskSceneOpener>().panel = panel;
}

}  // namespace

int RegisterTaskScenes(engine::App& app, const char* sceneName) {
    app.RegisterScene(kTaskPipeScene, "task-pipe",
                      [](engine::App& a) { Build(a, TaskPanels::kPipe); });
    app.RegisterScene(kTaskPassCodeScene, "task-passcode",
                      [](engine::App& a) { Build(a, TaskPanels::kPassCode); });
    const std::string_view s = sceneName;
    return s == "task-pipe" ? kTaskPipeScene : s == "task-passcode" ? kTaskPassCodeScene : -1;
}
