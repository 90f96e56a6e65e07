/*
 * Turns a checked find-blocks map into scene objects, collision rules and a navigation mesh. Build
 * stores the map in the arena component, sets up the physics layers, lets the map builder make
 * floors and walls, and then adds props, spawn markers, barriers, kill areas, the drop-off and the
 * blocks itself. The navigation mesh comes last because it reads the finished geometry and the
 * barrier boxes. The arena component keeps pointers to the pieces the match uses later, and its
 * holder hangs under the map root.
 */
#include "game/modes/find_blocks/find_blocks_arena.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/map/map_scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "game/map/layers.h"
#include "game/map/map_visuals.h"
#include "game/map/match_map_nav.h"
#include "game/modes/find_blocks/block.h"
#include "game/modes/find_blocks/block_reciever.h"
#include "game/modes/find_blocks/kill_area.h"

using engine::GameObject;
using engine::map::MapBuilder;
using engine::map::MapShape;

namespace {

constexpr float kBlockSize = 0.7f;
constexpr glm::vec4 kBlockColor{0.96f, 0.66f, 0.16f, 1};
constexpr glm::vec4 kBarrierColor{0.98f, 0.84f, 0.1f, 1};
constexpr glm::vec4 kPadColor{0.55f, 0.9f, 0.45f, 1};
constexpr glm::vec4 kWaterColor{0.2f, 0.55f, 0.85f, 0.45f};
constexpr float kPlaceSpacing = 1.1f;

GameObject& MeshChild(engine::App& app, GameObject& parent, const char* name,
                      engine::MeshPtr mesh, glm::vec4 color, glm::vec3 localPos) {
    GameObject& o = app.CreateObject(name, &parent);
    o.transform().SetLocalPosition(localPos);
    // Alpha alone picks the material: the water colour, at 0.45, gets a transparent one, while the
    // crate, pad and barrier colours at 1 are lit and opaque.
    auto mat = color.a < 1 ? engine::Material::Transparent(std::string(name), color)
                           : engine::Material::Lit(std::string(name), color);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), mat);
    return o;
}

Block& MakeBlock(engine::App& app, GameObject& group, const FindBlocksPoint& p) {
    GameObject& o = app.CreateObject("Block " + p.id, &group);
    o.SetLayer(Layers::Trigger);
    o.transform().SetPosition(p.position);
    // The solid box stops walkers; the larger volume around it is what a runner touches.
    auto& solid = o.AddComponent<engine::BoxCollider>(glm::vec3(kBlockSize));
    solid.SetCenter({0, kBlockSize / 2, 0});
    // The volume is 1.4 wide against the crate's 0.7, so it reaches 0.35 past each side. A runner
    // stopped by the solid box therefore still overlaps the trigger. Both centres are raised by
    // half their height so that the object's origin lies on the floor.
    auto& trigger = o.AddComponent<engine::BoxCollider>(glm::vec3(kBlockSize + 0.7f, 2.0f, kBlockSize + 0.7f));
    trigger.SetCenter({0, 1.0f, 0});
    trigger.SetTrigger(true);
    MeshChild(app, o, "Crate", engine::meshes::Box(glm::vec3(kBlockSize)), kBlockColor,
              {0, kBlockSize / 2, 0});
    auto& b = o.AddComponent<Block>();
    b.m_Collider = &solid;
    b.m_Trigger = &trigger;
    return b;
}

BlockReciever& MakeDropoff(engine::App& app, GameObject& root, const FindBlocksMap& m) {
    GameObject& o = app.CreateObject("DropOff", &root);
    o.SetActive(false);  // woken once its places exist
    o.SetLayer(Layers::Trigger);
    o.transform().SetPosition(m.dropoff.center);
    auto& trigger = o.AddComponent<engine::BoxCollider>(m.dropoff.size);
    trigger.SetCenter({0, m.dropoff.size.y / 2, 0});
    trigger.SetTrigger(true);
    MeshChild(app, o, "Pad", engine::meshes::Box({m.dropoff.size.x, 0.04f, m.dropoff.size.z}),
              kPadColor, {0, 0.02f, 0});
    // The places: rows of a square grid, centred on the pad.
    GameObject& places = app.CreateObject("Places", &o);
    // The smallest square that holds every place. For 8 places the root is about 2.83, so side is
    // 3 and half is 1.1, which puts columns at -1.1, 0 and 1.1. Place 5 falls in column 2, row 1,
    // at (1.1, 0), and the last row holds two places.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(m.places))));
    const float half = (static_cast<float>(side) - 1) * kPlaceSpacing * 0.5f;
    for (int i = 0; i < m.places; ++i) {
        GameObject& p = app.CreateObject("Place " + std::to_string(i), &places);
        p.transform().SetLocalPosition({static_cast<float>(i % side) * kPlaceSpacing - half, 0.04f,
                                        static_cast<float>(i / side) * kPlaceSpacing - half});
    }
    auto& r = o.AddComponent<BlockReciever>();
    // The container has to be set before the object is switched on below.
    r.m_BlockContainer = &places.transform();
    o.SetActive(true);
    return r;
}

// Bots keep out of the water: its floors are obstacles to them.
engine::NavMeshSource ArenaNavSource(const GameObject& root, const FindBlocksMap& m) {
    // The callback answers whether a floor stays walkable. Wet floors are recognised by their
    // parent's name, \"Floor \" plus the room, so this depends on how the map builder names its
    // floor groups. A floor without a parent counts as walkable.
    return MapNavSource(root, [&m](const GameObject& floor) {
        const GameObject* holder = floor.parent();
        return !holder || std::none_of(m.wetRooms.begin(), m.wetRooms.end(),
                                       [&](const std::string& r) { return holder->name() == "Floor " + r; });
    });
}

}  // namespace

FindBlocksArena& FindBlocksArena::Build(engine::App& app, FindBlocksMap map, bool navigation) {
    engine::map::MapBuildOptions opt;
    opt.layerOf = [](std::string_view n) { return Layers::FromName(n).value_or(-1); };
    opt.floorLayer = Layers::Floor;
    opt.ceilingLayer = Layers::CameraWall;
    opt.wallColor = {0.36f, 0.38f, 0.4f};

    GameObject& holder = app.CreateObject("FindBlocksArena");
    FindBlocksArena& arena = holder.AddComponent<FindBlocksArena>();
    arena.m_map = std::move(map);
    // From here on the map is read through the component's own copy, as the parameter has been
    // moved from.
    const FindBlocksMap& m = arena.m_map;

    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(app);
    for (int l = 0; l < 32; ++l)
        if (!Layers::Name(l).empty()) physics.SetLayerName(l, std::string(Layers::Name(l)));
    // With this pair off, floor colliders neither hold up nor stop objects on the Player layer.
    physics.SetLayerCollision(Layers::Player, Layers::Floor, false);
    // Trigger volumes are left to meet the Player and Ghost layers alone; the loop also switches
    // off Trigger against itself. A crate's solid box sits on the same layer, so it too stops only
    // those two.
    for (int l = 0; l < 32; ++l)
        if (l != Layers::Player && l != Layers::Ghost) physics.SetLayerCollision(Layers::Trigger, l, false);

    MapBuilder b(app, m.file, opt);
    // Every kind is built from the checked, typed map below.
    for (const char* kind : {"runner_spawn", "enemy_spawn", "block", "dropoff", "kill_area",
                             "barrier", "prop"})
        b.RegisterKind(kind, [](MapBuilder&, const engine::map::MapObject&) {});
    // The builder must know the kinds before it runs, so the registrations come first.
    GameObject& root = b.Build();
    holder.SetParent(&root, false);
    arena.root = &root;
    // Open sky over the yard: the generated ceiling is not wanted.
    if (GameObject* ceiling = root.Find("Ceiling")) ceiling->SetActive(false);

    // Map centres lie on the floor, so each container is lifted by half its height: one 2.5 high
    // gets its middle at 1.25.
    for (const FindBlocksProp& p : m.props)
        b.AddShape(b.Group("Props"), "Container " + p.id, Layers::Wall,
                   p.center + glm::vec3(0, p.size.y / 2, 0), 0, MapShape::Kind::Box, p.size,
                   false, false, p.color);
    // Runs after the containers are added, so the Props group is complete when it is handed over.
    // The barriers are made later in a group that is not listed here, which leaves them separate
    // objects that can be switched off.
    AddMergedMapVisuals(app, root, m.file, {"Floors", "Walls", "Props"});

    arena.runnerSpawns = &b.Group("RunnerSpawns");
    for (const FindBlocksPoint& p : m.runnerSpawns)
        b.AddMarker(*arena.runnerSpawns, "Spawn " + p.id, p.position, p.yaw);
    arena.enemySpawn = &b.AddMarker(b.Group("EnemySpawn"), "Enemy Spawn", m.enemySpawn.position,
                                    m.enemySpawn.yaw);

    // The start barriers: solid while the prepare countdown runs; their navigation areas open
    // with them.
    arena.lobbyDoor = &b.Group("LobbyDoor");
    for (const FindBlocksBox& g : m.barriers) {
        GameObject& o = b.AddShape(*arena.lobbyDoor, "Barrier " + g.id, Layers::Wall,
                                   g.center + glm::vec3(0, g.size.y / 2, 0), 0,
                                   MapShape::Kind::Box, g.size, false, true,
                                   glm::vec3(kBarrierColor), false, false);
        // The visible bars are slimmer than the collider: a 1 by 1 barrier shows a 0.6 by 0.98
        // box, while the full size still blocks.
        MeshChild(app, o, "Bars", engine::meshes::Box(g.size * glm::vec3(0.6f, 1, 0.98f)),
                  kBarrierColor, {0, 0, 0});
        o.AddComponent<engine::NavMeshObstacle>(g.size);
    }

    GameObject& killAreas = b.Group("KillAreas");
    for (const FindBlocksBox& k : m.killAreas) {
        GameObject& o = app.CreateObject("KillArea " + k.id, &killAreas);
        o.SetLayer(Layers::Trigger);
        o.transform().SetPosition(k.center);
        auto& t = o.AddComponent<engine::BoxCollider>(k.size);
        t.SetCenter({0, k.size.y / 2, 0});
        t.SetTrigger(true);
        o.AddComponent<KillArea>();
        // The sheet is 0.05 thick and centred 0.05 up, so it spans 0.025 to 0.075 above the area's
        // base and does not share a plane with a floor at that height.
        MeshChild(app, o, "Water", engine::meshes::Box({k.size.x, 0.05f, k.size.z}), kWaterColor,
                  {0, 0.05f, 0});
    }

    arena.reciever = &MakeDropoff(app, root, m);
    GameObject& blocks = b.Group("Blocks");
    // Creation order matters: blocks join the match driver's list as they wake, and a pick-up call
    // names a block by its index there. Clients that built them in different orders would move
    // different blocks.
    for (const FindBlocksPoint& p : m.blocks) arena.blocks.push_back(&MakeBlock(app, blocks, p));

    if (navigation) {
        engine::NavMeshSource src = ArenaNavSource(root, m);
        // The barrier boxes must be in the source before the mesh is built, since their areas are
        // the ones that open when the barriers go.
        for (GameObject* g : arena.lobbyDoor->children())
            if (const auto* ob = g->GetComponent<engine::NavMeshObstacle>())
                src.obstacles.push_back(ob->WorldBox());
        auto mesh = engine::NavMesh::Build(src, MatchMapNavSettings());
        // A failed build is logged and leaves navigation without a new mesh; the arena is still
        // returned and can be played in.
        if (mesh.ok())
            engine::Navigation::Of(app).SetNavMesh(*mesh);
        else
            engine::log::Error("find-blocks arena {}: no navigation mesh: {}", m.file.name,
                               mesh.error());
    }
    return arena;
}
