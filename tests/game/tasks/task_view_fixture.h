#pragma once
// A camera-drawn mini-game opened through the task manager, and a finger on
// its picture: touches go through the input queue, the interface tree and the
// panel's view, as a player's would.

#include "engine/input/input.h"
#include "game/tasks/common/task_stage.h"
#include "tests/game/actions/task_fixture.h"

struct TaskViewFixture : TaskFixture {
    engine::GameObject* panel = nullptr;
    TaskView* view = nullptr;

    /// Builds the task slice with one station opening `index` and opens it.
    template <class Task>
    Task& OpenPanel(int index) {
        Setup(1, index);
        tm->InitlizeMe();
        panel = tm->Task[size_t(index)];
        view = panel->Find("View")->GetComponent<TaskView>();
        return *panel->GetComponent<Task>();
    }
    void Reopen(int index) {
        tm->CloseTask();
        Frames(1);
        tm->InitailizeTask(index, tm->triggers[0]);
        Frames(1);
    }
    engine::Input& In() { return engine::Input::Of(app); }
    void Touch(engine::TouchPhase phase, glm::vec2 at) { In().InjectTouch(0, phase, at); }
    /// Press, one frame, release, one frame.
    void Tap(glm::vec2 at) {
        Touch(engine::TouchPhase::Began, at);
        Frames(1);
        Touch(engine::TouchPhase::Ended, at);
        Frames(1);
    }
    void TapWorld(const glm::vec3& world) { Tap(view->ScreenOf(world)); }
    /// Press at `from` and move to `to` over `frames` frames; released unless `hold`.
    void DragScreen(glm::vec2 from, glm::vec2 to, int frames, bool hold = false) {
        Touch(engine::TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            Touch(engine::TouchPhase::Moved, glm::mix(from, to, float(i) / float(frames)));
            Frames(1);
        }
        if (!hold) {
            Touch(engine::TouchPhase::Ended, to);
            Frames(1);
        }
    }
};
