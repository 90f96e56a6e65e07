/*
 * Keeps one process-wide table from panel index to a panel's name and builder function, and fills
 * it with the shipped mini-games. Register and Find take the same mutex around their access to the
 * table.
 */
#include "game/actions/task_panels.h"

#include <mutex>

#include "game/tasks/hole/hyper_causal_hole.h"
#include "game/tasks/matching/match_object.h"
#include "game/tasks/passcode/pass_code.h"
#include "game/tasks/pipe/pipe_switch_task.h"
#include "game/tasks/shooter/space_ship_defence.h"
#include "game/tasks/shooter/space_shooter.h"
#include "game/tasks/sponge/sponge_drawing.h"
#include "game/tasks/switch/switch_task.h"
#include "game/tasks/tower/hyper_tower.h"

namespace TaskPanels {
namespace {
// Process-wide like the object templates: builders hold no per-App state.
std::map<int, Entry>& Table() {
    static std::map<int, Entry> table;
    return table;
}
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
}  // namespace

void Register(int index, std::string name, Builder build) {
    std::lock_guard lock(Lock());
    Table()[index] = Entry{std::move(name), std::move(build)};
}

// The pointer aims into the map itself. Map nodes do not move, so it stays good while other
// indices are added, but registering the same index again changes the entry behind it.
const Entry* Find(int index) {
    std::lock_guard lock(Lock());
    auto it = Table().find(index);
    return it == Table().end() ? nullptr : &it->second;
}

const std::map<int, Entry>& All() { return Table(); }

void RegisterBuiltins() {
    // The built-ins are written once per process, on the first call. A builder put on one of their
    // indices before that call is overwritten, while one registered afterwards stays, even if this
    // runs again.
    static std::once_flag once;
    std::call_once(once, [] {
        using Build = engine::GameObject& (*)(engine::GameObject&);
        const struct {
            int index;
            const char* name;
            Build build;
        } builtins[] = {
            {kPipe, "PipeTask", &PipeSwitchTask::BuildPanel},
            {kPassCode, "PassCodeTask", &PassCode::BuildPanel},
            {kSwitch, "SwitchTask", &SwitchTask::BuildPanel},
            {kDodge, "DodgeTask", &SpaceShooter::BuildPanel},
            {kSponge, "SpongeTask", &SpongeDrawing::BuildPanel},
            {kHole, "HoleTask", &HyperCausalHole::BuildPanel},
            {kTower, "TowerTask", &HyperTower::BuildPanel},
            {kMatching, "MatchingTask", &MatchObject::BuildPanel},
            {kDefence, "DefenceTask", &SpaceShipDefence::BuildPanel},
        };
        // Register locks for each entry, and the mutex is not recursive, so this loop must not
        // hold the lock itself.
        for (const auto& b : builtins) Register(b.index, b.name, b.build);
    });
}

}  // namespace TaskPanels
