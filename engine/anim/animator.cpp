/*
 * Plays named states on layers and holds the parameters that decide when one state gives way to
 * another. With a controller, parameters, layers and states come from it and unknown names are
 * refused with a warning; without one, they come into being as they are used. Once a frame, after
 * the late update, AnimatorSystem calls Advance on the enabled animators: each layer takes at most
 * one transition, moves its time and sends the events it passed. States are entered through Play
 * and then Enter, which tells the listeners. The system holds plain pointers, so OnEnable and
 * OnDisable must keep its list in step.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Forgets earlier warnings, so names missing in the new controller are reported again, and drops
// all parameter values and playing states. Null switches to free use without a controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_warned.clear();
    Rebind();
}

void Animator::Rebind() {
    m_params.clear();
    // The state without a controller: one layer at full weight, no state index and time 0.
    m_layers.assign(1, LayerState{1, -1, {}, 0});
    if (!m_controller) return;
    for (const AnimatorParameter& p : m_controller->parameters)
        m_params.push_back(Param{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    // At least one layer even if the controller defines none, so that index 0 below is valid.
    m_layers.assign(std::max<size_t>(1, m_controller->layers.size()), LayerState{});
    for (size_t l = 0; l < m_controller->layers.size(); ++l) {
        const AnimatorLayer& def = m_controller->layers[l];
        m_layers[l].weight = l == 0 ? 1.0f : def.defaultWeight;
        // Without a default the first state listed is used; a layer with no states and no default
        // stays without a state.
        const std::string& first =
            def.defaultState.empty() && !def.states.empty() ? def.states[0].name : def.defaultState;
        // Listeners are told during this loop, when later layers have not been given their state
        // yet.
        if (!first.empty()) Play(first, int(l));
    }
    m_layers[0].weight = 1;
}

// The name alone is the key, for parameters and states alike: after one warning about a name, a
// different problem with the same name stays silent.
void Animator::WarnOnce(std::string_view name, std::string_view what) {
    if (std::find(m_warned.begin(), m_warned.end(), name) != m_warned.end()) return;
    m_warned.emplace_back(name);
    log::Warn("animator on '{}': {} '{}'", ObjectName(), what, name);
}

// The pointer leads into m_params and can dangle once another parameter is added, so use it at
// once. Only an animator without a controller adds parameters here.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParamType type, bool create) {
    for (Param& p : m_params)
        if (p.name == name) {
            if (p.type != type) {
                WarnOnce(name, "parameter used with the wrong type");
                return nullptr;
            }
            return &p;
        }
    if (m_controller) {
        WarnOnce(name, "no such parameter");
        return nullptr;
    }
    if (!create) return nullptr;
    m_params.push_back(Param{std::string(name), type});
    return &m_params.back();
}

// The lookup for reading: it neither warns nor creates, so the getters answer 0 or false for an
// unknown name or a wrong type.
const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const Param& p : m_params)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float v) {
    if (Param* p = FindParam(name, AnimatorParamType::Float, true)) p->f = v;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Float ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int v) {
    if (Param* p = FindParam(name, AnimatorParamType::Int, true)) p->i = v;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Int ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
    if (Param* p = FindParam(name, AnimatorParamType::Bool, true)) p->b = v;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Bool && p->b;
}
// Stays set until a transition that tests it is taken or ResetTrigger clears it; setting it twice
// counts once.
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParamType::Trigger, true)) p->b = true;
}
// Does not create the parameter, since a trigger that does not exist has nothing to clear.
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParamType::Trigger, false)) p->b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->type == AnimatorParamType::Trigger && p->b;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

int Animator::GetLayerIndex(std::string_view name) const {
    if (m_controller)
        for (size_t l = 0; l < m_controller->layers.size(); ++l)
            if (m_controller->layers[l].name == name) return int(l);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    constexpr int kMaxFreeLayers = 16;
    // A controller fixes the number of layers. Without one they grow on demand, here up to index
    // 15, so a wild index cannot allocate a huge list.
    if (layer < 0 || (m_controller && layer >= int(m_layers.size())) || layer >= kMaxFreeLayers) {
        log::Error("animator on '{}': no layer {}", ObjectName(), layer);
        return;
    }
    if (layer >= int(m_layers.size())) m_layers.resize(size_t(layer) + 1);
    // The base layer keeps weight 1 whatever is asked for.
    m_layers[size_t(layer)].weight = layer == 0 ? 1.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < int(m_layers.size()) ? m_layers[size_t(layer)].weight : 0.0f;
}

// A negative layer means the first layer that has the state, or layer 0 without a controller.
// Playing the current state starts it again; an unknown one leaves everything as it was.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (m_controller) {
        const auto& layers = m_controller->layers;
        for (size_t l = 0; l < layers.size(); ++l) {
            if (layer >= 0 && int(l) != layer) continue;
            for (size_t s = 0; s < layers[l].states.size(); ++s)
                if (layers[l].states[s].name == state) {
                    Enter(int(l), int(s), std::string(state), normalizedTime);
                    return;
                }
        }
        WarnOnce(state, "no such state");
        return;
    }
    const int l = std::max(0, layer);
    if (l >= int(m_layers.size())) m_layers.resize(size_t(l) + 1);
    Enter(l, -1, std::string(state), normalizedTime);
}

void Animator::Enter(int layer, int stateIndex, std::string name, float normalizedTime) {
    LayerState& ls = m_layers[size_t(layer)];
    ls.state = stateIndex;
    ls.stateName = std::move(name);
    // Reads the index stored just above, so it must come after it. In a state of 2 s, a normalized
    // time of 0.25 starts at 0.5 s; without a definition the length counts as 1 s.
    const AnimatorState* def = StateDef(layer);
    ls.time = normalizedTime * (def ? def->length : 1.0f);
    m_stateEntered.Invoke(layer, ls.stateName);
}

const AnimatorState* Animator::StateDef(int layer) const {
    if (!m_controller || layer < 0 || layer >= int(m_controller->layers.size())) return nullptr;
    const LayerState& ls = m_layers[size_t(layer)];
    const auto& states = m_controller->layers[size_t(layer)].states;
    return ls.state >= 0 && ls.state < int(states.size()) ? &states[size_t(ls.state)] : nullptr;
}

const std::string& Animator::currentState(int layer) const {
    // Lives as long as the program, so the returned reference is valid for a bad layer too.
    static const std::string kNone;
    return layer >= 0 && layer < int(m_layers.size()) ? m_layers[size_t(layer)].stateName : kNone;
}

float Animator::stateTime(int layer) const {
    return layer >= 0 && layer < int(m_layers.size()) ? m_layers[size_t(layer)].time : 0.0f;
}

float Animator::normalizedTime(int layer) const {
    const AnimatorState* def = StateDef(layer);
    const float len = def && def->length > 0 ? def->length : 1.0f;
    float n = stateTime(layer) / len;
    // A looping state counts on past 1: 5 s into a 2 s loop is 2.5, cycles included. One that does
    // not loop stops at 1, though its stored time runs on.
    if (def && !def->loop) n = std::min(n, 1.0f);
    return n;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = FindParam(c.parameter);
    // A missing parameter fails every mode, IfNot included.
    if (!p) return false;
    // All types are compared as float; bools and triggers count as 1 or 0.
    const float v = p->type == AnimatorParamType::Float ? p->f
                    : p->type == AnimatorParamType::Int ? float(p->i)
                                                        : (p->b ? 1.0f : 0.0f);
    switch (c.mode) {
        case AnimatorCondition::Mode::If:
            return v != 0;
        case AnimatorCondition::Mode::IfNot:
            return v == 0;
        case AnimatorCondition::Mode::Greater:
            return v > c.threshold;
        case AnimatorCondition::Mode::Less:
            return v < c.threshold;
        case AnimatorCondition::Mode::Equals:
            return v == c.threshold;
        case AnimatorCondition::Mode::NotEqual:
            return v != c.threshold;
    }
    return false;
}

void Animator::Advance(float dt) {
    for (size_t l = 0; l < m_layers.size(); ++l) {
        // Transitions, first match wins; the triggers it used are consumed.
        if (m_controller && l < m_controller->layers.size()) {
            for (const AnimatorTransition& t : m_controller->layers[l].transitions) {
                if (!t.from.empty() && t.from != m_layers[l].stateName) continue;
                // An empty `from` matches any state. Without this check such a transition would
                // restart its own target every frame while its conditions hold.
                if (t.from.empty() && t.to == m_layers[l].stateName) continue;
                if (t.hasExitTime && normalizedTime(int(l)) < t.exitTime) continue;
                // An empty condition list holds, so such a transition waits only for its source
                // state and exit time.
                if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                                 [&](const auto& c) { return Holds(c); }))
                    continue;
                // Cleared only once the transition is chosen, so a failed candidate leaves its
                // triggers for the next. Layers run in order, so a trigger used here is gone for
                // the layers after it.
                for (const AnimatorCondition& c : t.conditions)
                    for (Param& p : m_params)
                        if (p.name == c.parameter && p.type == AnimatorParamType::Trigger)
                            p.b = false;
                Play(t.to, int(l));
                break;
            }
        }
        const AnimatorState* def = StateDef(int(l));
        float rate = speed;
        if (def) {
            rate *= def->speed;
            // A parameter that is missing or not a float reads as 0, which makes the state stand
            // still.
            if (!def->speedParameter.empty()) rate *= GetFloat(def->speedParameter);
        }
        const float before = m_layers[l].time;
        m_layers[l].time += dt * rate;
        // Standing still or running backwards sends no events, and without a length there is no
        // cycle to place them in.
        if (!def || def->events.empty() || def->length <= 0 || dt * rate <= 0) continue;
        // Events whose time was passed this frame, once per cycle crossed.
        const float n0 = before / def->length, n1 = m_layers[l].time / def->length;
        // A state that does not loop has only cycle 0, so its events are not repeated when its
        // time runs past the end.
        const int lastCycle = def->loop ? int(std::floor(n1)) : 0;
        // A copy, because a receiver that calls Play overwrites the layer's own name and the check
        // below needs the old one.
        const std::string stateName = m_layers[l].stateName;
        for (int k = int(std::floor(n0)); k <= lastCycle; ++k)
            for (const AnimatorEvent& e : def->events) {
                // A 2 s loop going from 1.8 s to 2.2 s has n0 = 0.9 and n1 = 1.1. An event at 0.05
                // misses in cycle 0 but lands at 1.05 in cycle 1 and is sent. The start is
                // excluded and the end included, so two adjoining frames do not both send it.
                const float at = float(k) + e.normalizedTime;
                if (at > n0 && at <= n1) gameObject().SendMessage(e.message, {}, false);
            }
        if (m_layers[l].stateName != stateName) break;  // a receiver changed the state
    }
}

std::string Animator::ObjectName() const {
    // Warnings can come as early as the constructor, so the game object is asked for its name only
    // after Awake.
    return m_awake ? gameObject().name() : std::string("(unattached)");
}

void Animator::Awake() { m_awake = true; }

void Animator::OnEnable() { AnimatorSystem::Of(app()).m_animators.push_back(this); }

void Animator::OnDisable() {
    // Looks the system up without creating it, so disabling an animator does not bring a new
    // system to life.
    if (AnimatorSystem* s = app().GetSystem<AnimatorSystem>()) std::erase(s->m_animators, this);
}

AnimatorSystem& AnimatorSystem::Of(App& app) {
    if (AnimatorSystem* s = app.GetSystem<AnimatorSystem>()) return *s;
    return app.AddSystem<AnimatorSystem>(app);
}

void AnimatorSystem::OnAfterLateUpdate() {
    const Time& t = m_app.time();
    // Goes by index and reads the size each time, because event receivers may enable or disable
    // animators and so change the list during the loop.
    for (size_t i = 0; i < m_animators.size(); ++i) {
        Animator* a = m_animators[i];
        a->Advance(a->unscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
    }
}

}  // namespace engine
