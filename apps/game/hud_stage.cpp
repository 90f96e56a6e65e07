/*
 * Arranges live match scenes for pictures, using the kill and chat messages of normal play. Two
 * independent components wait for the local character and the start of the game. One makes a
 * single kill beside the player; the other steps through a short timed script of walking, a kill
 * in view and chat. Both choose their victim with the same nearest-living search, and both move
 * the body before sending the kill.
 */
#include "hud_stage.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/actions/input_manager.h"
#include "game/meeting/player_ui.h"
#include "game/meeting/voting_panel.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "game/match/game_manager.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"

namespace {

// The living character nearest to `me` (none when it is alone).
PlayerController* NearestLiving(engine::App& app, const PlayerController& me) {
    // Stays null when no other living character has a body. The caller must have checked that me
    // has a body, since its position is read below.
    PlayerController* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (PlayerController* pc : app.FindObjectsOfType<PlayerController>()) {
        if (pc == &me || !pc->MainBody || !pc->ImAlive()) continue;
        const glm::vec3 d =
            pc->MainBody->transform().position() - me.MainBody->transform().position();
        // Squared distances order the same way as real ones, so no root is needed: an offset of
        // (3, 0, 4) counts as 25. The strict comparison keeps the earlier character on a tie.
        if (glm::dot(d, d) < best) {
            best = glm::dot(d, d);
            nearest = pc;
        }
    }
    return nearest;
}

// Stages the kill once, in the first frame in which the local character exists, has a body and
// accepts input.
class ImposterWithBody : public engine::Component {
public:
    void Update() override {
        PlayerController* me = PlayerController::manager();
        if (m_done || !me || !GameManager::GameStart() || !me->CanInput() || !me->MainBody) return;
        PlayerController* victim = NearestLiving(app(), *me);
        // Set before the victim is checked, so a lone player gets one warning instead of one per
        // frame.
        m_done = true;
        if (!victim) {
            engine::log::Warn("staging: no crewmate to lay beside the local character");
            return;
        }
        // Roles are settled before the kill. The victim is made a crewmate explicitly, because the
        // nearest character may have been an imposter.
        me->SetimImposter(true);
        victim->SetimImposter(false);
        const engine::Transform& t = me->MainBody->transform();
        victim->MainBody->transform().SetPosition(t.position() + t.right() * 1.1f);
        // Passes the moved transform to the physics world before the kill message goes out, so
        // physics does not still have the victim at its old place.
        engine::PhysicsWorld::Of(app()).SyncTransforms();
        if (victim->pv) victim->pv->RPC(Msg::YouKilled, MessageTarget::All);
        engine::log::Info("staging: '{}' lies dead beside the imposter", victim->_name);
    }

private:
    bool m_done = false;
};

// A small script in m_step: 0 presses W, 1 releases it and stages the kill, 2 opens the chat. The
// branches exclude each other, so one long frame cannot run two steps, and the key press and
// release fall in different frames.
class PlayStaging : public engine::Component {
public:
    bool play = true;
    bool topDown = false;
    void Update() override {
        PlayerController* me = PlayerController::manager();
        if (!me || !GameManager::GameStart() || !me->MainBody) return;
        // Counts from the first frame in which the game has started and the local character has a
        // body; the step times below are measured on this clock.
        m_t += app().time().deltaTime();
        engine::Input& in = engine::Input::Of(app());
        // Independent of play, so the view can be turned without the walk. The flag is set first,
        // which makes it a single attempt.
        if (topDown && !m_turned) {
            m_turned = true;
            if (InputManager* hud = InputManager::manager()) hud->ChangeCam();
        }
        if (!play) return;
        if (m_step == 0) {
            ++m_step;
            in.InjectKey(engine::Key::W, true);
        } else if (m_step == 1 && m_t > 1.2f) {
            ++m_step;
            in.InjectKey(engine::Key::W, false);
            PlayerController* victim = NearestLiving(app(), *me);
            // The others stand where they are, so nobody reports the body in the picture.
            for (PlayerController* pc : app().FindObjectsOfType<PlayerController>())
                if (pc != me) pc->AIFollow = false;
            if (victim) {
                // In front of the player as the camera sees it, a little to the side.
                const engine::Camera* cam = engine::Camera::MainOf(app());
                const engine::Transform& t = cam ? cam->transform() : me->MainBody->transform();
                glm::vec3 ahead = t.forward(), side = t.right();
                // Flattened to the ground so the camera's tilt does not lift or sink the victim. A
                // camera looking straight down leaves almost no forward length, and normalizing
                // that would be unstable, so a fixed axis stands in.
                ahead.y = side.y = 0;
                ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
                side = glm::length(side) > 1e-3f ? glm::normalize(side) : glm::vec3(1, 0, 0);
                // With the player at (5, 0, 5), ahead (0, 0, 1) and side (1, 0, 0), the victim
                // lands at (6.3, 0, 7.2).
                victim->MainBody->transform().SetPosition(me->MainBody->transform().position() +
                                                          ahead * 2.2f + side * 1.3f);
                engine::PhysicsWorld::Of(app()).SyncTransforms();
                if (victim->pv) victim->pv->RPC(Msg::YouKilled, MessageTarget::All);
                engine::log::Info("staging: '{}' dies in front of the player", victim->_name);
            }
        } else if (m_step == 2 && m_t > 2.0f) {
            // Advanced before the panels are checked, so when one is missing the chat is skipped
            // and not retried.
            ++m_step;
            VotingPanel* vp = VotingPanel::main();
            InputManager* hud = InputManager::manager();
            if (vp && vp->pv && hud && hud->popupchatpanel) {
                // Invokes the button's own click handlers, so the pop-up opens the way a player's
                // click would open it.
                if (auto* b = hud->popupchatpanel->GetComponent<engine::ui::Button>())
                    b->onClick.Invoke();
                std::string other;
                // Has no break, so the last living bot in the list becomes the speaker; with none
                // the name stays empty.
                for (PlayerUI* r : vp->playerUIs)
                    if (r->AI && !r->isdead()) other = r->_name;
                vp->pv->RPC(Msg::SendMsg, MessageTarget::All, other,
                            std::string("lights are flickering in the galley"));
                vp->pv->RPC(Msg::SendMsg, MessageTarget::All, me->_name,
                            std::string("on my way to the pumps"));
            }
        }
    }

private:
    float m_t = 0;
    int m_step = 0;
    bool m_turned = false;
};

}  // namespace

void StagePlay(engine::App& app, bool play, bool topDown) {
    engine::GameObject& o = app.CreateObject("Play Staging");
    auto& s = o.AddComponent<PlayStaging>();
    s.play = play;
    s.topDown = topDown;
    // The object and its step counter survive scene loads, so the script does not start over in a
    // later match.
    app.DontDestroyOnLoad(o);
}

void StageImposterWithBody(engine::App& app) {
    engine::GameObject& o = app.CreateObject("Imposter Staging");
    o.AddComponent<ImposterWithBody>();
    app.DontDestroyOnLoad(o);
}
