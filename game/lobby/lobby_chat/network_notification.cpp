/*
 * Shows player notices in the strip and removes them on a timer: AddMsg drops a repeat for the
 * same player, asks the `msg` template for a text under `rect`, then leaves two tweens to fade the
 * notice and destroy it.
 */
#include "game/lobby/lobby_chat/network_notification.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphics.h"

NetworkNotification* NetworkNotification::notify() {
    return engine::App::Current().FindObjectOfType<NetworkNotification>(true);
}

void NetworkNotification::AddMsg(const std::string& _m, const std::string& Nickname) {
    // Compares the player, not the text: calls for A, A, B, A show the first, third and fourth.
    if (Nickname == _lastmsg) return;
    _lastmsg = Nickname;
    engine::ui::Text* text = msg && rect ? msg(*rect) : nullptr;
    if (!text) {
        engine::log::Error("notification strip has no notice template; '{}' not shown", _m);
        return;
    }
    text->text = _m;
    engine::GameObject& notice = *text->gameObject().parent();
    auto* group = notice.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &notice.AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    namespace tw = engine::tween;
    auto get = [group] { return group->alpha; };
    auto set = [group](const float& a) { group->alpha = a; };
    tw::To<float>(get, set, 1.0f, kFade).SetUnscaledTime().SetTarget(notice);
    engine::GameObject* n = &notice;
    // Both tweens start counting now: opaque at 1.3 s, fading from 4.0 s, destroyed at 5.3 s.
    tw::To<float>(get, set, 0.0f, kFade)
        .SetDelay(kStay)
        .SetUnscaledTime()
        .SetTarget(notice)
        .OnComplete([n] { n->app().Destroy(*n); });
}
