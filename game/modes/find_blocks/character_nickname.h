#pragma once
// The name over a character. The label object turns to the camera (yaw only);
// its text is a HUD widget kept over the label's screen point, hidden for the
// local player's own character.

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine
class BaseCharacter;

class CharacterNickname : public engine::Component {
public:
    /// Name of the HUD object the labels' texts are made under.
    static constexpr const char* kCanvasName = "Nicknames";

    BaseCharacter* m_Character = nullptr;
    engine::ui::Text* m_Text = nullptr;
    engine::Transform* m_Camera = nullptr;

    /// Shows the character's current name (after its identity arrives).
    void Refresh();
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::uint64_t m_TextObject = 0;
};
