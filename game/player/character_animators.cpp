/*
 * Builds the animator controllers for characters in code and hands them out by name. The first
 * request for a name builds the controller, and later ones share the cached object.
 */
#include "game/player/character_animators.h"

#include <map>
#include <mutex>

namespace {
using engine::AnimatorCondition;
using engine::AnimatorParamType;

// The name is only a label here: every controller gets the same parameters, layers and
// transitions.
std::shared_ptr<const engine::AnimatorController> Build(const std::string& name) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    c->parameters = {{"HorizontalSpeed", AnimatorParamType::Float},
                     {"vent", AnimatorParamType::Bool},
                     {"ventoff", AnimatorParamType::Bool},
                     {"Kill", AnimatorParamType::Bool},
                     {"Death", AnimatorParamType::Bool}};
    engine::AnimatorLayer base;
    base.name = "Base";
    base.defaultState = "Idle";
    engine::AnimatorState walk{"Walk", 0.6f, true, 1, "HorizontalSpeed", {}};
    // Two steps per cycle; the FootStep on the animator's object receives them.
    walk.events = {{0.25f, "PlayFootStep"}, {0.75f, "PlayFootStep"}};
    base.states = {{"Idle", 1.2f, true, 1, "", {}},
                   walk,
                   {"Kill", 0.5f, false, 1, "", {}},
                   {"Vent", 0.8f, false, 1, "", {}}};
    // At a speed of exactly 0.1 neither Idle nor Walk switches, so the current state holds. Kill
    // ends when its own parameter turns false, but Vent needs ventoff to be set; clearing vent
    // alone does not end it.
    base.transitions = {
        {"Idle", "Walk", {{"HorizontalSpeed", AnimatorCondition::Mode::Greater, 0.1f}}},
        {"Walk", "Idle", {{"HorizontalSpeed", AnimatorCondition::Mode::Less, 0.1f}}},
        {"", "Kill", {{"Kill", AnimatorCondition::Mode::If, 0}}},
        {"Kill", "Idle", {{"Kill", AnimatorCondition::Mode::IfNot, 0}}},
        {"", "Vent", {{"vent", AnimatorCondition::Mode::If, 0}}},
        {"Vent", "Idle", {{"ventoff", AnimatorCondition::Mode::If, 0}}},
    };
    engine::AnimatorLayer ghost;
    ghost.name = "Ghost";
    // At weight 0 the layer adds nothing to the pose until its weight is raised.
    ghost.defaultWeight = 0;
    ghost.defaultState = "Float";
    ghost.states = {{"Float", 2.0f, true, 1, "", {}}};
    c->layers = {base, ghost};
    return c;
}
}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterAnimatorController(
    const std::string& name) {
    // Controllers are immutable data shared by every App in the process.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const engine::AnimatorController>> cache;
    // Held during Build as well, so two threads asking for a new name can't both build it.
    std::lock_guard<std::mutex> g(lock);
    // A new name first gets an empty slot, which the next line fills; the reference stays valid
    // because map entries don't move.
    auto& slot = cache[name];
    if (!slot) slot = Build(name);
    return slot;
}
