/*
 * Builds the lobby hall and ties its screen layer to it. The 3D hall hangs under one root object,
 * while labels, joystick and kick list hang under a separate object on the menu canvas. A LobbyHud
 * on the root joins the two: enabling or disabling the root shows or hides the screen layer and
 * does the opposite to the menu's preview. Build also hands the launcher the spawn points,
 * joystick, list and button that it uses on entering a room, and LobbyArea::Of finds the hall of a
 * given App.
 */
#include "game/lobby/lobby_players/lobby_area.h"

#include <unordered_map>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphics.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/lobby/launcher.h"
#include "game/lobby/lobby_players/lobby_cam.h"
#include "game/lobby/lobby_players/lobby_templates.h"
#include "game/lobby/lobby_players/lobby_screen.h"
#include "game/lobby/menu_layout.h"
#include "game/lobby/menu_panels.h"
#include "game/match/game_network.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {
// One hall per App: tests run several menus in one process.
std::unordered_map<const engine::App*, LobbyArea*>& Areas() {
    // Filled by LobbyArea::Awake and cleared by OnDestroy, so an App whose hall has not woken yet,
    // or is gone, has no entry.
    static std::unordered_map<const engine::App*, LobbyArea*> areas;
    return areas;
}

// Screen furniture of the hall: it shows and hides with the hall.
// Held by id: the canvas may go first when the scene unloads.
// The menu's preview stage stands down while the hall is shown.
struct LobbyHud : engine::Component {
    engine::ObjectId hud = 0;
    engine::ObjectId preview = 0;
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }
    void Show(bool v) {
        // Over the room page, which is built later: the kick list must not hide under it.
        if (GameObject* o = app().ObjectById(hud)) {
            if (v) o->SetAsLastSibling();
            o->SetActive(v);
        }
        if (GameObject* o = app().ObjectById(preview)) o->SetActive(!v);
    }
};

// `pos` is the box's centre, relative to `parent`.
void Box(engine::App& app, GameObject& parent, const char* name, glm::vec3 pos, glm::vec3 size,
         const engine::MaterialPtr& mat) {
    GameObject& o = app.CreateObject(name, &parent);
    o.transform().SetLocalPosition(pos);
    o.AddComponent<engine::MeshRenderer>(engine::meshes::Box(size), mat);
}
}  // namespace

LobbyArea* LobbyArea::Of(engine::App& app) {
    auto it = Areas().find(&app);
    return it == Areas().end() ? nullptr : it->second;
}

void LobbyArea::Awake() { Areas()[&app()] = this; }
void LobbyArea::OnDestroy() {
    auto it = Areas().find(&app());
    // Erases the entry only while it still points here: if another area has registered for the
    // same App since, that one stays.
    if (it != Areas().end() && it->second == this) Areas().erase(it);
}

namespace LobbyAreaBuilder {

GameObject& Build(MenuBuild& b) {
    engine::App& app = b.app;
    LobbyTemplates::Register();
    GameObject& root = app.CreateObject("Lobby");
    // The hall starts hidden; Launcher::EnterRoomLobby activates it when the local player is in a
    // room.
    root.SetActive(false);
    auto& area = root.AddComponent<LobbyArea>();
    area.layout = LobbyLayout::LoadOrFallback(app.resources());
    const LobbyLayout& L = area.layout;
    // Order matters: EnterRoomLobby picks a point by the local player's position in the room's
    // list.
    b.launcher.spawnpoints = L.spawnpoints;

    // The hall: a deck plate inside low bulkheads, the appearance corner lit apart.
    const glm::vec2 size = L.hallMax - L.hallMin;
    // The hall's bounds are 2D, their y being world z. Bounds from (-10, -6) to (10, 6) give a
    // size of 20 by 12 around (0, 0).
    const glm::vec2 mid = (L.hallMax + L.hallMin) * 0.5f;
    auto deck = engine::Material::Lit("lobby-deck", {0.18f, 0.26f, 0.32f, 1});
    auto wall = engine::Material::Lit("lobby-wall", {0.1f, 0.17f, 0.24f, 1});
    auto stripe = engine::Material::Unlit("lobby-stripe", {0.2f, 0.75f, 0.9f, 1});
    // Centred at -0.1 and 0.2 thick, so the deck's top lies exactly at height 0, where the walls
    // stand.
    Box(app, root, "Deck", {mid.x, -0.1f, mid.y}, {size.x + 2, 0.2f, size.y + 2}, deck);
    const float h = 1.2f;
    // Walls are centred 1 unit outside the bounds and 0.4 thick, so their outer faces lie 1.2 out.
    // The extra 2.4 of length reaches those faces on both sides, which closes the corners.
    Box(app, root, "Wall N", {mid.x, h / 2, L.hallMax.y + 1}, {size.x + 2.4f, h, 0.4f}, wall);
    Box(app, root, "Wall S", {mid.x, h / 2, L.hallMin.y - 1}, {size.x + 2.4f, h, 0.4f}, wall);
    Box(app, root, "Wall E", {L.hallMax.x + 1, h / 2, mid.y}, {0.4f, h, size.y + 2.4f}, wall);
    Box(app, root, "Wall W", {L.hallMin.x - 1, h / 2, mid.y}, {0.4f, h, size.y + 2.4f}, wall);
    Box(app, root, "Stripe", {mid.x, 0.01f, mid.y}, {size.x, 0.02f, 0.08f}, stripe);
    GameObject& corner = app.CreateObject("SkinCorner", &root);
    // The disc takes its centre and radius from the skin trigger, so the floor shows where the
    // trigger is. It is raised by half its 0.04 height.
    corner.transform().SetLocalPosition(L.skinTrigger + glm::vec3(0, 0.02f, 0));
    corner.AddComponent<engine::MeshRenderer>(
        engine::meshes::Cylinder(L.skinTriggerRadius, 0.04f, 32),
        engine::Material::Unlit("lobby-skin-corner", {0.75f, 0.45f, 0.95f, 1}));

    GameObject& camObj = app.CreateObject("LobbyCamera", &root);
    // From 14 up and 12 back, a 50 degree tilt meets the floor about 11.7 ahead, close to the
    // hall's middle. LobbyCam::Awake stores this rotation as the one to return to, so it is set
    // before that component is added.
    camObj.transform().SetPosition({mid.x, 14, mid.y - 12});
    camObj.transform().SetEulerAngles({50, 0, 0});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 45;
    // Clears depth but not colour, so what an earlier camera drew stays visible around the hall.
    cam.clearFlags = engine::ClearFlags::Depth;
    cam.depth = 0.5f;
    cam.cullingMask = ~(1u << 29);  // not the menu's preview stage
    area.camera = &cam;
    area.cam = &camObj.AddComponent<LobbyCam>();
    GameObject& sun = app.CreateObject("LobbyLight", &root);
    sun.transform().SetEulerAngles({55, 30, 0});
    sun.AddComponent<engine::Light>().intensity = 0.8f;

    // Screen layer: names under everything else of the menu, then the joystick and the kick list.
    GameObject& hud = ui::CreateUiObject(app, "LobbyHud", &b.canvas);
    hud.GetComponent<ui::RectTransform>()->Stretch();
    hud.SetActive(false);
    area.hud = &hud;
    // Sits on the hall's root, not on the screen layer, because it has to react when the root is
    // switched on or off.
    auto& shows = root.AddComponent<LobbyHud>();
    shows.hud = hud.id();
    // Takes the character's parent where there is one, so that everything beside the character on
    // the stage is hidden with it.
    if (GameObject* c = b.launcher.character) shows.preview = (c->parent() ? c->parent() : c)->id();
    GameObject& labels = ui::CreateUiObject(app, "LobbyLabels", &hud);
    labels.GetComponent<ui::RectTransform>()->Stretch();
    area.labels = &labels;
    ui::Joystick& joy = ui::MakeJoystick(hud, "LobbyJoystick", 200);
    // The layout is optional: without it the joystick and the list keep the placement they were
    // built with.
    MenuLayout* layout = app.FindObjectOfType<MenuLayout>(true);
    if (layout)
        layout->Add(*joy.gameObject().GetComponent<ui::RectTransform>(),
                    LobbyScreen::kStickPortrait, LobbyScreen::kStickLandscape);
    area.joystick = &joy;
    b.launcher.joystick = &joy;

    // In the room page's place while open.
    ui::Image& list = ui::MakePanel(hud, "playerlist", {1, 0.5f}, {-236, -36}, {452, 632});
    list.color.a = 0.97f;
    if (layout)
        layout->Add(*list.gameObject().GetComponent<ui::RectTransform>(),
                    LobbyScreen::kSidePortrait, LobbyScreen::kSideLandscape);
    ui::Text& head = ui::MakeText(list.gameObject(), "Heading", "Players", ui::style::kMedium,
                                  ui::TextAnchor::MiddleCenter);
    head.bold = true;
    head.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 1}, {0, -30}, {360, 40});
    ui::ScrollRect& scroll = ui::MakeScrollList(list.gameObject(), "Rows", {10, 10});
    scroll.gameObject().GetComponent<ui::RectTransform>()->Stretch(10, 10, 10, 64);
    // Rows go into the scrolling content; KickPlayerUI::Start moves each new row here.
    b.launcher.playerlist = &scroll.content->gameObject();
    list.gameObject().SetActive(false);
    b.launcher.playerlistPanel = &list.gameObject();

    // The master's way to the kick list.
    ui::Button& ban = ui::MakeButton(hud, "BanButton", "Players", {170, 56}, ui::style::kTrack);
    ban.gameObject().GetComponent<ui::RectTransform>()->Place({1, 1}, {-100, -40}, {170, 56},
                                                              {0.5f, 0.5f});
    GameObject* panel = &list.gameObject();
    // Toggles the panel. The chat adds its own listener to this button to close the chat panel, as
    // both use the same place.
    ban.onClick.AddListener([panel] { panel->SetActive(!panel->activeSelf()); });
    // Hidden until EnterRoomLobby shows it to the master client.
    ban.gameObject().SetActive(false);
    b.launcher.BanButton = &ban.gameObject();
    return root;
}

}  // namespace LobbyAreaBuilder
