/*
 * Builds the scene objects of a match map and records them in the MatchMapScene component. Build
 * moves the typed map into the component, registers a handler per object kind with the MapBuilder,
 * then lets the builder go through the file and call them. Handlers look up the typed entry by the
 * file object's id, or take the single lights station or table, create its objects and, except for
 * props, note them in the scene's fields. The vent handler is empty, as vents are added after the
 * builder has run. Physics layer names and collision pairs are set on the way.
 */
#include "game/map/match_map_scene.h"

#include <fmt/format.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "game/map/layers.h"

using engine::GameObject;
using engine::map::MapBuilder;
using engine::map::MapObject;
using engine::map::MapShape;

namespace {

constexpr glm::vec3 kTriggerColor{1.0f, 0.9f, 0.3f};
constexpr glm::vec3 kDoorColor{0.75f, 0.78f, 0.82f};
constexpr glm::vec3 kConsoleColor{0.25f, 0.55f, 0.85f};
constexpr glm::vec3 kLightsColor{1.0f, 0.8f, 0.1f};
constexpr glm::vec3 kVentColor{0.45f, 0.47f, 0.5f};
constexpr glm::vec3 kTableColor{0.85f, 0.3f, 0.25f};

// Positions handed to the builder are world positions even for children, so a trigger uses its own
// map coordinates and not an offset from its parent.
GameObject& Trigger(MapBuilder& b, GameObject& parent, const MapBox& box,
                    std::string name = "Trigger") {
    GameObject& t = b.AddShape(parent, std::move(name), Layers::Trigger, box.center, box.yaw,
                               MapShape::Kind::Box, box.size, true, false, kTriggerColor, false);
    return t;
}

GameObject& Station(MapBuilder& b, GameObject& group, const MapStation& s, bool lights) {
    GameObject& o = b.AddMarker(group, (lights ? "Lights " : "Station ") + s.id, s.position, s.yaw);
    o.SetTag(lights ? "LightsRepair" : "TaskStation");
    Trigger(b, o, s.trigger);
    // Any shape other than "console" counts as tall and goes on the Wall layer, while a console
    // goes on Low; a "tank" is also round.
    const bool tall = s.propShape != "console";
    b.AddShape(o, "Console", tall ? Layers::Wall : Layers::Low, s.prop.center, s.prop.yaw,
               s.propShape == "tank" ? MapShape::Kind::Cylinder : MapShape::Kind::Box, s.prop.size,
               false, true, lights ? kLightsColor : kConsoleColor);
    return o;
}

}  // namespace

MatchMapScene* MatchMapScene::Find(engine::App& app) {
    return app.FindObjectOfType<MatchMapScene>();
}

// Relies on the builder naming floors "Floor <name>" under a "Floors" group. Until Build has set
// `root` the answer is null.
GameObject* MatchMapScene::Room(std::string_view name) const {
    if (!root) return nullptr;
    return root->Find(fmt::format("Floors/Floor {}", name));
}

MatchMapScene& MatchMapScene::Build(engine::App& app, MatchMap map) {
    engine::map::MapBuildOptions opt;
    // A layer name that Layers does not know becomes -1.
    opt.layerOf = [](std::string_view n) { return Layers::FromName(n).value_or(-1); };
    opt.floorLayer = Layers::Floor;
    opt.ceilingLayer = Layers::CameraWall;
    opt.layerColors["CameraWall"] = {0.55f, 0.82f, 0.95f, 0.35f};  // glass
    opt.layerColors["Low"] = {0.52f, 0.56f, 0.6f, 1.0f};
    // The builder reads the file while MatchMapScene keeps the typed map; both
    // live in the component once it exists, so build from the component's copy.
    GameObject& holder = app.CreateObject("MatchMap");
    MatchMapScene& scene = holder.AddComponent<MatchMapScene>();
    scene.m_map = std::move(map);
    // The handlers must read through this reference, since the `map` parameter has been moved
    // from.
    const MatchMap& m = scene.m_map;
    MapBuilder b(app, m.file, opt);

    b.RegisterKind("door", [&](MapBuilder& mb, const MapObject& o) {
        for (const MapDoor& d : m.doors) {
            if (d.id != o.id) continue;
            GameObject& door =
                mb.AddMarker(mb.Group("Doors"), "Door " + d.id, d.leaf.center, d.leaf.yaw);
            door.SetTag("Door");
            Trigger(mb, door, d.trigger);
            mb.AddShape(door, "Leaf", Layers::Door, d.leaf.center, d.leaf.yaw, MapShape::Kind::Box,
                        d.leaf.size, false, true, kDoorColor, true, false);
            // Switched on while the door is locked: the gap (the wall's thickness) leaves new
            // paths.
            auto& obstacle = door.AddComponent<engine::NavMeshObstacle>(
                glm::vec3(d.leaf.size.x, d.leaf.size.y, mb.map().cell));
            // Off at first, so paths run through the gap until something enables it.
            obstacle.SetEnabled(false);
            // Appended in the order the builder meets the objects, which has to agree with the
            // order of `m.doors` for an index to mean the same door in both lists.
            scene.doors.push_back(&door);
        }
    });
    b.RegisterKind("station", [&](MapBuilder& mb, const MapObject& o) {
        for (const MapStation& s : m.stations)
            if (s.id == o.id)
                scene.triggers.push_back(&Station(mb, mb.Group("TaskStations"), s, false));
    });
    b.RegisterKind("lights", [&](MapBuilder& mb, const MapObject&) {
        scene.sabotagetask = &Station(mb, mb.Group("TaskStations"), m.sabotagetask, true);
    });
    b.RegisterKind("vent", [&](MapBuilder&, const MapObject&) {});  // built below, by VentID
    b.RegisterKind("table", [&](MapBuilder& mb, const MapObject&) {
        const MapTable& t = m.emergencyTable;
        // A cylinder's size holds diameters, so a radius of 1.2 becomes 2.4. The centre at 0.45 is
        // half the 0.9 height, which puts the foot on the floor; the trigger does the same with
        // 1.0 and 2.0.
        GameObject& table = mb.AddShape(
            mb.root(), "EmergencyTable", Layers::Low, t.position + glm::vec3(0, 0.45f, 0), 0,
            MapShape::Kind::Cylinder, {t.radius * 2, 0.9f, t.radius * 2}, false, true, kTableColor);
        mb.AddShape(table, "Trigger", Layers::Trigger, t.position + glm::vec3(0, 1.0f, 0), 0,
                    MapShape::Kind::Cylinder, {t.triggerRadius * 2, 2.0f, t.triggerRadius * 2},
                    true, false, kTriggerColor, false);
        scene.emergencyTable = &table;
    });
    auto spawns = [&](MapBuilder& mb, const MapObject& o) {
        auto place = [&](const std::vector<MapSpawn>& list, const char* group,
                         std::vector<GameObject*>& out) {
            // One object may own several spawn points, so entries are picked by `source`. The
            // number in a marker's name is the index in the map's list, not a count within the
            // object.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].source == o.id)
                    out.push_back(&mb.AddMarker(mb.Group(group), fmt::format("{} {}", group, i),
                                                list[i].position, list[i].yaw));
        };
        place(m.spawnPoints, "spawnPoints", scene.spawnPoints);
        place(m.freeplayspawnPoints, "freeplayspawnPoints", scene.freeplayspawnPoints);
    };
    b.RegisterKind("spawn_ring", spawns);
    b.RegisterKind("spawn", spawns);
    b.RegisterKind("patrol", [&](MapBuilder& mb, const MapObject& o) {
        for (const MapPatrol& p : m.waypoints) {
            if (p.id != o.id) continue;
            // Needs at least one node, because the patrol's own marker stands at the first.
            GameObject& g = mb.AddMarker(mb.Group("Waypoints"), "Patrol " + p.id,
                                         p.waypointNodes[0].position, 0);
            for (size_t i = 0; i < p.waypointNodes.size(); ++i) {
                GameObject& n =
                    mb.AddMarker(g, fmt::format("Node {}", i), p.waypointNodes[i].position, 0);
                // On the scene object the node's state is carried by the tag.
                n.SetTag(p.waypointNodes[i].state == NodeState::Task ? "TaskNode" : "Untagged");
            }
            scene.waypoints.push_back(&g);
        }
    });
    b.RegisterKind("prop", [&](MapBuilder& mb, const MapObject& o) {
        for (const MapProp& p : m.props)
            if (p.id == o.id)
                // Water and lamps are drawn with the dressing in their own finish.
                mb.AddShape(mb.Group("Props"), "Prop " + p.id, p.layer, p.box.center, p.box.yaw,
                            p.shape == "cylinder" ? MapShape::Kind::Cylinder : MapShape::Kind::Box,
                            p.box.size, false, p.solid, p.color, p.finish == "matte");
    });

    // Physics knows the layers by name, for masks built from names.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(app);
    // Layer numbers without a name are left alone in the physics world.
    for (int l = 0; l < 32; ++l)
        if (!Layers::Name(l).empty()) physics.SetLayerName(l, std::string(Layers::Name(l)));
    // Characters walk without gravity at a locked height, so the floor carries nothing; its
    // many boxes only snag a sliding capsule at their seams and push it down through them.
    physics.SetLayerCollision(Layers::Player, Layers::Floor, false);
    // Trigger volumes (stations, vents, doors, reaches, the bots' senses) only ever react to a
    // character's body; pairs with walls, floors and each other were most of a step's work.
    for (int l = 0; l < 32; ++l)
        if (l != Layers::Player && l != Layers::Ghost)
            physics.SetLayerCollision(Layers::Trigger, l, false);

    // The handlers run inside this call, so each kind has to be registered above it.
    GameObject& root = b.Build();
    holder.SetParent(&root, false);
    scene.root = &root;
    // Vents in VentID order so connectedVents[id] is vent id.
    for (const MapVent& v : m.vents) {
        // A plate 0.04 thick raised by half of that, so it lies on the floor.
        GameObject& vent = b.AddShape(b.Group("Vents"), "Vent " + v.id, Layers::Default,
                                      v.position + glm::vec3(0, 0.02f, 0), 0, MapShape::Kind::Box,
                                      {1.0f, 0.04f, 1.0f}, false, false, kVentColor);
        vent.SetTag("Vent");
        Trigger(b, vent, v.trigger);
        // Nothing sorts here: position equals VentID because `m.vents` is already in that order.
        scene.connectedVents.push_back(&vent);
    }
    scene.celling = root.Find("Ceiling");
    // Read last, after the vents, since those go through the same builder.
    scene.m_nav = b.navGeometry();
    scene.m_built = b.builtObjects();
    return scene;
}
