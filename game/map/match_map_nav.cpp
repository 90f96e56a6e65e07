/*
 * Turns the built scene objects into boxes for the navigation mesh, then builds or loads the mesh
 * and installs it. MatchMapNavSource takes floors and blocking pieces from MapNavSource and adds
 * the door volumes as switchable obstacles. Positions are read from the live objects, so the scene
 * must be complete before BuildMatchMapNav runs.
 */
#include "game/map/match_map_nav.h"

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/nav/navigation.h"
#include "game/map/layers.h"
#include "game/map/match_map_scene.h"

using engine::GameObject;
using engine::NavBox;
using engine::map::MapShape;

engine::NavMeshSettings MatchMapNavSettings() {
    engine::NavMeshSettings s;
    s.agentRadius = 0.35f;
    s.agentHeight = 1.8f;
    return s;
}

engine::NavMeshSource MapNavSource(const GameObject& root,
                                   const std::function<bool(const GameObject&)>& walkable) {
    engine::NavMeshSource src;
    std::vector<const GameObject*> todo{&root};
    while (!todo.empty()) {
        const GameObject* o = todo.back();
        todo.pop_back();
        // Children are queued before the shape test, because an object skipped below, a trigger or
        // one without a shape, may still have solid children.
        for (const GameObject* ch : o->children()) todo.push_back(ch);
        const MapShape* s = o->GetComponent<MapShape>();
        if (!s || s->trigger) continue;
        const glm::vec3 c = o->transform().position();
        const float yaw = o->transform().eulerAngles().y;
        // An empty `walkable` accepts every floor.
        if (o->layer() == Layers::Floor && (!walkable || walkable(*o))) {
            src.AddFloor(NavBox{c, s->size * 0.5f, yaw});
        } else if (o->layer() == Layers::Floor) {
            // A floor nobody should walk (water): a low block over it.
            src.AddWall(
                NavBox{c + glm::vec3(0, 0.5f, 0), {s->size.x * 0.5f, 0.6f, s->size.z * 0.5f}, yaw});
        } else if (s->navObstacle) {
            if (s->kind == MapShape::Kind::Cylinder) {
                // A regular octagon around the round piece, as four bars an eighth turn
                // apart whose corners are the octagon's corners.
                const float r = s->size.x * 0.5f;
                // Each bar reaches r along its length and r * tan(22.5°) across, so the octagon's
                // flat sides touch the circle and its corners lie just outside. For r = 1.2 the
                // half width is about 0.50 and a corner is about 1.30 from the centre.
                for (int k = 0; k < 4; ++k)
                    src.AddWall(NavBox{c,
                                       {r, s->size.y * 0.5f, r * 0.41421356f},
                                       yaw + 45.0f * static_cast<float>(k)});
            } else {
                src.AddWall(NavBox{c, s->size * 0.5f, yaw});
            }
        }
    }
    return src;
}

engine::NavMeshSource MatchMapNavSource(const MatchMapScene& scene) {
    engine::NavMeshSource src = MapNavSource(*scene.root, {});
    // The volume is collected whether or not its component is enabled, so doors that start
    // unlocked are known to the mesh too.
    for (const GameObject* d : scene.doors)
        if (const auto* ob = d->GetComponent<engine::NavMeshObstacle>())
            src.obstacles.push_back(ob->WorldBox());
    return src;
}

engine::Result<std::shared_ptr<engine::NavMesh>> BuildMatchMapNav(
    engine::App& app, const MatchMapScene& scene, const std::filesystem::path& bakeFile) {
    const engine::NavMeshSource src = MatchMapNavSource(scene);
    auto mesh = bakeFile.empty()
                    ? engine::NavMesh::Build(src, MatchMapNavSettings())
                    : engine::NavMesh::LoadOrBuild(bakeFile, src, MatchMapNavSettings());
    // A failed build leaves Navigation as it was.
    if (mesh.ok()) engine::Navigation::Of(app).SetNavMesh(*mesh);
    return mesh;
}
