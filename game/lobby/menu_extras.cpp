// The main menu's small pieces: the heart/share/rate row with the tutorial's
// button, the "How to play" card (a tab bar over the paged tutorial and the
// controls), and the loading dots of the waiting cards.

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/services/monetization_manager.h"
#include "game/services/share_heart.h"
#include "game/ui/loading_bar.h"
#include "game/ui/tool_bar.h"
#include "game/ui/tutorial.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

constexpr glm::vec4 kRowButton{0.1f, 0.3f, 0.42f, 1};

// Makes an empty label inside the row and returns it, so that the caller can hand it to the
// component that keeps the count.
ui::Text& Counter(GameObject& row, const char* name, float x) {
    ui::Text& t = ui::MakeText(row, name, "", ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    t.outline = true;
    RT(t.gameObject()).Place({0, 0.5f}, {x, 0}, {70, 40});
    return t;
}

struct Page {
    const char* heading;
    const char* text;
    glm::vec4 color;
};

// One row per tutorial page. The number of pages, the dots and their spacing all follow from the
// array's size, so a new page needs only a new row here.
const Page kPages[] = {
    {"Crew", "Walk the base and do the tasks on your list. When the task bar is full, the crew wins.",
     {0.2f, 0.65f, 0.95f, 1}},
    {"Imposters",
     "A few of you are imposters. They kill, travel through vents and sabotage doors and lights.",
     {0.9f, 0.25f, 0.25f, 1}},
    {"Meetings",
     "Found a body? Report it. Any living player may press the emergency button. Talk, then vote.",
     {1.0f, 0.78f, 0.22f, 1}},
    {"Winning",
     "The crew wins with every task done or every imposter out. Imposters win when the crew is gone.",
     {0.35f, 0.85f, 0.5f, 1}},
};

// Builds each page together with its dot in one pass, then the two arrows, and registers them with
// the Tutorial component. Pages and tutBut are pushed in step, so the same index means the same
// page in both lists and in OpenPage.
GameObject& BuildPager(MenuBuild& b, GameObject& parent) {
    GameObject& area = ui::CreateUiObject(b.app, "Tutorial Pages", &parent);
    RT(area).Stretch(0, 0, 0, 0);
    auto& tut = area.AddComponent<Tutorial>();
    constexpr int kCount = static_cast<int>(std::size(kPages));
    for (int i = 0; i < kCount; ++i) {
        const Page& p = kPages[i];
        const std::string n = std::to_string(i + 1);
        GameObject& page = ui::CreateUiObject(b.app, "Tutorial Page " + n, &area);
        RT(page).Place({0.5f, 0.5f}, {0, 20}, {560, 240});
        GameObject& badge = ui::CreateUiObject(b.app, "Tutorial Badge " + n, &page);
        RT(badge).Place({0.5f, 1}, {0, -30}, {64, 64});
        auto& img = badge.AddComponent<ui::Image>();
        img.shape = ui::ImageShape::Circle;
        img.color = p.color;
        ui::Text& h = ui::MakeText(page, "Tutorial Heading " + n, p.heading, ui::style::kLarge,
                                   ui::TextAnchor::MiddleCenter);
        h.bold = true;
        RT(h.gameObject()).Place({0.5f, 1}, {0, -104}, {500, 44});
        ui::Text& t = ui::MakeText(page, "Tutorial Text " + n, p.text, ui::style::kMedium,
                                   ui::TextAnchor::MiddleCenter);
        RT(t.gameObject()).Place({0.5f, 0}, {0, 0}, {500, 90});
        tut.Pages.push_back(&page);

        ui::Button& dot = ui::MakeButton(area, "Tutorial Dot " + n, "", {18, 18}, ui::style::kText);
        if (auto* di = dot.gameObject().GetComponent<ui::Image>()) di->shape = ui::ImageShape::Circle;
        // Centres the dots as a group, 40 units apart: with four pages the offsets are (0 - 1.5) *
        // 40 = -60, then -20, 20 and 60.
        RT(dot.gameObject())
            .Place({0.5f, 0}, {(static_cast<float>(i) - (kCount - 1) * 0.5f) * 40, 36}, {18, 18});
        // The index is copied because the loop variable is gone by the time of a click. The
        // reference to tut binds to the component itself, not to this function's local name, so
        // the listener works for as long as the component lives.
        dot.onClick.AddListener([&tut, i] { tut.OpenPage(i); });
        tut.tutBut.push_back(&dot.gameObject());
    }
    ui::Button& prev = ui::MakeButton(area, "Tutorial Previous", "<", {64, 64}, ui::style::kTrack);
    RT(prev.gameObject()).Place({0, 0.5f}, {44, 20}, {64, 64});
    prev.onClick.AddListener([&tut] { tut.PreviousPage(); });
    ui::Button& next = ui::MakeButton(area, "Tutorial Next", ">", {64, 64});
    RT(next.gameObject()).Place({1, 0.5f}, {-44, 20}, {64, 64});
    next.onClick.AddListener([&tut] { tut.NextPage(); });
    tut.previous = &prev.gameObject();
    tut.next = &next.gameObject();
    return area;
}

// The second tab's content: one fixed text in an area that fills the parent, just as the pager's
// does, so either can take the other's place.
GameObject& BuildControls(MenuBuild& b, GameObject& parent) {
    GameObject& area = ui::CreateUiObject(b.app, "Tutorial Controls", &parent);
    RT(area).Stretch(0, 0, 0, 0);
    ui::Text& t = ui::MakeText(
        area, "Tutorial Controls Text",
        "Walk: the stick at the bottom left, or WASD / the arrow keys.\n"
        "Act: the buttons at the bottom right (use, report, kill, vent, sabotage).\n"
        "Chat and settings: top right.\n"
        "F8 turns the window between portrait and landscape.",
        ui::style::kMedium, ui::TextAnchor::MiddleLeft);
    RT(t.gameObject()).Place({0.5f, 0.5f}, {0, 10}, {600, 240});
    return area;
}

}  // namespace

namespace MenuPanels {

// The text starts empty and is handed to the LoadingBar on the same object through DotText;
// without that link the component would have no label to write its dots to.
void AddLoadingDots(GameObject& card, glm::vec2 pos) {
    ui::Text& dots = ui::MakeText(card, "LoadingBar", "", ui::style::kLarge,
                                  ui::TextAnchor::MiddleCenter);
    dots.bold = true;
    RT(dots.gameObject()).Place({0.5f, 0.5f}, pos, {120, 40});
    dots.gameObject().AddComponent<LoadingBar>().DotText = &dots;
}

// Puts a ToolBar over two content areas. Its obj and buts lists are matched by position, so index
// 0 must be the pager with "Basics" and index 1 the controls text with "Controls".
GameObject& BuildTutorialCard(MenuBuild& b) {
    GameObject& card = Card(b, "tutorial", 720, 560);
    Heading(card, "How to play");
    GameObject& bar = ui::CreateUiObject(b.app, "Tutorial Tabs", &card);
    // The bar covers the whole card, so the tab buttons and the content below can be placed as if
    // they were direct children of the card.
    RT(bar).Stretch(0, 0, 0, 0);
    auto& tabs = bar.AddComponent<ToolBar>();
    GameObject& content = ui::CreateUiObject(b.app, "Tutorial Content", &bar);
    RT(content).Place({0.5f, 0.5f}, {0, -10}, {700, 340});
    // A braced list is evaluated from left to right, so the pager is created before the controls.
    tabs.obj = {&BuildPager(b, content), &BuildControls(b, content)};
    const char* labels[] = {"Basics", "Controls"};
    // The bound of 2 has to grow together with labels and tabs.obj, and the left/right choice of x
    // below serves just two tabs.
    for (int i = 0; i < 2; ++i) {
        ui::Button& tab = ui::MakeButton(bar, std::string("Tutorial Tab ") + labels[i], labels[i],
                                         {180, 52}, kRowButton);
        tab.disabledTint = glm::vec4(1.4f, 1.4f, 1.4f, 1);  // the open tab looks pressed and lit
        RT(tab.gameObject()).Place({0.5f, 1}, {(i == 0 ? -95.0f : 95.0f), -112}, {180, 52});
        tabs.buts.push_back(&tab);
    }
    BackButton(b, card);
    return card;
}

// Needs the title panel to be built first, which the order of MenuPanelTable ensures; without a
// title the row hangs on the canvas itself. The items sit at fixed x offsets, each width plus a
// gap (the 96 wide heart button at 0, its counter at 104, the share button at 186), and the last
// one fills the row exactly: 480 + 160 = 640. Widening one item means moving those after it.
GameObject& BuildMenuExtras(MenuBuild& b) {
    Launcher* l = &b.launcher;
    GameObject& title = l->title ? *l->title : b.canvas;
    GameObject& row = ui::CreateUiObject(b.app, "menuExtras", &title);
    RT(row).sizeDelta = {640, 60};

    auto& share = row.AddComponent<Share_Heart>();
    // May be null, so each use checks it. The menu scene sets up the monetization services before
    // it builds the panels, which lets a manager made there be found here.
    MonetizationManager* mm = MonetizationManager::Instance();
    if (mm) share.storePage = mm->keys().StorePage();
    share.heartButton = &ui::MakeButton(row, "heartButton", "Like", {96, 52}, kRowButton);
    RT(share.heartButton->gameObject()).Place({0, 0.5f}, {0, 0}, {96, 52});
    share.heart_Count = &Counter(row, "heart_Count", 104);
    share.shareButton = &ui::MakeButton(row, "shareButton", "Share", {96, 52}, kRowButton);
    RT(share.shareButton->gameObject()).Place({0, 0.5f}, {186, 0}, {96, 52});
    share.share_Count = &Counter(row, "share_Count", 290);

    ui::Button& rate = ui::MakeButton(row, "Rate", "Rate", {90, 52}, kRowButton);
    RT(rate.gameObject()).Place({0, 0.5f}, {376, 0}, {90, 52});
    // Looks the manager up at each click instead of capturing mm, so the button does nothing when
    // there is none at that moment.
    rate.onClick.AddListener([] {
        if (MonetizationManager* m = MonetizationManager::Instance()) m->RateInitialization();
    });
    ui::Button& how = ui::MakeButton(row, "HowToPlay", "How to play", {160, 52}, kRowButton);
    RT(how.gameObject()).Place({0, 0.5f}, {480, 0}, {160, 52});
    // The tutorial card comes later in the panel table than this row, so its launcher field has to
    // be read on the click and not now. Capturing the launcher pointer, not b, matters because the
    // MenuBuild is gone by then.
    how.onClick.AddListener([l] {
        if (l->tutorial) l->OpenMenu(*l->tutorial);
    });
    // The button is handed over before the call, so the manager already has this menu's "How to
    // play" button when the call runs.
    if (mm) {
        mm->FirstButton = &how;
        mm->OnButtonPressShowInterstitialInitialization();
    }

    // Anchored to the row's lower edge and moved 22 units down, so the message appears beneath the
    // buttons instead of over them.
    ui::Text& notice = ui::MakeText(row, "Share Notice", "", ui::style::kSmall,
                                    ui::TextAnchor::MiddleCenter);
    notice.outline = true;
    notice.color = ui::style::kAccent;
    RT(notice.gameObject()).Place({0.5f, 0}, {0, -22}, {560, 30});
    share.notice = &notice;

    // Registers both placements, measured from the parent's top centre: 225 units down in
    // portrait, 140 down and 80 to the right in landscape. Both repeat the 640 x 60 size set
    // above, which the fixed item offsets rely on.
    if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
        layout->Add(RT(row), {{0.5f, 1}, {0, -225}, {640, 60}}, {{0.5f, 1}, {80, -140}, {640, 60}});
    return row;
}

}  // namespace MenuPanels
