/*
 * Drives a scripted demo from Update as a small step counter. Step 0 makes the local player an
 * imposter and, for the vent demo, moves them beside the nearest vent; later steps enter the vent,
 * or open the map and lock the first room. Time counts only while the match runs and the player
 * may act, so a blocked moment delays the script.
 */
#include "game/actions/sabotage_showcase.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/actions/sabotage.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/match/game_manager.h"
#include "game/player/player_controller.h"

namespace {
constexpr float kOpenMap = 0.3f;
constexpr float kLock = 1.5f;
}  // namespace

void SabotageShowcase::Update() {
    PlayerController* me = PlayerController::manager();
    if (!me || !GameManager::GameStart() || !me->CanInput()) return;
    m_elapsed += app().time().deltaTime();
    if (m_step == 0) {
        me->SetimImposter(true);
        m_step = 1;
        // Both later delays count from this reset, so the map opens after 0.3 s and the lock
        // follows at 1.5 s, not 1.5 s after the map.
        m_elapsed = 0;
        if (what == "vent") {
            VentsSystem* vs = VentsSystem::manager();
            if (!vs || vs->connectedVents.empty()) return;
            // The vent nearest the player.
            VentTrigger* best = nullptr;
            float bestD = std::numeric_limits<float>::max();
            const glm::vec3 at = me->MainBody->transform().position();
            for (VentTrigger* v : vs->connectedVents) {
                const glm::vec3 d = v->transform().position() - at;
                // Height is left out and the square root is not needed for comparing: an offset of
                // 3 and 4 gives 25.
                const float dd = d.x * d.x + d.z * d.z;
                if (dd < bestD) bestD = dd, best = v;
            }
            const glm::vec3 p = best->transform().position();
            me->MainBody->transform().SetPosition({p.x + 0.6f, 0, p.z});
            // Hands the moved transform to the physics world at once, so the vent's trigger can
            // notice the player before the next step 0.2 s later.
            engine::PhysicsWorld::Of(app()).SyncTransforms();
        }
        return;
    }
    if (m_step == 1 && what == "vent" && m_elapsed > 0.2f) {
        m_step = 2;
        if (!me->canvent()) engine::log::Warn("showcase: no vent in reach");
        me->YouVented();
    }
    // The map opens from the HUD's button; locking a room starts the cooldown, and the
    // map stays open for half a second more.
    if (m_step == 1 && what != "vent" && m_elapsed > kOpenMap) {
        m_step = 2;
        InputManager* im = InputManager::manager();
        // Without a HUD button, or when the press is refused, the map is shown directly.
        if (!im || !im->sabotage || !im->sabotage->Press())
            if (Sabotage* s = Sabotage::main(); s && s->sabotagemap)
                s->sabotagemap->SetActive(true);
    }
    if (m_step == 2 && what != "vent" && m_elapsed > kLock) {
        m_step = 3;
        if (Sabotage* s = Sabotage::main(); s && !s->rooms.empty()) {
            s->LockDoor(s->rooms.front().name, true);
            engine::log::Info("showcase: locked {} at {:.2f} s", s->rooms.front().name,
                              app().time().time());
        }
    }
}
