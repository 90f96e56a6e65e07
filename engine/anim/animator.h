#pragma once
// Animation state without skeletons: an Animator keeps the parameters,
// layer weights and current states that our procedural character animation
// reads (walk speed, kill, vent dive, ghost layer). A controller, when given,
// declares the parameters, layers, states and the transitions between them;
// without one the Animator is a free parameter store.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/system.h"

namespace engine {

class App;

enum class AnimatorParamType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  ///< empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  ///< normalised time the source state must have reached
};

/// A message sent by name to the animator's object when the state's time passes `normalizedTime`.
struct AnimatorEvent {
    float normalizedTime = 0;
    std::string message;
};

struct AnimatorState {
    std::string name;
    float length = 1;  ///< seconds of one cycle
    bool loop = true;
    float speed = 1;
    /// Float parameter multiplying the speed (e.g. the walk cycle follows "HorizontalSpeed").
    std::string speedParameter;
    std::vector<AnimatorEvent> events;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 0;  ///< layer 0 always weighs 1
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Switching the controller resets parameters and states to its defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }
    /// The rig (model) the animation is applied to.
    void SetAvatar(std::string avatar) { m_avatar = std::move(avatar); }
    const std::string& avatar() const { return m_avatar; }
    /// Back to the controller's defaults.
    void Rebind();

    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    /// Set until a transition consumes it (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int layerCount() const { return int(m_layers.size()); }
    int GetLayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    /// Jumps to a state. With layer -1 the first layer that has the state is used.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    const std::string& currentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const {
        return currentState(layer) == state;
    }
    /// Cycles through the current state (1.5: half-way through the second cycle).
    float normalizedTime(int layer = 0) const;
    float stateTime(int layer = 0) const;

    /// Playback speed of the whole animator.
    float speed = 1;
    /// Advance in unscaled time (menus while the game is paused).
    bool unscaledTime = false;

    /// Raised when a layer enters a state (layer, state name).
    Event<int, const std::string&>& stateEntered() { return m_stateEntered; }

    /// Evaluates transitions and advances state time; the animation system calls it after
    /// LateUpdate.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string ObjectName() const;
    bool m_awake = false;
    struct Param {
        std::string name;
        AnimatorParamType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        float weight = 0;
        int state = -1;  // index into the controller layer's states, -1 free-form
        std::string stateName;
        float time = 0;
    };
    Param* FindParam(std::string_view name, AnimatorParamType type, bool create);
    const Param* FindParam(std::string_view name) const;
    void Enter(int layer, int stateIndex, std::string name, float normalizedTime);
    bool Holds(const AnimatorCondition& c) const;
    void WarnOnce(std::string_view name, std::string_view what);
    const AnimatorState* StateDef(int layer) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::string m_avatar;
    std::vector<Param> m_params;
    std::vector<LayerState> m_layers{LayerState{1, -1, {}, 0}};
    std::vector<std::string> m_warned;
    Event<int, const std::string&> m_stateEntered;
};

/// Advances every enabled Animator once per frame, after LateUpdate.
class AnimatorSystem : public System {
public:
    explicit AnimatorSystem(App& app) : m_app(app) {}
    static AnimatorSystem& Of(App& app);
    void OnAfterLateUpdate() override;

private:
    friend class Animator;
    App& m_app;
    std::vector<Animator*> m_animators;
};

}  // namespace engine
