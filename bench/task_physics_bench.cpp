// The physics mini-games as the game builds them (the task manager's panels):
// the hole's ground deformation with its collider rewrite, a whole frame of a
// hole drag with a board of loose objects, and a physics step of a tower of
// stacked rigid blocks.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/tasks/hole/hole_movement.h"
#include "game/tasks/hole/hyper_causal_hole.h"
#include "game/tasks/tower/hyper_tower.h"

using namespace engine;

namespace {

struct TaskWorld {
    App app{AppConfig{.name = "bench", .seed = 11}};
    App::Scope scope{app};
    TaskManager* tm = nullptr;
    explicit TaskWorld(int panel) {
        ui::AddInputAndUi(app);
        tm = &TaskManager::Build(app, nullptr);
        app.Step(1.0f / 60);
        tm->InitailizeTask(panel, nullptr);
        app.Step(1.0f / 60);
    }
    template <class T>
    T& Task(int panel) {
        return *tm->Task[size_t(panel)]->GetComponent<T>();
    }
};

// Moves the hole back and forth across the board; one call re-places the hole's vertices,
// hands them to the mesh and refits the collider.
void BM_HoleDeformation(benchmark::State& state) {
    TaskWorld w(TaskPanels::kHole);
    HoleMovement& mv = *w.Task<HyperCausalHole>(TaskPanels::kHole).movement;
    int i = 0;
    for (auto _ : state) {
        const float dir = (i++ / 40) % 2 == 0 ? 1.0f : -1.0f;
        mv.Drag({dir * 4, dir * 3}, 1.0f / 60);
    }
    state.counters["vertices"] = mv.holeVerticesCount;
}
BENCHMARK(BM_HoleDeformation);

// A whole 60 Hz frame of the hole task while dragging: the deformation, the pull on the
// board's objects and the physics steps that fall due.
void BM_HoleDragFrame(benchmark::State& state) {
    TaskWorld w(TaskPanels::kHole);
    HyperCausalHole& h = w.Task<HyperCausalHole>(TaskPanels::kHole);
    HoleMovement& mv = *h.movement;
    int i = 0;
    for (auto _ : state) {
        const float dir = (i++ / 40) % 2 == 0 ? 1.0f : -1.0f;
        mv.Drag({dir * 2, dir * 1.5f}, 1.0f / 60);
        HyperCausalHole::isMoving() = true;
        w.app.Step(1.0f / 60);
        if (h.objectsInScene == 0) {  // all fell: a fresh board
            state.PauseTiming();
            w.tm->CloseTask();
            w.app.Step(1.0f / 60);
            w.tm->InitailizeTask(TaskPanels::kHole, nullptr);
            w.app.Step(1.0f / 60);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_HoleDragFrame);

// One 50 Hz step (one fixed physics step) with a tower of `n` blocks resting on each other.
void BM_TowerStackStep(benchmark::State& state) {
    TaskWorld w(TaskPanels::kTower);
    HyperTower& t = w.Task<HyperTower>(TaskPanels::kTower);
    t.finish->stayTime = 1e9f;  // keep building, never finish
    const auto n = static_cast<int>(state.range(0));
    const glm::vec3 base = t.blocks->parent()->transform().position();
    for (int i = 0; i < n; ++i) {
        ObjMover* m = t.objs.back();
        m->Drop = true;
        m->transform().SetPosition(base +
                                   glm::vec3(0, t.board.block.y * (float(i) + 0.5f) + 0.01f, 0));
        HyperTower::Objhanded() = false;
        for (int f = 0; f < 12; ++f) w.app.Step(1.0f / 60);
    }
    for (int f = 0; f < 120; ++f) w.app.Step(1.0f / 60);
    // Height of the top stacked block before the timed steps (the stack stood).
    state.counters["top"] =
        t.objs.size() > 1 ? t.objs[t.objs.size() - 2]->transform().position().y - base.y : 0;
    for (auto _ : state) w.app.Step(1.0f / 50);
    state.counters["blocks"] = static_cast<double>(t.objs.size());
}
// Eight blocks reach well past the finish line; more would stand in the swing.
BENCHMARK(BM_TowerStackStep)->Arg(4)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
