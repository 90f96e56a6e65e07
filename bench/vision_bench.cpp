// The local player's vision fan on the base map: one rebuild (181 rays
// against the sight layer plus the mesh) with 30 characters and every trigger
// volume of the map about, as in a full match. The caster visits the spawn
// points in turn, so open halls and cramped corridors both count.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/camera/shadow_caster.h"
#include "game/map/layers.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"

using namespace engine;

namespace {

struct BaseMap {
    App app{AppConfig{.name = "vision", .seed = 3}};
    App::Scope scope{app};
    ShadowCaster* caster = nullptr;
    std::vector<glm::vec3> places;

    BaseMap() {
        MatchMapLoadOptions load;
        load.visuals = false;
        load.navigation = false;
        MatchMapScene& map = LoadMatchMapScene(app, load);
        for (GameObject* s : map.spawnPoints) places.push_back(s->transform().position());
        for (GameObject* s : map.freeplayspawnPoints) places.push_back(s->transform().position());
        for (size_t i = 0; i < 30 && i < places.size(); ++i) {
            GameObject& c = app.CreateObject("Character");
            c.SetLayer(Layers::Player);
            c.transform().SetPosition(places[i] + glm::vec3(0.4f, 0, 0.4f));
            c.AddComponent<CapsuleCollider>(0.35f, 1.5f).SetCenter({0, 0.75f, 0});
            c.AddComponent<Rigidbody>().SetUseGravity(false);
        }
        GameObject& o = app.CreateObject("shadowcaster");
        caster = &o.AddComponent<ShadowCaster>();
        caster->Mask = Layers::SightMask;
        caster->stepCount = 180;
        caster->Radius = 10;
        // A match has run for a while: the broadphase has settled its trees.
        for (int i = 0; i < 300; ++i) PhysicsWorld::Of(app).Step(0.02f);
    }
};

void BM_VisionUpdateMe(benchmark::State& state) {
    BaseMap b;
    b.caster->makeitfullshadow = state.range(0) != 0;
    size_t k = 0;
    for (auto _ : state) {
        b.caster->transform().SetPosition(b.places[k++ % b.places.size()]);
        b.caster->UpdateMe();
        benchmark::DoNotOptimize(b.caster->mesh()->vertices().data());
    }
    state.counters["places"] = static_cast<double>(b.places.size());
    int sight = 0, all = 0;
    for (Collider* c : b.app.FindObjectsOfType<Collider>()) {
        ++all;
        sight += (Layers::SightMask >> c->gameObject().layer()) & 1u;
    }
    state.counters["colliders"] = all;
    state.counters["sight"] = sight;
}
BENCHMARK(BM_VisionUpdateMe)->Arg(0)->Arg(1)->ArgName("fullshadow")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
