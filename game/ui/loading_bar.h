#pragma once
// `LoadingBar`: a line of one, two, three dots, one step every `dotwait`
// seconds, for as long as it is enabled.

#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Text;
}

class LoadingBar : public engine::Component {
public:
    engine::ui::Text* DotText = nullptr;
    std::string dots;
    float dotwait = 0.2f;

    void OnEnable() override;
    /// Starts the line when the text was set after the component was enabled.
    void Start() override;
    void OnDisable() override;

private:
    void Cycle();
    engine::Tween m_tween;
};
