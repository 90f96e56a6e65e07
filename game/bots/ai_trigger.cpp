/*
 * Feeds contacts from two trigger volumes into the bot's brain. AiTrigger keeps the characters
 * that enter in a list keyed by name and calls PlayerTrig after a change, so the brain can pick a
 * new target; Alive filters that list when the brain reads it. AiAvoidance pauses the brain and
 * pushes the body back. On entry both accept only what BodyOwner finds and skip the bot's own
 * character.
 */
#include "game/bots/ai_trigger.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/bots/ai_behavior.h"
#include "game/match/my_pv.h"
#include "game/player/player_controller.h"

namespace {
constexpr std::string_view kPlayerTag = "Player";

// Only a character's own body counts, not the volumes other bots carry on it.
PlayerController* BodyOwner(engine::Collider& c) {
    if (c.gameObject().tag() != kPlayerTag) return nullptr;
    auto* pc = c.gameObject().GetComponentInParent<PlayerController>();
    return pc && pc->bodyCollider() == &c ? pc : nullptr;
}

engine::GameObject& RootOf(engine::GameObject& o) {
    engine::GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}
}  // namespace

void AiTrigger::Start() {
    if (!ai) ai = gameObject().GetComponentInParent<AIBehavior>();
}

void AiTrigger::OnTriggerEnter(engine::Collider& other) {
    auto* pc = BodyOwner(other);
    // The bot recognizes itself by id, which expects the PlayerController to sit on the topmost
    // object of the character.
    if (!pc || pc->gameObject().id() == RootOf(gameObject()).id()) return;
    EnterPlayer(*pc);
}

void AiTrigger::OnTriggerExit(engine::Collider& other) {
    if (!BodyOwner(other)) return;
    auto* pv = other.gameObject().GetComponentInParent<MyPV>();
    if (!pv) return;
    ExitPlayer(pv->NickName);
}

// Entering again refreshes the pointer and the id, so a character recreated under the same name
// takes over its old entry. Two characters sharing a name would share one entry.
void AiTrigger::EnterPlayer(PlayerController& pc) {
    const std::string name = pc.pv ? pc.pv->NickName : pc._name;
    bool found = false;
    for (TriggerPlayer& t : triggerPlayer)
        if (t.name == name) {
            t.player = &pc;
            t.object = pc.gameObject().id();
            found = true;
        }
    if (!found) {
        TriggerPlayer& t = triggerPlayer.emplace_back(name, true);
        t.player = &pc;
        t.object = pc.gameObject().id();
    }
    UpdateTrigs();
}

void AiTrigger::ExitPlayer(const std::string& name) {
    auto it = std::find_if(triggerPlayer.begin(), triggerPlayer.end(),
                           [&](const TriggerPlayer& t) { return t.name == name; });
    if (it == triggerPlayer.end()) return;
    triggerPlayer.erase(it);
    UpdateTrigs();
}

void AiTrigger::ResetTrigger() {
    triggerPlayer.clear();
    UpdateTrigs();
}

void AiTrigger::UpdateTrigs() {
    if (ai) ai->PlayerTrig();
}

// Dead characters are returned too, as long as their object exists; PlayerTrig relies on this to
// find bodies.
std::vector<PlayerController*> AiTrigger::Alive() const {
    std::vector<PlayerController*> out;
    for (const TriggerPlayer& t : triggerPlayer) {
        // By id: a character that left may have freed its object, so the pointer is checked only
        // against a live object (looking through the scene costed more than the rest of a frame).
        engine::GameObject* o = t.player ? app().ObjectById(t.object) : nullptr;
        if (o && o->GetComponent<PlayerController>() == t.player) out.push_back(t.player);
    }
    return out;
}

void AiAvoidance::Start() {
    if (!player) player = gameObject().GetComponentInParent<AIBehavior>();
    if (!rigid) rigid = gameObject().GetComponentInParent<engine::Rigidbody>();
}

void AiAvoidance::OnTriggerEnter(engine::Collider& other) {
    // A bump blocks further ones for kPause, and a character whose brain is disabled does not
    // react at all.
    if (hit || !player || !player->enabled() || !BodyOwner(other)) return;
    if (RootOf(other.gameObject()).id() == RootOf(gameObject()).id()) return;
    Bump();
}

void AiAvoidance::Bump() {
    if (player) player->playerhit();
    hit = true;
    // A body almost at rest is paused but gets no push.
    if (rigid && glm::length(rigid->velocity()) > kMovingSpeed)
        rigid->AddForce(-strength * transform().forward(), engine::ForceMode::Acceleration);
    Invoke(kPause, [this] { hit = false; });
}
