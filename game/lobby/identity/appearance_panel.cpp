// The appearance panel as the menu builds it: the name with its edit button,
// a grid of colour buttons (a swatch with the colour's symbol), one button
// per avatar model and Close; the main menu's button that opens it; and the
// hall's appearance corner with the button it shows.

#include "game/lobby/identity/appearance_panel.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/identity/name_input.h"
#include "game/lobby/identity/player_skin_selector.h"
#include "game/lobby/identity/skin_panel_trigger.h"
#include "game/lobby/identity/skin_ui.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_chat/in_lobby_chat.h"
#include "game/lobby/lobby_players/lobby_area.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/match/game_data.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {
// The component is dereferenced without a check, so this is only for objects that carry a
// RectTransform.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

constexpr int kColumns = 8;
// The pitch of the grid: a swatch of 54 in a cell of 62 leaves a gap of 8.
constexpr float kCell = 62;
constexpr float kSwatch = 54;
constexpr glm::vec4 kRowButton{0.1f, 0.3f, 0.42f, 1};

// Adds the next colour button to `content` and returns its SkinUI with the button, image and
// symbol text filled in. The number of children already there becomes the index, so the grid must
// hold nothing but these buttons, or the places shift.
SkinUI* MakeColourButton(GameObject& content) {
    const int i = static_cast<int>(content.children().size());
    // Columns are centred on the parent's middle: index 0 gives (0 - 3.5) * 62 = -217 and index 7
    // gives +217.
    const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) * 0.5f) * kCell;
    // The integer division yields the row, counted down from the top edge: indices 0 to 7 sit at
    // -31, index 8 starts the next row at -93.
    const float y = -static_cast<float>(i / kColumns) * kCell - kCell * 0.5f;
    ui::Button& b = ui::MakeButton(content, "Colour " + std::to_string(i), "", {kSwatch, kSwatch},
                                   glm::vec4(1));
    RT(b.gameObject()).Place({0.5f, 1}, {x, y}, {kSwatch, kSwatch}, {0.5f, 0.5f});
    // A taken colour stays recognisable but plainly unavailable.
    b.disabledTint = {0.35f, 0.35f, 0.35f, 0.45f};
    auto& s = b.gameObject().AddComponent<SkinUI>();
    s.but = &b;
    s.image = b.gameObject().GetComponent<ui::Image>();
    ui::Text& mark = ui::MakeText(b.gameObject(), "Symbol", "", ui::style::kMedium,
                                  ui::TextAnchor::MiddleCenter);
    // The symbol covers the whole swatch, so its centred text sits in the middle of the colour.
    RT(mark.gameObject()).Stretch();
    mark.outline = true;
    s.symbol = &mark;
    return &s;
}

// Shows the panel through the launcher when there is one and by plain activation otherwise; the
// Close button makes the same choice in reverse.
void Open(GameObject& panel) {
    panel.SetAsLastSibling();  // over the hall's screen layer, which rises when shown
    if (Launcher* l = Launcher::Instance())
        l->moveInImg(panel);
    else
        panel.SetActive(true);
}
}  // namespace

namespace AppearancePanel {

// Builds the card and whatever surroundings already exist. The name row needs a NameInput, the
// menu button needs the launcher's title, and the corner needs a lobby with a LobbyArea and its
// hud; a part whose base is absent is left out, so those have to be built earlier.
GameObject& Build(MenuBuild& b) {
    GameObject& card = MenuPanels::Card(b, "AppearancePanel", 600, 610);
    MenuPanels::Heading(card, "Appearance");
    // Over the main menu or the hall, which stay in place: nearly opaque.
    card.GetComponent<ui::Image>()->color.a = 0.97f;
    auto& sel = card.AddComponent<PlayerSkinSelector>();
    sel.data = &b.data;
    // The launcher's pointer is how the colour-symbol switch in the settings card reaches this
    // selector.
    b.launcher.selector = &sel;

    // The name, with the way to the name panel.
    if (auto* name = b.app.FindObjectOfType<NameInput>(true)) {
        ui::Text& t = ui::MakeText(card, "MainNameText2", "", ui::style::kMedium,
                                   ui::TextAnchor::MiddleRight);
        RT(t.gameObject()).Place({0.5f, 1}, {-70, -96}, {260, 44});
        ui::Button& edit = ui::MakeButton(card, "NameEdit2", "Edit", {110, 44}, kRowButton);
        RT(edit.gameObject()).Place({0.5f, 1}, {130, -96}, {110, 44});
        // NameInput::Start() attaches the click listener and writes the name, so both pointers
        // have to be set before it runs.
        name->MainNameText2 = &t;
        name->Openbutton2 = &edit;
    }

    GameObject& grid = ui::CreateUiObject(b.app, "Colours", &card);
    // Eight columns and four rows of 62 make 496 by 248, room for 32 colours.
    RT(grid).Place({0.5f, 1}, {0, -140}, {kColumns * kCell, 4 * kCell});
    // The grid is still empty here, so the first button MakeColourButton() puts into it takes
    // index 0.
    sel._content = &grid;
    sel.colourTemplate = MakeColourButton;
    sel.CreateButtons();

    const std::vector<std::string>& models = b.data.charavatar;
    const float w = 120, step = 132;
    for (size_t i = 0; i < models.size(); ++i) {
        // Centres the row for any number of models: three give -132, 0 and 132, a single one gives
        // 0. The step of 132 leaves 12 between buttons 120 wide.
        const float x = (static_cast<float>(i) - (static_cast<float>(models.size()) - 1) * 0.5f) * step;
        ui::Button& a = ui::MakeButton(card, "Avatar " + models[i], models[i], {w, 52}, kRowButton);
        RT(a.gameObject()).Place({0.5f, 0}, {x, 150}, {w, 52});
        // The listener outlives this loop, so it holds its own copy of the index and the
        // selector's address rather than references to locals.
        const int index = static_cast<int>(i);
        PlayerSkinSelector* sp = &sel;
        a.onClick.AddListener([sp, index] { sp->OnClickavatarbut(index); });
        sel.avatars_but.push_back(&a);
    }

    ui::Button& close = ui::MakeButton(card, "AppearanceClose", "Close", {200, 60}, ui::style::kTrack);
    RT(close.gameObject()).Place({0.5f, 0}, {0, 52}, {200, 60});
    // The card's address is copied into the listeners below, so the card has to live as long as
    // the buttons that open and close it.
    GameObject* c = &card;
    close.onClick.AddListener([c] {
        if (Launcher* l = Launcher::Instance())
            l->moveOutImg(*c);
        else
            c->SetActive(false);
    });

    // The main menu's way here, beside the name.
    if (GameObject* title = b.launcher.title) {
        ui::Button& open = ui::MakeButton(*title, "AppearanceButton", "Look", {120, 52}, kRowButton);
        open.onClick.AddListener([c] { Open(*c); });
        if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
            layout->Add(RT(open.gameObject()), {{0.5f, 0.5f}, {150, 0}, {120, 52}},
                        {{0.24f, 0.17f}, {150, 0}, {120, 52}});
    }

    // The hall's appearance corner: its button, and the trigger with its ring.
    LobbyArea* area = b.launcher.Lobby ? b.launcher.Lobby->GetComponent<LobbyArea>() : nullptr;
    // Without a lobby, its area or the hud, the card is still complete and only the corner in the
    // hall is skipped.
    if (area && area->hud) {
        ui::Button& openbut =
            ui::MakeButton(*area->hud, "SkinPanelButton", "Appearance", {220, 64});
        openbut.onClick.AddListener([c] { Open(*c); });
        if (MenuLayout* layout = b.app.FindObjectOfType<MenuLayout>(true))
            layout->Add(RT(openbut.gameObject()), {{0.5f, 0}, {0, 860}, {220, 64}},
                        {{0, 0.5f}, {420, 60}, {220, 64}});
        GameObject& zone = b.app.CreateObject("SkinPanelTrigger", b.launcher.Lobby);
        // The trigger's sphere is centred one unit above the corner's point, while the ring lies
        // almost at the point itself.
        zone.transform().SetLocalPosition(area->layout.skinTrigger + glm::vec3(0, 1, 0));
        zone.AddComponent<engine::SphereCollider>(area->layout.skinTriggerRadius).SetTrigger(true);
        GameObject& ring = b.app.CreateObject("SkinCornerRing", b.launcher.Lobby);
        ring.transform().SetLocalPosition(area->layout.skinTrigger + glm::vec3(0, 0.01f, 0));
        // The ring is 0.18 wider in radius than the trigger's sphere, so it shows a little more
        // than the zone reaches.
        auto& rend = ring.AddComponent<engine::MeshRenderer>(
            engine::meshes::Cylinder(area->layout.skinTriggerRadius + 0.18f, 0.03f, 32),
            engine::Material::Unlit("lobby-skin-ring", glm::vec4(1)));
        auto& trig = zone.AddComponent<SkinPanelTrigger>();
        // The trigger gets the button's object, not the Button component, because showing and
        // hiding work on the object.
        trig.openbut = &openbut.gameObject();
        trig.outline = &rend;
        // The button starts hidden, after it has been placed and handed to the trigger.
        openbut.gameObject().SetActive(false);
    }
    return card;
}

}  // namespace AppearancePanel
