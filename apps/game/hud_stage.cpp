#include "hud_stage.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"

namespace {

class ImposterWithBody : public engine::Component {
public:
    void Update() override {
        PlayerController* me = PlayerController::manager();
        if (m_done || !me || !GameManager::GameStart() || !me->CanInput() || !me->MainBody) return;
        PlayerController* victim = nullptr;
        float best = std::numeric_limits<float>::max();
        for (PlayerController* pc : app().FindObjectsOfType<PlayerController>()) {
            if (pc == me || !pc->MainBody || !pc->ImAlive()) continue;
            const glm::vec3 d =
                pc->MainBody->transform().position() - me->MainBody->transform().position();
            if (glm::dot(d, d) < best) {
                best = glm::dot(d, d);
                victim = pc;
            }
        }
        m_done = true;
        if (!victim) {
            engine::log::Warn("staging: no crewmate to lay beside the local character");
            return;
        }
        me->SetimImposter(true);
        victim->SetimImposter(false);
        const engine::Transform& t = me->MainBody->transform();
        victim->MainBody->transform().SetPosition(t.position() + t.right() * 1.1f);
        engine::PhysicsWorld::Of(app()).SyncTransforms();
        if (victim->pv) victim->pv->RPC(Msg::YouKilled, MessageTarget::All);
        engine::log::Info("staging: '{}' lies dead beside the imposter", victim->_name);
    }

private:
    bool m_done = false;
};

}  // namespace

void StageImposterWithBody(engine::App& app) {
    engine::GameObject& o = app.CreateObject("Imposter Staging");
    o.AddComponent<ImposterWithBody>();
    app.DontDestroyOnLoad(o);
}
