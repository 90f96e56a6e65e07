#pragma once
// Streams an object's world position and rotation. The controlling client
// writes them; every other copy keeps a short buffer of received states and
// shows the pose of a moment ago, interpolated between the two states around
// it, so motion stays smooth under jitter and loss. A teleport (or a jump
// longer than teleportDistance) snaps instead of gliding.
//
// Positions within +-327 units travel at 1 cm steps (6 bytes), others as
// floats; rotations in 4 bytes. Remote copies set the transform; a rigid body
// on them follows its transform in the next physics step.

#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "net/view/network_view.h"

namespace net {

class TransformView final : public engine::Component, public StreamObserver {
public:
    bool syncPosition = true;
    bool syncRotation = true;
    /// How far behind the newest state the remote copy runs, in ms; 0 picks
    /// one and a half send intervals plus 30 ms.
    int interpolationDelayMs = 0;
    /// A received position this far from the shown one snaps.
    float teleportDistance = 5.0f;
    /// The transform kept in sync; the object's own when null. A character's view
    /// sits on its root while the body that walks is a child.
    engine::Transform* target = nullptr;

    void Awake() override;
    void OnDestroy() override;
    /// Remote copies take their pose after the physics steps, so what is drawn is
    /// the interpolated pose even when the copy carries a dynamic body; the
    /// physics picks the moved transform up before its next step.
    void LateUpdate() override;

    /// Owner: moves the object at once and makes every copy snap there.
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    void OnWriteStream(StreamWriter& out) override;
    bool OnReadStream(StreamReader& in, const StreamInfo& info) override;

    /// Received states waiting to be shown (for tests and diagnostics).
    size_t BufferedStates() const { return m_states.size(); }

private:
    struct State {
        int64_t timeMs = 0;
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    int64_t DelayMs() const;
    engine::Transform& Target() const { return target ? *target : transform(); }
    void Apply(const State& s);

    NetworkView* m_view = nullptr;
    std::deque<State> m_states;
    bool m_teleportPending = false;
};

}  // namespace net
