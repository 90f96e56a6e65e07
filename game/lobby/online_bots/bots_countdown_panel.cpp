// The bot room's countdown strip over the lobby and the launcher's entry into
// a bot room.

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_panels.h"
#include "game/lobby/online_bots/online_with_bots_launcher.h"
#include "game/match/game_data.h"
#include "game/services/monetization_manager.h"
#include "game/ui/ui_timer.h"

using engine::GameObject;
namespace ui = engine::ui;

void Launcher::PlayOnlineWithBots() {
    if (!withBots || !RequireLobby()) return;
    if (data && !data->skincolors.empty())
        SetPlayerProperty(app().random().Range(0, static_cast<int>(data->skincolors.size())));
    withBots->JoinOrCreateRoom();
    if (loading) OpenMenu(*loading);
    if (MonetizationManager* m = MonetizationManager::Instance())
        m->ReportEvent("PlayOnlineWithBots Lobby");
}

namespace MenuPanels {

GameObject& BuildBotsCountdown(MenuBuild& b) {
    // Top left, clear of the room card and the players button.
    ui::Image& strip = ui::MakePanel(b.canvas, "botsTimer", {0, 1}, {0, 0}, {300, 60});
    strip.raycastTarget = false;
    GameObject& o = strip.gameObject();
    o.GetComponent<ui::RectTransform>()->Place({0, 1}, {16, -16}, {300, 60}, {0, 1});
    ui::Text& caption = ui::MakeText(o, "Caption", "Match starts in", ui::style::kSmall,
                                     ui::TextAnchor::MiddleLeft);
    caption.gameObject().GetComponent<ui::RectTransform>()->Place({0, 0.5f}, {16, 0}, {170, 40},
                                                                  {0, 0.5f});
    // The timer takes the first text among its children: its own holder keeps the caption out.
    GameObject& clock = ui::CreateUiObject(b.app, "Countdown", &o);
    clock.GetComponent<ui::RectTransform>()->Place({1, 0.5f}, {-16, 0}, {110, 48}, {1, 0.5f});
    ui::Text& value =
        ui::MakeText(clock, "Value", "02:00", ui::style::kLarge, ui::TextAnchor::MiddleRight);
    value.bold = true;
    value.color = {1.0f, 0.86f, 0.45f, 1};
    value.gameObject().GetComponent<ui::RectTransform>()->Stretch();
    auto& timer = clock.AddComponent<UITimer>();
    timer.changeStep = -1;
    timer.endValue = 0;

    auto& bots = b.canvas.AddComponent<OnlineWithBotsLauncher>();
    bots.mainLauncher = &b.launcher;
    bots.timer = &timer;
    bots.timerParent = &o;
    b.launcher.withBots = &bots;
    o.SetActive(false);
    return o;
}

}  // namespace MenuPanels
