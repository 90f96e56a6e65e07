/*
 * Builds the match's UI tree in code: one canvas for the name labels and one for the clock,
 * delivery counter, runner list, joystick and finish window. Build adds the game components and
 * fills in the widget pointers they work on, then hands back the timer and the joystick, which the
 * scene passes on. Panel, Add and LeaveButtons put the finish panels together. Their clicks call
 * the match driver or the finish window through captured references, so both must live as long as
 * the buttons.
 */
#include "game/modes/find_blocks/find_blocks_hud.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/modes/find_blocks/character_nickname.h"
#include "game/modes/find_blocks/find_blocks_game_manager.h"
#include "game/modes/find_blocks/player_list.h"
#include "game/modes/find_blocks/player_list_item.h"
#include "game/modes/find_blocks/progress_counter.h"
#include "game/modes/find_blocks/ui_finish_window.h"
#include "game/ui/ui_timer.h"
#include "game/ui/short_side_scaler.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// Anchors are fractions of the parent with y pointing up, so 1 is the top edge. Offsets from kTop
// and kTopRight therefore use a negative y to move down.
constexpr glm::vec2 kTop{0.5f, 1}, kTopRight{1, 1}, kBottomLeft{0, 0},
    kCenter{0.5f, 0.5f};
// These colours are shared beyond the titles. The win green also tints the progress fill and the
// REVIVE and ADD TIME buttons, the loss red marks killed runners in the list, and the time yellow
// colours the clock and the list heading.
constexpr glm::vec4 kWinColor{0.36f, 0.86f, 0.42f, 1};
constexpr glm::vec4 kLossColor{0.95f, 0.3f, 0.3f, 1};
constexpr glm::vec4 kTimeColor{1.0f, 0.78f, 0.22f, 1};
constexpr glm::vec4 kDimButton{0.3f, 0.34f, 0.42f, 1};

// The lookup is dereferenced without a check, so pass only objects that have a RectTransform.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

ui::Text& Label(GameObject& parent, const char* name, const std::string& text, float size,
                glm::vec2 anchor, glm::vec2 pos, glm::vec2 box, glm::vec4 color = ui::style::kText) {
    ui::Text& t = ui::MakeText(parent, name, text, size, ui::TextAnchor::MiddleCenter);
    RT(t.gameObject()).Place(anchor, pos, box);
    t.color = color;
    t.bold = true;
    t.outline = true;
    // Labels take no pointer hits, so text lying over another control does not swallow its
    // touches.
    t.raycastTarget = false;
    return t;
}

// Holds plain pointers, so the strings must last through the Panel call; Build passes literals.
struct PanelSpec {
    const char* name;
    const char* title;
    const char* subtitle;
    glm::vec4 color;
};

// One finish panel: a card with its title and the buttons the outcome offers.
GameObject& Panel(GameObject& window, const PanelSpec& s) {
    ui::Image& card = ui::MakePanel(window, s.name, kCenter, {0, 0}, {560, 420});
    GameObject& o = card.gameObject();
    Label(o, "Title", s.title, 46, kTop, {0, -70}, {520, 70}, s.color);
    Label(o, "Subtitle", s.subtitle, ui::style::kMedium, kTop, {0, -135}, {520, 40});
    return o;
}

// Here y is the offset from the panel's top edge. The button is returned without a click handler,
// which the caller attaches.
ui::Button& Add(GameObject& panel, const char* name, const char* label, float y,
                glm::vec4 color = ui::style::kButton) {
    ui::Button& b = ui::MakeButton(panel, name, label, {300, 64}, color);
    RT(b.gameObject()).Place(kTop, {0, y}, {300, 64});
    return b;
}

// The value y places the first button and the second goes 80 lower: -275 puts MENU at -355. With
// buttons 64 high, that leaves a gap of 16.
void LeaveButtons(GameObject& panel, FindBlocksGameManager& gm, float y) {
    Add(panel, "Restart", "PLAY AGAIN", y).onClick.AddListener([&gm] { gm.Restart(); });
    Add(panel, "Exit", "MENU", y - 80, kDimButton).onClick.AddListener([&gm] {
        gm.ExitFrommatch();
    });
}

// Gives the row a size but no position, since the rows go into Content, whose vertical layout
// group stacks them.
PlayerListItem& Row(engine::App& app, GameObject& parent) {
    GameObject& row = ui::CreateUiObject(app, "Runner", &parent);
    RT(row).sizeDelta = {170, 24};
    auto& item = row.AddComponent<PlayerListItem>();
    item.m_Nickname = &ui::MakeText(row, "Nickname", "", 16);
    // The inset of 28 keeps the name clear of the 24 wide cross column at the left edge of the
    // row.
    RT(item.m_Nickname->gameObject()).Stretch(28, 0, 0, 0);
    item.m_Nickname->outline = true;
    ui::Text& cross = ui::MakeText(row, "Killed", "X", ui::style::kSmall, ui::TextAnchor::MiddleCenter);
    RT(cross.gameObject()).Place({0, 0.5f}, {12, 0}, {24, 24});
    cross.color = kLossColor;
    cross.bold = true;
    item.m_Killed = &cross.gameObject();
    return item;
}

}  // namespace

namespace FindBlocksHud {

// Both returned pointers are set on every path. They refer to components that belong to the
// scene's objects, so the caller must not delete them.
Built Build(engine::App& app, FindBlocksGameManager& gm) {
    Built out;
    // Name labels sit under the rest of the HUD.
    ui::Canvas& names = ui::MakeCanvas(app, CharacterNickname::kCanvasName, {1280, 720}, 5);
    names.gameObject().AddComponent<ShortSideScaler>().canvas = &names;

    // Laid out to fit both ways the phone is held: the clock and the counter at the top
    // centre, the runner list at the right under them, the stick at the bottom left.
    ui::Canvas& canvas = ui::MakeCanvas(app, "FindBlocksHUD", {1280, 720}, 10);
    canvas.gameObject().AddComponent<ShortSideScaler>().canvas = &canvas;
    GameObject& root = canvas.gameObject();

    GameObject& timerObj = ui::CreateUiObject(app, "Timer", &root);
    RT(timerObj).Place(kTop, {0, -50}, {220, 70});
    ui::MakePanel(timerObj, "Back", kCenter, {0, 0}, {200, 64});
    Label(timerObj, "Text", "00:00", 44, kCenter, {0, 0}, {200, 64}, kTimeColor);
    auto& timer = timerObj.AddComponent<UITimer>();
    // A step of -1 with an end value of 0 describes a countdown. No start value is set here; 00:00
    // is only the text shown until the timer is run.
    timer.changeStep = -1;
    timer.endValue = 0;
    out.timer = &timer;

    GameObject& counterObj = ui::CreateUiObject(app, "ProgressCounter", &root);
    RT(counterObj).Place(kTop, {0, -136}, {320, 84});
    ui::MakePanel(counterObj, "Back", kCenter, {0, 0}, {320, 84});
    auto& counter = counterObj.AddComponent<ProgressCounter>();
    counter.m_Counter = &Label(counterObj, "Counter", "Boxes Completed 0/0", ui::style::kMedium,
                               kTop, {0, -20}, {320, 30});
    // The bar runs from 0 to 1 and starts empty, so progress has to be given as a fraction: 3 of
    // 12 boxes is 0.25.
    counter.m_Filler = &ui::MakeSlider(counterObj, "Filler", 0, 1, 0);
    RT(counter.m_Filler->gameObject()).Place(kTop, {0, -56}, {280, 40});
    counter.m_Filler->interactable = false;
    // A progress bar: the fill shows, no knob to drag.
    if (GameObject* knob = counter.m_Filler->gameObject().Find("Handle")) knob->SetActive(false);
    // Parts of the slider are looked up by child name. If a name does not match, the bar just
    // keeps its default look.
    if (GameObject* fill = counter.m_Filler->gameObject().Find("Track/Fill"))
        if (auto* img = fill->GetComponent<ui::Image>()) img->color = kWinColor;

    GameObject& listObj = ui::CreateUiObject(app, "PlayerList", &root);
    RT(listObj).Place(kTopRight, {-105, -270}, {190, 300});
    ui::MakePanel(listObj, "Back", kCenter, {0, 0}, {190, 300});
    Label(listObj, "Heading", "RUNNERS", ui::style::kSmall, kTop, {0, -16}, {170, 24}, kTimeColor);
    GameObject& content = ui::CreateUiObject(app, "Content", &listObj);
    // The insets keep the rows off the panel's border and below the heading.
    RT(content).Stretch(8, 8, 8, 30);
    auto& layout = content.AddComponent<ui::VerticalLayoutGroup>();
    layout.spacing = 0;
    auto& list = listObj.AddComponent<PlayerList>();
    list.m_Content = &content.transform();
    // Rows come from a function rather than a template object: each call creates a new row under
    // the parent it is given. It holds the app by reference.
    list.m_RowTemplate = [&app](GameObject& parent) -> PlayerListItem& { return Row(app, parent); };

    out.joystick = &ui::MakeJoystick(root, "Joystick", 220);
    RT(out.joystick->gameObject()).Place(kBottomLeft, {150, 160}, {220, 220});

    // The finish window: built inactive so its panels are known before it wakes.
    GameObject& window = ui::CreateUiObject(app, "FinishWindow", &root);
    window.SetActive(false);
    RT(window).Stretch();
    auto& finish = window.AddComponent<UIFinishWindow>();
    // Win and lose panels offer only the two leave buttons, starting at -220. The death and
    // time-up panels put an extra button at -200 and so start the leave buttons at -275.
    finish.m_WinWindow = &Panel(window, {"WinWindow", "YOU WIN!", "Well played.", kWinColor});
    LeaveButtons(*finish.m_WinWindow, gm, -220);
    finish.m_DeathWindow =
        &Panel(window, {"DeathWindow", "CAUGHT!", "The enemy got you.", kLossColor});
    // The click goes through the finish window, not straight to the match driver. Since finish is
    // itself a reference, the capture refers to the component and stays valid after Build returns;
    // ADD TIME below relies on the same.
    Add(*finish.m_DeathWindow, "Revive", "REVIVE", -200, kWinColor).onClick.AddListener([&finish] {
        finish.Revive();
    });
    LeaveButtons(*finish.m_DeathWindow, gm, -275);
    finish.m_TimeUpWindow =
        &Panel(window, {"TimeUpWindow", "TIME'S UP!", "Boxes were left in the yard.", kTimeColor});
    Add(*finish.m_TimeUpWindow, "AddTime", "ADD TIME", -200, kWinColor)
        .onClick.AddListener([&finish] { finish.AddTime(); });
    LeaveButtons(*finish.m_TimeUpWindow, gm, -275);
    finish.m_LoseWindow =
        &Panel(window, {"LoseWindow", "YOU LOSE", "Every box was delivered.", kLossColor});
    LeaveButtons(*finish.m_LoseWindow, gm, -220);
    // Must stay last: by now all four panel pointers and the click handlers are in place for
    // whatever runs on waking.
    window.SetActive(true);
    return out;
}

}  // namespace FindBlocksHud
