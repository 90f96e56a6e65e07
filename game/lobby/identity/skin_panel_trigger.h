#pragma once
// The appearance corner of the lobby hall: while the local player's own
// avatar stands in it, the button that opens the appearance panel shows and
// the corner's ring turns yellow. Other players' avatars and room-owned
// avatars (lobby bots) do not trigger it.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace engine

class SkinPanelTrigger : public engine::Component {
public:
    engine::GameObject* openbut = nullptr;
    /// The highlight round the corner, tinted white or yellow.
    engine::MeshRenderer* outline = nullptr;
    glm::vec4 whitecolor{1, 1, 1, 1};
    glm::vec4 yellowcolor{1, 0.85f, 0.1f, 1};

    /// Whether a collider is the local player's own avatar (tagged "Player", owned here, not a
    /// room object).
    static bool IsOwnAvatar(engine::Collider& other);

    void OnEnable() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

private:
    void Show(bool inside);
    // Held by id as well: when the scene unloads, the button and the ring may go first.
    std::uint64_t m_buttonId = 0;
    std::uint64_t m_ringId = 0;
};
