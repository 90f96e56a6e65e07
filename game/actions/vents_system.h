#pragma once
// The vent network of the match scene: where the local imposter is inside it
// and the two on-screen arrows that take it to the connected vents.

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class Button;
class RectTransform;
}  // namespace ui
}  // namespace engine

class PlayerController;
class VentTrigger;

class VentsSystem : public engine::Component {
public:
    /// The network of the current App's match scene (null outside one).
    static VentsSystem*& manager();

    /// What the vents call into that the HUD owns.
    struct Hooks {
        /// Shows or hides the vent-exit button.
        std::function<void(bool)> VentExit;
        /// The action buttons follow the character's state.
        std::function<void()> RefreshHud;
    };
    static Hooks& hooks();

    std::vector<VentTrigger*> connectedVents;
    /// The two travel arrows (each holds a button).
    std::vector<engine::GameObject*> arrows;
    engine::ui::RectTransform* arrowsparent = nullptr;
    engine::Camera* camera = nullptr;
    int firstTarget = 0;
    int secondTarget = 0;

    bool adjustArrow() const { return m_adjustArrow; }
    /// Setting it, to either value, restarts the alignment.
    void SetadjustArrow(bool v);

    void EnterIntoTheVentSystem();
    void MoveToVent(int id);
    void ExitTheVentSystem();
    void ResetArrows();
    void PlayAnim(int id);

    /// Visible arrows (tests, HUD).
    int ShownArrows() const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::ui::Button* ArrowButton(size_t i) const;
    void Align();
    bool m_adjustArrow = false;
    bool m_aligning = false;
};
