#pragma once
// The four finish panels of a find-blocks match (win, death, time up, lose):
// exactly one shows per outcome, and the revive and add-time buttons put the
// local player back into the chase.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

class UIFinishWindow : public engine::Component {
public:
    engine::GameObject* m_WinWindow = nullptr;
    engine::GameObject* m_DeathWindow = nullptr;
    engine::GameObject* m_TimeUpWindow = nullptr;
    engine::GameObject* m_LoseWindow = nullptr;
    engine::ui::RectTransform* m_RectTransform = nullptr;

    void AddTime();
    void Revive();
    /// The panel on show, or null.
    engine::GameObject* Shown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void HideAll();
    engine::SubscriptionId m_FinishedSub = 0;
};
