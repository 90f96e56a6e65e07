/*
 * Plays a vent's lid animation and sound, and tells the local imposter's controller when it enters
 * or leaves the vent's reach.
 */
#include "game/actions/vent_trigger.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/player/player_controller.h"
#include "game/ui/sound_manager.h"

std::shared_ptr<const engine::AnimatorController> VentTrigger::Controller() {
    // Built on the first call and then shared by every caller, which is why it is handed out as
    // const.
    static const std::shared_ptr<const engine::AnimatorController> c = [] {
        auto ctl = std::make_shared<engine::AnimatorController>();
        ctl->name = "Vent";
        engine::AnimatorLayer base;
        base.name = "Base";
        base.defaultState = "Idle";
        base.states = {{"Idle", 1, true, 1, "", {}}, {"hatch", 0.6f, false, 1, "", {}}};
        base.transitions = {{"hatch", "Idle", {}, true, 1}};
        ctl->layers = {base};
        return ctl;
    }();
    return c;
}

void VentTrigger::Awake() {
    // Only empty fields are looked up, so components assigned before Awake are kept.
    if (!anim) anim = gameObject().GetComponent<engine::Animator>();
    if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
}

void VentTrigger::PlayHatchAnim() {
    if (anim) anim->Play("hatch", 0, 0);
    if (!audio) return;
    SoundManager* sm = SoundManager::manager();
    // The sound manager's clip wins; without a manager or a clip there, the one named "hatch" is
    // fetched from the app's audio.
    auto clip = sm && sm->hatch ? sm->hatch : engine::Audio::Of(app()).Clip("hatch");
    if (clip) audio->PlayOneShot(clip);
}

void VentTrigger::Passage(engine::Collider& other, bool entering) {
    if (other.gameObject().tag() != "Player") return;
    auto* pc = other.gameObject().GetComponentInParent<PlayerController>();
    if (!pc || pc != PlayerController::manager() || !pc->imImposter()) return;
    glm::vec3 p = transform().position();
    p.y = 0;
    // Leaving passes id 0, which is also a valid vent index, so only the entering flag tells the
    // two cases apart.
    pc->CanVent(entering, p, entering ? VentID : 0);
}
