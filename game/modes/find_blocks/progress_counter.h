#pragma once
// "Boxes Completed d/n" with a bar: the delivered share of the map's blocks.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

class ProgressCounter : public engine::Component {
public:
    engine::ui::Slider* m_Filler = nullptr;
    engine::ui::Text* m_Counter = nullptr;

    void Refresh();
    void Awake() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId m_StartedSub = 0;
    engine::SubscriptionId m_CountSub = 0;
};
