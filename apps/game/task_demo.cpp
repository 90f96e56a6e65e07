#include "task_demo.h"

#include <glm/glm.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/switch/switch_task.h"

namespace {

class TaskDemo : public engine::Component {
public:
    int panel = 0;
    void Start() override { StartRoutine(Play()); }

private:
    engine::GameObject* Panel() const {
        TaskManager* tm = TaskManager::instance();
        return tm && static_cast<size_t>(panel) < tm->Task.size() ? tm->Task[size_t(panel)]
                                                                   : nullptr;
    }
    TaskView* View() const {
        engine::GameObject* p = Panel();
        engine::GameObject* v = p ? p->Find("View") : nullptr;
        return v ? v->GetComponent<TaskView>() : nullptr;
    }
    void Touch(engine::TouchPhase phase, glm::vec2 at) {
        engine::Input::Of(app()).InjectTouch(0, phase, at);
    }
    engine::Routine Tap(glm::vec2 at) {
        Touch(engine::TouchPhase::Began, at);
        co_await engine::WaitSeconds{0.05f};
        Touch(engine::TouchPhase::Ended, at);
        co_await engine::WaitSeconds{0.1f};
    }

    engine::Routine Play() {
        co_await engine::WaitSeconds{0.3f};
        TaskView* view = View();
        engine::GameObject* p = Panel();
        if (!view || !p) co_return;
        if (auto* sw = p->GetComponent<SwitchTask>()) {
            // Two of the levers on: one flipped, one mid-flip.
            for (size_t i = 0; i + 1 < sw->switches.size() && i < 2; ++i) {
                co_await Tap(view->ScreenOf(sw->switches[i]->transform().position()));
                co_await engine::WaitSeconds{0.4f};
            }
        }
    }
};

}  // namespace

void AddTaskDemo(engine::App& app, int panel) {
    app.CreateObject("Task demo").AddComponent<TaskDemo>().panel = panel;
}
