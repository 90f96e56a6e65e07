/*
 * Builds a match's sabotage and vent objects from the map: doors with lock bars and passage
 * triggers, the map panel with its buttons, the vents and their two arrows. BuildDoors fills the
 * controller's door and room lists, and BuildMapPanel then walks those rooms to give each a lock
 * button and a timer disc. Build runs the steps in that order and keeps the controller's object
 * inactive until its fields are set and Link has filled the hooks. The parts refer to each other
 * by plain pointers and references, so these must stay valid while the controllers use them.
 */
#include "game/actions/sabotage_scene.h"

#include <algorithm>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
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
#include "game/actions/door.h"
#include "game/actions/sabotage.h"
#include "game/actions/trigger_relay.h"
#include "game/actions/vent_trigger.h"
#include "game/actions/vents_system.h"
#include "game/map/match_map_scene.h"
#include "game/match/game_data.h"
#include "game/match/game_manager.h"
#include "game/match/match_net.h"
#include "game/match/my_pv.h"
#include "game/match/scene_views.h"
#include "net/view/network_view.h"
#include "net/view/view_system.h"

namespace {
using engine::GameObject;
namespace ui = engine::ui;

constexpr glm::vec2 kMapSize{900, 600};  // canvas units of the map drawing
constexpr glm::vec4 kLocked{0.85f, 0.18f, 0.2f, 0.85f};
constexpr glm::vec4 kLockButton{0.55f, 0.2f, 0.62f, 1};
constexpr glm::vec4 kLights{0.95f, 0.7f, 0.15f, 1};

// The object must already have a RectTransform: the pointer is dereferenced without a test.
ui::RectTransform& RT(GameObject& o) { return *o.GetComponent<ui::RectTransform>(); }

// The red bar across a locked door.
GameObject& DoorLock(engine::App& app, GameObject& door, const MapDoor& d) {
    GameObject& lock = app.CreateObject("DoorLock", &door);
    lock.transform().SetPosition(d.leaf.center + glm::vec3(0, d.leaf.size.y * 0.25f, 0));
    lock.transform().SetRotation(engine::QuatFromEuler({0, d.leaf.yaw, 0}));
    auto mat = engine::Material::Unlit("doorlock", {0.9f, 0.12f, 0.15f, 1});
    // The bar is 0.2 deeper than the leaf, so it stands out 0.1 on each face instead of vanishing
    // inside the door.
    lock.AddComponent<engine::MeshRenderer>(
        engine::meshes::Box({d.leaf.size.x + 0.1f, 0.25f, d.leaf.size.z + 0.2f}), mat);
    lock.SetActive(false);
    return lock;
}

void BuildDoors(engine::App& app, MatchMapScene& scene, Sabotage& s) {
    const MatchMap& m = scene.map();
    // Door objects and map records are paired by index, so the loop ends with the shorter list.
    for (size_t i = 0; i < scene.doors.size() && i < m.doors.size(); ++i) {
        GameObject& o = *scene.doors[i];
        o.AddComponent<engine::Animator>(Door::Controller());
        o.AddComponent<engine::AudioSource>();
        auto& door = o.AddComponent<Door>();
        door.sabotage = &s;
        DoorLock(app, o, m.doors[i]);
        // The relay keeps a reference to the Door component, which has to stay at its address for
        // as long as the trigger can fire.
        if (GameObject* trig = o.Find("Trigger"))
            trig->AddComponent<TriggerRelay>().passage = [&door](engine::Collider& c, bool in) {
                DoorPassage(door, c, in);
            };
        // Each pass adds exactly one door, so a position in this list equals the door's number in
        // the map. The room lists below rely on that.
        s.doors.push_back(&door);
    }
    for (const MapLockableRoom& lr : m.lockableRooms) {
        RoomDoors r;
        r.name = lr.name;
        // Numbers without a built door are dropped: with five doors, a room listing 1 and 5 keeps
        // door 1 alone.
        for (int d : lr.doors)
            if (d >= 0 && d < static_cast<int>(s.doors.size()))
                r.doors.push_back(s.doors[static_cast<size_t>(d)]);
        // A room missing from the scene gets a null transform, and one missing from the map keeps
        // its default colour; the entry is added in both cases.
        r.Room = scene.Room(lr.name) ? &scene.Room(lr.name)->transform() : nullptr;
        if (const MapRoom* mr = m.FindRoom(lr.name)) r.RoomColor = glm::vec4(mr->tint, 1);
        s.rooms.push_back(std::move(r));
    }
}

// The sabotage map: the base's floors seen from above, one lock button per
// lockable room with its remaining-time fill, the lights button, and the
// cooldown cover.
void BuildMapPanel(engine::App& app, const MatchMap& m, Sabotage& s) {
    // The match windows keep a place for the map that the HUD's button opens and every
    // window hides; without them the map has a canvas of its own.
    GameManager* gm = app.FindObjectOfType<GameManager>(true);
    GameObject* host = gm ? gm->sabotagepanel : nullptr;
    GameObject& root =
        host ? *host : ui::MakeCanvas(app, "Sabotage Map", {1280, 720}, 30).gameObject();
    ui::Image& panel =
        ui::MakePanel(root, "SabotagePanel", {0.5f, 0.5f}, {0, 0}, kMapSize + glm::vec2(60, 110));
    GameObject& p = panel.gameObject();
    ui::Text& title =
        ui::MakeText(p, "Title", "SABOTAGE", ui::style::kLarge, ui::TextAnchor::MiddleCenter);
    title.bold = true;
    RT(title.gameObject()).Place({0.5f, 1}, {0, -34}, {400, 50});

    // At least one column and one row are assumed, so an empty map cannot cause a division by
    // zero.
    const float cols = static_cast<float>(std::max(1, m.file.cols()));
    const float rows = static_cast<float>(std::max(1, m.file.rows()));
    // The smaller scale keeps the cells square and the whole map inside the area. A map of 90 by
    // 40 cells allows 10 across and 15 down, so the unit is 10 and the drawing 900 by 400.
    const float unit = std::min(kMapSize.x / cols, kMapSize.y / rows);
    const glm::vec2 drawn{cols * unit, rows * unit};
    GameObject& area = ui::CreateUiObject(app, "Map", &p);
    RT(area).Place({0.5f, 0.5f}, {0, -20}, drawn);
    // Grid cell (c, r) to the map's local units, origin at the centre, +y up.
    const auto toMap = [&](float c, float r) {
        // With those numbers, grid corner (0, 0) lands at (-450, 200) and corner (90, 40) at (450,
        // -200); rows grow downward while y grows upward.
        return glm::vec2(c * unit - drawn.x / 2, drawn.y / 2 - r * unit);
    };
    for (const MapRoom& room : m.rooms)
        for (const auto& cr : room.floorCells) {
            GameObject& f = ui::CreateUiObject(app, "Floor " + room.name, &area);
            const glm::vec2 a = toMap(static_cast<float>(cr.c0), static_cast<float>(cr.r0));
            // The last column and row belong to the rectangle, hence the added 1: columns 2 to 4
            // cover three cells.
            const glm::vec2 b = toMap(static_cast<float>(cr.c1 + 1), static_cast<float>(cr.r1 + 1));
            // Corner b lies below a, so the height of b - a is negative until abs turns it into a
            // size.
            RT(f).Place({0.5f, 0.5f}, (a + b) / 2.0f, glm::abs(b - a));
            auto& img = f.AddComponent<ui::Image>();
            img.color = glm::vec4(room.tint * 0.55f, 1);
            img.raycastTarget = false;
        }

    // The loop takes the entries by reference because it stores the new button and disc in them.
    // It finds nothing to do unless BuildDoors ran first.
    for (RoomDoors& r : s.rooms) {
        const MapRoom* mr = m.FindRoom(r.name);
        // A room the map does not know gets its button at the centre of the drawing.
        glm::vec2 at{0};
        if (mr) {
            const glm::vec2 g = m.file.WorldToGrid(mr->labelPosition);
            at = toMap(g.x, g.y);
        }
        ui::Button& b = ui::MakeButton(area, "Lock " + r.name, "", {92, 92}, kLockButton);
        RT(b.gameObject()).Place({0.5f, 0.5f}, at, {92, 92});
        auto& fillObj = ui::CreateUiObject(app, "RemainingTime", &b.gameObject());
        RT(fillObj).Stretch(6, 6, 6, 6);
        auto& fill = fillObj.AddComponent<ui::Image>();
        fill.shape = ui::ImageShape::Circle;
        fill.fillMethod = ui::FillMethod::Radial360;
        fill.fillAmount = 0;
        fill.color = kLocked;
        // The disc lies over its button and must let the press through to it.
        fill.raycastTarget = false;
        ui::Text& label = ui::MakeText(b.gameObject(), "Label", "LOCK", ui::style::kSmall,
                                       ui::TextAnchor::MiddleCenter);
        label.bold = true;
        RT(label.gameObject()).Stretch();
        ui::Text& name = ui::MakeText(b.gameObject(), "Room", r.name, ui::style::kSmall,
                                      ui::TextAnchor::MiddleCenter);
        RT(name.gameObject()).Place({0.5f, 0}, {0, -16}, {200, 26});
        r.lockbutton = &b;
        r.remainingtime = &fill;
    }
    ui::Button& lights = ui::MakeButton(p, "LightsOut", "LIGHTS OUT", {220, 64}, kLights);
    RT(lights.gameObject()).Place({1, 0}, {-140, 50}, {220, 64});
    s.lightsabotage = &lights;

    // The cooldown cover: the buttons stay visible but cannot be reached.
    ui::Image& cover = ui::MakePanel(p, "deActivePanel", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The cover is made after the map and the buttons so that it lies above them, and stretching
    // replaces its zero size with that of the whole panel.
    RT(cover.gameObject()).Stretch();
    cover.color = {0.02f, 0.03f, 0.06f, 0.6f};
    ui::Text& count =
        ui::MakeText(cover.gameObject(), "Cooldown", "", 72, ui::TextAnchor::MiddleCenter);
    count.bold = true;
    RT(count.gameObject()).Place({0.5f, 0.5f}, {0, 0}, {300, 110});
    s.deActivePanel = &cover.gameObject();
    s.cooldownText = &count;
    cover.gameObject().SetActive(false);

    // The object recorded here is the one to show and hide. With a host that is the window itself
    // and the panel inside stays active; otherwise it is the panel, and its canvas stays active.
    if (host) {
        s.sabotagemap = host;
    } else {
        s.sabotagemap = &p;
        p.SetActive(false);  // opened by the HUD's sabotage button
    }
}

void BuildVents(engine::App& app, MatchMapScene& scene, VentsSystem& vs) {
    const MatchMap& m = scene.map();
    // Vents are paired with their map records by index, as the doors are, and take both their own
    // number and their connections from the record.
    for (size_t i = 0; i < scene.connectedVents.size() && i < m.vents.size(); ++i) {
        GameObject& o = *scene.connectedVents[i];
        o.AddComponent<engine::Animator>(VentTrigger::Controller());
        o.AddComponent<engine::AudioSource>();
        auto& vt = o.AddComponent<VentTrigger>();
        vt.VentID = m.vents[i].VentID;
        vt.connectedID = m.vents[i].connectedID;
        if (GameObject* trig = o.Find("Trigger"))
            trig->AddComponent<TriggerRelay>().passage = [&vt](engine::Collider& c, bool in) {
                vt.Passage(c, in);
            };
        vs.connectedVents.push_back(&vt);
    }
    ui::Canvas& canvas = ui::MakeCanvas(app, "Vent Arrows", {1280, 720}, 20);
    GameObject& parent = ui::CreateUiObject(app, "arrowsparent", &canvas.gameObject());
    RT(parent).Place({0.5f, 0.5f}, {0, 0}, {10, 10});
    vs.arrowsparent = &RT(parent);
    for (int i = 0; i < 2; ++i) {
        ui::Button& b = ui::MakeButton(parent, "Arrow " + std::to_string(i + 1), "", {84, 84},
                                       {0.9f, 0.92f, 0.95f, 0.9f});
        b.gameObject().GetComponent<ui::Image>()->shape = ui::ImageShape::Circle;
        // The pointer turns with the button: a shaft and a diamond tip, pointing up.
        constexpr glm::vec4 kInk{0.1f, 0.12f, 0.16f, 1};
        // The tip is a 28-unit square turned by 45 degrees, so it reaches about 20 units from its
        // centre at 12, up to 32. The shaft runs from -28 to 12, and both stay inside the button's
        // radius of 42.
        const auto part = [&](const char* name, glm::vec2 at, glm::vec2 size, float rot) {
            GameObject& o = ui::CreateUiObject(app, name, &b.gameObject());
            RT(o).Place({0.5f, 0.5f}, at, size);
            RT(o).rotation = rot;
            auto& img = o.AddComponent<ui::Image>();
            img.color = kInk;
            img.raycastTarget = false;
        };
        part("Shaft", {0, -8}, {12, 40}, 0);
        part("Tip", {0, 12}, {28, 28}, 45);
        // Arrows start hidden and are handed to the vent system through its list, which holds them
        // in creation order.
        b.gameObject().SetActive(false);
        vs.arrows.push_back(&b.gameObject());
    }
}
}  // namespace

namespace SabotageScene {

Built Build(engine::App& app, MatchMapScene& map) {
    GameObject& o = app.CreateObject("Sabotage");
    // Being inactive holds back the components' wake-up while they are still being added and
    // filled in.
    o.SetActive(false);
    if (GameData::mode() == NetworkMode::Online && net::ViewSystem::Of(app)) {
        // The view first, with its fixed id: the dispatcher binds to it when it wakes.
        o.AddComponent<net::NetworkView>().SetSceneViewId(SceneViewIds::Sabotage);
        MatchNet::InstallViews(app);
    }
    auto& pv = o.AddComponent<MyPV>();
    pv.mode = GameData::mode();
    o.AddComponent<engine::AudioSource>();
    auto& s = o.AddComponent<Sabotage>();
    s.pv = &pv;
    BuildDoors(app, map, s);
    BuildMapPanel(app, map.map(), s);

    GameObject& v = app.CreateObject("VentsSystem");
    auto& vs = v.AddComponent<VentsSystem>();
    BuildVents(app, map, vs);
    // The hooks are in place before the controller wakes on the next line, so calls it makes from
    // then on reach the HUD and the tasks.
    Link(app);
    o.SetActive(true);
    return {&s, &vs};
}

}  // namespace SabotageScene
