#pragma once
// The full-screen match windows as a widget tree over the match, and the
// preview stage whose figures they show: a small lit set far below the map,
// seen by its own camera into a texture that the windows draw.

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class App;
class Camera;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine
class AvatarChanger;
class GameManager;

/// One preview figure: its avatar models and its name label in the window.
class PreviewFigure : public engine::Component {
public:
    AvatarChanger* avatar = nullptr;
    engine::ui::Text* label = nullptr;
    /// The stage camera and the window image it draws into: the label follows the figure there.
    engine::Camera* stageCamera = nullptr;
    engine::ui::RectTransform* view = nullptr;
    float labelHeight = 1.9f;
    /// Extra drop of the name under the feet (canvas units): neighbours alternate in a tight row.
    float labelDrop = 0;

    /// Shows or hides the figure together with its label.
    void Show(bool on);
    bool shown() const;

    void LateUpdate() override;
};

namespace MatchWindows {

/// Layer of the preview stage; the match camera leaves it out.
inline constexpr int kPreviewLayer = 20;
/// Where the stage lives, far from the map.
inline constexpr glm::vec3 kStageOrigin{0, -400, 0};

/// Builds the windows and the stage and wires them into `gm`.
void Build(engine::App& app, GameManager& gm);

}  // namespace MatchWindows
