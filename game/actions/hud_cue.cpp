/*
 * Shows one message at a time on a single reused card. Show restarts the card from a known state
 * and queues two tweens on it, a pop-in and a delayed fade that finally deactivates it. Build
 * creates the card hidden and must run before Show has any effect.
 */
#include "game/actions/hud_cue.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace ui = engine::ui;

namespace {
constexpr float kIn = 0.25f;
constexpr float kOut = 0.35f;
}  // namespace

void HudCue::Show(const std::string& message, glm::vec4 colour) {
    if (!card || !text) return;
    m_message = message;
    engine::GameObject& o = card->gameObject();
    auto* rt = o.GetComponent<ui::RectTransform>();
    auto* group = o.GetComponent<ui::CanvasGroup>();
    // Must come first: a fade left from an earlier cue would otherwise hide the card in the middle
    // of the new message.
    engine::TweenSystem::Of(app()).KillTweensOf(o);
    text->text = message;
    // The message colour is darkened for the card and lightened for the text; a red of 1.0 gives
    // 0.45 and 1.0. The alpha passed in is ignored.
    card->color = glm::vec4(glm::vec3(colour) * 0.45f, 0.9f);
    text->color = glm::vec4(glm::mix(glm::vec3(colour), glm::vec3(1), 0.35f), 1);
    o.SetActive(true);
    if (group) group->alpha = 1;
    if (rt) {
        rt->scale = glm::vec2(0.6f);
        engine::tween::To<glm::vec2>([rt] { return rt->scale; },
                                     [rt](const glm::vec2& v) { rt->scale = v; }, glm::vec2(1),
                                     kIn)
            .SetEase(engine::Ease::OutBack)
            .SetUnscaledTime()
            .SetTarget(o);
    }
    engine::GameObject* target = &o;
    // With the default hold the fade starts at 0.25 + 1.4 = 1.65 s and ends at 2.0 s.
    engine::tween::Value(1.0f, 0.0f, kOut,
                         [group](float a) {
                             if (group) group->alpha = a;
                         })
        .SetDelay(kIn + holdSeconds)
        .SetUnscaledTime()
        .SetTarget(o)
        .OnComplete([target] { target->SetActive(false); });
}

HudCue& HudCue::Build(engine::GameObject& parent) {
    ui::Image& card = ui::MakePanel(parent, "Cue", {0.5f, 0.72f}, {0, 0}, {560, 84});
    card.raycastTarget = false;
    card.gameObject().AddComponent<ui::CanvasGroup>();
    ui::Text& t = ui::MakeText(card.gameObject(), "Text", "", ui::style::kLarge,
                               ui::TextAnchor::MiddleCenter);
    t.gameObject().GetComponent<ui::RectTransform>()->Stretch();
    t.bold = true;
    t.outline = true;
    t.raycastTarget = false;
    // The component sits on the parent, so it stays active while the card is switched off.
    auto& cue = parent.AddComponent<HudCue>();
    cue.card = &card;
    cue.text = &t;
    card.gameObject().SetActive(false);
    return cue;
}
