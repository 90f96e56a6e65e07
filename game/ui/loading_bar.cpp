/*
 * Animates a text through one, two and three dots in an endless chain of tweens. Each Cycle picks
 * the next line and starts a tween towards it, and its completion calls Cycle again while the
 * component is enabled. Disabling kills the tween and so breaks the chain.
 */
#include "game/ui/loading_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"

void LoadingBar::OnEnable() { Cycle(); }

void LoadingBar::Start() {
    if (!m_tween.IsActive()) Cycle();
}

void LoadingBar::OnDisable() { m_tween.Kill(); }

void LoadingBar::Cycle() {
    if (!DotText) return;
    dots += ".";
    if (dots.size() > 3) dots = ".";
    const std::string from = DotText->text;
    const std::string to = dots;
    engine::ui::Text* text = DotText;
    // The text turns into the new one from its first character on.
    m_tween = engine::tween::Value(0, 1, dotwait,
                                   [text, from, to](float t) {
                                       const float c = std::clamp(t, 0.0f, 1.0f);
                                       // Going from three dots to one, n = 1 still shows three,
                                       // because the old tail is kept. The completion handler
                                       // therefore sets the final text.
                                       const size_t n = static_cast<size_t>(
                                           std::lround(c * static_cast<float>(to.size())));
                                       text->text = to.substr(0, n) +
                                                    (from.size() > n ? from.substr(n) : "");
                                   })
                  .SetEase(engine::Ease::Flash)
                  .SetTarget(gameObject())
                  .OnComplete([this] {
                      if (DotText) DotText->text = dots;
                      if (isActiveAndEnabled()) Cycle();
                  });
}
