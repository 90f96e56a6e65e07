/*
 * Plays the open mini-game by injecting touches at screen positions worked out from its objects.
 * Start launches one coroutine, Play, which checks the components on the panel object and runs the
 * script that fits, awaiting Tap and Drag one after another so that the gestures never overlap.
 * World positions are projected through the panel's TaskView, so the touches follow wherever the
 * view is drawn. A panel with none of the known components is left alone.
 */
#include "task_demo.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "game/actions/task_manager.h"
#include "game/actions/task_panels.h"
#include "game/tasks/common/task_stage.h"
#include "game/tasks/hole/hole_movement.h"
#include "game/tasks/hole/hyper_causal_hole.h"
#include "game/tasks/matching/match_object.h"
#include "game/tasks/shooter/space_ship_defence.h"
#include "game/tasks/shooter/space_shooter.h"
#include "game/tasks/sponge/sponge_drawing.h"
#include "game/tasks/switch/switch_task.h"
#include "game/tasks/tower/hyper_tower.h"

namespace {

// The panel index must be set before Start runs; AddTaskDemo assigns it straight after adding the
// component.
class TaskDemo : public engine::Component {
public:
    int panel = 0;
    void Start() override { StartRoutine(Play()); }

private:
    engine::GameObject* Panel() const {
        TaskManager* tm = TaskManager::instance();
        // The cast turns a negative index into a huge one, so -1 fails the bound check and gives
        // null like an index past the end.
        return tm && static_cast<size_t>(panel) < tm->Task.size() ? tm->Task[size_t(panel)]
                                                                  : nullptr;
    }
    TaskView* View() const {
        engine::GameObject* p = Panel();
        // The view sits on a child object named "View"; a missing panel, child or component gives
        // null.
        engine::GameObject* v = p ? p->Find("View") : nullptr;
        return v ? v->GetComponent<TaskView>() : nullptr;
    }
    void Touch(engine::TouchPhase phase, glm::vec2 at) {
        engine::Input::Of(app()).InjectTouch(0, phase, at);
    }
    engine::Routine Tap(glm::vec2 at) {
        Touch(engine::TouchPhase::Began, at);
        // Keeps press and release in different frames, about three apart at 60 frames per second.
        // The later pause separates this tap from the next touch.
        co_await engine::WaitSeconds{0.05f};
        Touch(engine::TouchPhase::Ended, at);
        co_await engine::WaitSeconds{0.1f};
    }

    /// A finger pressed at `from`, moved to `to` over `seconds`; lifted unless `hold`.
    engine::Routine Drag(glm::vec2 from, glm::vec2 to, float seconds, bool hold = false) {
        Touch(engine::TouchPhase::Began, from);
        co_await engine::NextFrame{};
        // One move per frame, counted for 60 frames per second: 0.5 s gives 30 moves, and the same
        // drag takes twice as long at 30 frames per second. The minimum of 1 keeps the division
        // below valid for very short times.
        const int steps = std::max(1, static_cast<int>(seconds * 60));
        for (int i = 1; i <= steps; ++i) {
            // Counting from 1 to steps makes the last move land exactly on `to`.
            Touch(engine::TouchPhase::Moved, glm::mix(from, to, float(i) / float(steps)));
            co_await engine::NextFrame{};
        }
        // With `hold` no Ended is sent, so the finger still counts as down after the routine
        // returns.
        if (!hold) Touch(engine::TouchPhase::Ended, to);
        co_await engine::NextFrame{};
    }

    engine::Routine Play() {
        if (engine::GameObject* p = Panel(); p && p->GetComponent<SpaceShooter>()) {
            // The ship swerves left and right while the debris falls.
            TaskView* v = View();
            const glm::vec3 o = v->cam->gameObject().parent()->transform().position();
            // Even rounds go from x -3 to 3 and odd ones back, so a sweep starts on the side where
            // the last one ended; each rises from y -5 to -4.
            for (int i = 0; i < 3; ++i)
                co_await Drag(v->ScreenOf(o + glm::vec3(i % 2 ? 3 : -3, -5, 0)),
                              v->ScreenOf(o + glm::vec3(i % 2 ? -3 : 3, -4, 0)), 0.5f);
            co_return;
        }
        // Leaves the panel 0.3 s to settle; view and panel are looked up only afterwards.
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
        if (auto* h = p->GetComponent<HyperCausalHole>(); h && h->movement) {
            // The drain dragged toward the first pile and around it.
            const glm::vec3 o = h->spawnPoint->transform().position();
            const glm::vec2 a = view->ScreenOf(o),
                            b = view->ScreenOf(o + glm::vec3(-2.2f, 0, 2.2f));
            // Ends held at b; the second drag sets out from that same point and lifts the finger
            // at its end.
            co_await Drag(a, b, 0.8f, true);
            co_await Drag(b, b + glm::vec2(60, -30), 0.4f);
        }
        // A point 12 units along the camera's forward axis projects to the middle of the view, so
        // the taps need no block's position.
        if (p->GetComponent<HyperTower>()) {
            // Three blocks dropped as they swing past the middle.
            const glm::vec2 c = view->ScreenOf(view->cam->transform().position() +
                                               view->cam->transform().forward() * 12.0f);
            for (int i = 0; i < 3; ++i) {
                co_await Tap(c);
                // Together with the 0.15 s inside Tap this puts the presses about 0.6 s apart.
                co_await engine::WaitSeconds{0.45f};
            }
        }
        if (p->GetComponent<SpongeDrawing>()) {
            // Two swipes: right, then down.
            const glm::vec2 c = view->ScreenOf(view->cam->transform().position() +
                                               view->cam->transform().forward() * 12.0f);
            // 0.15 s makes 9 moves of about 24 pixels each, a quick flick rather than a slow drag.
            co_await Drag(c, c + glm::vec2(220, 0), 0.15f);
            co_await engine::WaitSeconds{0.6f};
            co_await Drag(c, c - glm::vec2(0, 220), 0.15f);
        }
        if (auto* d = p->GetComponent<SpaceShipDefence>()) {
            // Tap whatever has come in, a few times.
            for (int round = 0; round < 4; ++round) {
                co_await engine::WaitSeconds{0.35f};
                // Walks a copy, because Tap suspends this routine and the game may change
                // `spawned` meanwhile. Ids that no longer resolve to an object are skipped.
                for (engine::ObjectId id : std::vector<engine::ObjectId>(d->spawned))
                    if (engine::GameObject* o = app().ObjectById(id)) {
                        co_await Tap(view->ScreenOf(o->transform().position()));
                        // One tap per round; the next round waits and reads the list afresh.
                        break;
                    }
            }
        }
        // The script indexes objects 0 and 1, so any other count skips it.
        if (auto* m = p->GetComponent<MatchObject>(); m && m->objs.size() == 2) {
            // One planet placed, the other held on its way up.
            co_await Drag(view->ScreenOf(m->objs[0]->transform().position()),
                          view->ScreenOf(m->FinishPoints[0]->position()), 0.3f);
            const glm::vec3 from = m->objs[1]->transform().position();
            // Stops at 55% of the way with the finger still down, so the object stays caught
            // between start and finish.
            co_await Drag(view->ScreenOf(from),
                          view->ScreenOf(glm::mix(from, m->FinishPoints[1]->position(), 0.55f)),
                          0.3f, true);
        }
    }
};

}  // namespace

void AddTaskDemo(engine::App& app, int panel) {
    app.CreateObject("Task demo").AddComponent<TaskDemo>().panel = panel;
}
