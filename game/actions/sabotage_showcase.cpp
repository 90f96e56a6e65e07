#include "game/actions/sabotage_showcase.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/actions/sabotage.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/match/game_manager.h"
#include "game/player/player_controller.h"

namespace {
constexpr float kMapReopen = 0.7f;  // after the map has closed itself
}

void SabotageShowcase::Update() {
    PlayerController* me = PlayerController::manager();
    if (!me || !GameManager::GameStart() || !me->CanInput()) return;
    m_elapsed += app().time().deltaTime();
    if (m_step == 0) {
        me->SetimImposter(true);
        m_step = 1;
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
                const float dd = d.x * d.x + d.z * d.z;
                if (dd < bestD) bestD = dd, best = v;
            }
            const glm::vec3 p = best->transform().position();
            me->MainBody->transform().SetPosition({p.x + 0.6f, 0, p.z});
            engine::PhysicsWorld::Of(app()).SyncTransforms();
        } else if (Sabotage* s = Sabotage::main()) {
            if (!s->rooms.empty()) s->LockDoor(s->rooms.front().name, true);
        }
        return;
    }
    if (m_step == 1 && what == "vent" && m_elapsed > 0.2f) {
        m_step = 2;
        if (!me->canvent()) engine::log::Warn("showcase: no vent in reach");
        me->YouVented();
    }
    if (m_step == 1 && what != "vent" && m_elapsed > kMapReopen) {
        m_step = 2;
        if (Sabotage* s = Sabotage::main(); s && s->sabotagemap) s->sabotagemap->SetActive(true);
    }
}
