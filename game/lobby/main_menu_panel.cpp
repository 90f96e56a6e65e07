// The main menu ("title"): the game's name, the region drop-down with the ping
// label, the area that turns the preview character, and the two alternative
// button sets (the stored "ab" group picks one).

#include <string>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/match/game_data.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// Dereferences without a check, so pass only objects that have a RectTransform, such as those made
// by the ui factory functions.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// Drags over the preview turn the character.
class PreviewDrag : public engine::Component, public ui::PointerHandler {
public:
    // Not owned; BuildTitle sets it right after adding the component. While it is null, drags are
    // ignored.
    Launcher* launcher = nullptr;
    bool handlesDrag() const override { return true; }
    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    // Gives the launcher the starting x; OnDrag then sends the current x, not the distance moved,
    // so the launcher has to work out differences from this first value.
    void OnPointerDown(const ui::PointerData& p) override {
        if (launcher) launcher->OnDragStart(p.position.x);
    }
    void OnDrag(const ui::PointerData& p) override {
        if (launcher) launcher->OnDrag(p.position.x);
    }
};

// One menu button. press is a plain function pointer, so its lambda can't capture anything and
// gets the launcher as an argument; that lets the entries be constants shared by several columns.
// primary only selects the button colour.
struct Entry {
    const char* name;
    const char* label;
    void (*press)(Launcher&);
    bool primary;
};

constexpr glm::vec2 kButton{270, 66};
// Distance between row centres: with buttons 66 high, 80 leaves a gap of 14.
constexpr float kRowStep = 80;

const Entry kQuickPlay{"QuickPlay", "Quick play", [](Launcher& l) { l.QuickPlay(); }, true};
const Entry kOnlineBots{"OnlineBots", "Online with bots",
                        [](Launcher& l) { l.PlayOnlineWithBots(); }, true};
const Entry kHost10{"Host10", "Host room", [](Launcher& l) { l._HostGame(false); }, true};
const Entry kHost30{"Host30", "Host 30 room", [](Launcher& l) { l._HostGame(true); }, true};
const Entry kFindRooms{"FindRooms", "Find rooms", [](Launcher& l) { l.OpenFindRooms(false); },
                       true};
const Entry kOffline10{"Offline10", "Offline 10", [](Launcher& l) { l.StartOffline10(); }, false};
const Entry kOffline30{"Offline30", "Offline 30", [](Launcher& l) { l.StartOffline30(); }, false};
const Entry kFreePlay{"FreePlay", "Free play", [](Launcher& l) { l.StartFreeplayGame(); }, false};
const Entry kMissions{"Missions", "Missions", [](Launcher& l) { l.StartMissionsGame(); }, false};
const Entry kFindBlocks{"FindBlocks", "Find blocks", [](Launcher& l) { l.StartFindBlocks(); },
                        false};

GameObject& ButtonColumn(MenuBuild& b, GameObject& parent, const char* name,
                         std::initializer_list<const Entry*> entries) {
    GameObject& col = ui::CreateUiObject(b.app, name, &parent);
    const float height = kRowStep * static_cast<float>(entries.size());
    RT(col).sizeDelta = {kButton.x, height};
    // Rows are centred on the column and run downwards. Five rows make a height of 400 and y =
    // 160, 80, 0, -80, -160; four make 320 and y = 120, 40, -40, -120.
    float y = height * 0.5f - kRowStep * 0.5f;
    Launcher* l = &b.launcher;
    for (const Entry* e : entries) {
        const glm::vec4 color = e->primary ? ui::style::kButton : glm::vec4(0.13f, 0.42f, 0.5f, 1);
        ui::Button& btn = ui::MakeButton(col, e->name, e->label, kButton, color);
        RT(btn.gameObject()).Place({0.5f, 0.5f}, {0, y}, kButton);
        auto press = e->press;
        // Captures the launcher pointer and the function by value, because b and e belong to this
        // call while the click comes later. The launcher must outlive the buttons.
        btn.onClick.AddListener([l, press] { press(*l); });
        y -= kRowStep;
    }
    return col;
}

}  // namespace

namespace MenuPanels {

// Builds the whole title page under the canvas and stores the parts the launcher needs in its
// fields. Each placed element gets two placements: the first stacks the preview above the buttons,
// the second puts it to their left.
GameObject& BuildTitle(MenuBuild& b) {
    Launcher& l = b.launcher;
    // A MenuLayout must already exist in the app, since the result is dereferenced without a test.
    MenuLayout& layout = *b.app.FindObjectOfType<MenuLayout>(true);
    GameObject& title = ui::CreateUiObject(b.app, "title", &b.canvas);
    RT(title).Stretch();
    title.AddComponent<ui::CanvasGroup>();

    ui::Text& name =
        ui::MakeText(title, "Game Title", "DEEP STATION", 60, ui::TextAnchor::MiddleCenter);
    name.bold = true;
    name.outline = true;
    name.color = {0.55f, 0.85f, 1.0f, 1};
    layout.Add(RT(name.gameObject()), {{0.5f, 1}, {0, -80}, {680, 80}},
               {{0.5f, 1}, {0, -64}, {800, 80}});

    // Region and ping.
    ui::Dropdown& regions = ui::MakeDropdown(title, "region_list", b.data.RegionsList);
    // The capture binds to the launcher itself, not to the local name l, so it stays valid after
    // this function returns. The new index is dropped because ChangeRegion takes no argument.
    regions.onValueChanged.AddListener([&l](int) { l.ChangeRegion(); });
    l.region_list = &regions;
    layout.Add(RT(regions.gameObject()), {{0.5f, 1}, {-110, -160}, {220, 52}},
               {{1, 1}, {-150, -44}, {220, 52}});
    ui::Text& ping =
        ui::MakeText(title, "pingtext", "", ui::style::kSmall, ui::TextAnchor::MiddleLeft);
    ping.outline = true;
    l.pingtext = &ping;
    layout.Add(RT(ping.gameObject()), {{0.5f, 1}, {130, -160}, {240, 40}},
               {{1, 1}, {-150, -96}, {260, 40}});

    // The preview character's drag area sits over the preview camera's viewport.
    GameObject& drag = ui::CreateUiObject(b.app, "Preview Drag", &title);
    auto& dragImg = drag.AddComponent<ui::Image>();
    // Zero alpha keeps the image invisible: it is there for the pointer, not for the eye.
    dragImg.color = glm::vec4(0);
    drag.AddComponent<PreviewDrag>().launcher = &l;
    layout.Add(RT(drag), {{0.5f, 0.68f}, {0, 0}, {420, 480}}, {{0.24f, 0.45f}, {0, 0}, {400, 520}});
    ui::Text& hint = ui::MakeText(title, "Preview Hint", "drag to turn", ui::style::kSmall,
                                  ui::TextAnchor::MiddleCenter);
    hint.color = {0.7f, 0.8f, 0.9f, 0.7f};
    layout.Add(RT(hint.gameObject()), {{0.5f, 0.45f}, {0, 0}, {300, 30}},
               {{0.24f, 0.1f}, {0, 0}, {300, 30}});

    // Online-first set (the default group) and the offline-first set (group "ab" = 1).
    l.ButtonListOnline =
        &ButtonColumn(b, title, "ButtonListOnline",
                      {&kQuickPlay, &kOnlineBots, &kHost10, &kHost30, &kFindRooms});
    l.ButtonList1Online =
        &ButtonColumn(b, title, "ButtonList1Online",
                      {&kOffline10, &kOffline30, &kFreePlay, &kMissions, &kFindBlocks});
    l.ButtonList =
        &ButtonColumn(b, title, "ButtonList", {&kOffline10, &kOffline30, &kFreePlay, &kMissions});
    l.ButtonList1 =
        &ButtonColumn(b, title, "ButtonList1", {&kQuickPlay, &kHost10, &kFindRooms, &kFindBlocks});
    // The left and right anchors mirror each other around the middle: 0.27 and 0.73 both lie 0.23
    // from 0.5.
    const MenuPlacement leftP{{0.27f, 0.25f}, {0, 0}, {kButton.x, 5 * kRowStep}};
    const MenuPlacement rightP{{0.73f, 0.25f}, {0, 0}, {kButton.x, 5 * kRowStep}};
    const MenuPlacement leftL{{0.6f, 0.45f}, {0, 0}, {kButton.x, 5 * kRowStep}};
    const MenuPlacement rightL{{0.84f, 0.45f}, {0, 0}, {kButton.x, 5 * kRowStep}};
    // A column keeps its rows' offsets from its centre, so every column gets the height of five.
    auto place = [&](GameObject* col, int rows, const MenuPlacement& p, const MenuPlacement& q) {
        // Lines up the top rows of short and full columns. With 4 rows the shift is (5 - 4) * 80 /
        // 2 = 40, so y = 120 becomes 160, the top of a five-row column, and the lowest slot stays
        // empty. The shift is added to the present offset, so a column must go through here only
        // once.
        const float shift = (5 - rows) * kRowStep * 0.5f;
        for (GameObject* child : col->children()) RT(*child).anchoredPosition.y += shift;
        layout.Add(RT(*col), p, q);
    };
    // The row count has to match the number of entries given to ButtonColumn above; a wrong count
    // would shift the column out of line with its neighbour.
    place(l.ButtonListOnline, 5, leftP, leftL);
    place(l.ButtonList1Online, 5, rightP, rightL);
    place(l.ButtonList, 4, leftP, leftL);
    place(l.ButtonList1, 4, rightP, rightL);
    return title;
}

}  // namespace MenuPanels
