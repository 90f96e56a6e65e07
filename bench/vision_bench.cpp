// The local player's vision fan: one rebuild (181 rays against the sight
// layer plus the mesh) in a base of rooms and corridors with characters and
// trigger volumes about, as in a full match.

#include <benchmark/benchmark.h>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/camera/shadow_caster.h"

using namespace engine;

namespace {

constexpr int kWall = 8, kTrigger = 12, kPlayer = 13;

struct Base {
    App app{AppConfig{.name = "vision", .seed = 3}};
    App::Scope scope{app};
    ShadowCaster* caster = nullptr;

    void Box(glm::vec3 c, glm::vec3 size, int layer, bool trigger = false) {
        GameObject& o = app.CreateObject("Piece");
        o.SetLayer(layer);
        o.transform().SetPosition(c);
        o.AddComponent<BoxCollider>(size).SetTrigger(trigger);
    }

    Base() {
        // A 4 x 3 grid of 12 m rooms, walls 2.5 m high with a 2 m doorway in the middle of each.
        const float room = 12, half = room / 2, door = 1;
        for (int gx = 0; gx <= 4; ++gx)
            for (int gz = 0; gz < 3; ++gz) {
                const float x = static_cast<float>(gx) * room, z = static_cast<float>(gz) * room + half;
                const float piece = half - door;
                Box({x, 1.25f, z - half + piece / 2}, {0.3f, 2.5f, piece}, kWall);
                Box({x, 1.25f, z + half - piece / 2}, {0.3f, 2.5f, piece}, kWall);
            }
        for (int gz = 0; gz <= 3; ++gz)
            for (int gx = 0; gx < 4; ++gx) {
                const float z = static_cast<float>(gz) * room, x = static_cast<float>(gx) * room + half;
                const float piece = half - door;
                Box({x - half + piece / 2, 1.25f, z}, {piece, 2.5f, 0.3f}, kWall);
                Box({x + half - piece / 2, 1.25f, z}, {piece, 2.5f, 0.3f}, kWall);
            }
        // Tall props inside rooms, stations and vents as triggers, and 30 characters.
        Random& r = app.random();
        for (int i = 0; i < 60; ++i)
            Box({r.Range(1.0f, 47.0f), 1.25f, r.Range(1.0f, 35.0f)}, {0.8f, 2.5f, 0.8f}, kWall);
        for (int i = 0; i < 60; ++i)
            Box({r.Range(1.0f, 47.0f), 0.5f, r.Range(1.0f, 35.0f)}, {1.5f, 1.0f, 1.5f}, kTrigger, true);
        for (int i = 0; i < 30; ++i) {
            GameObject& c = app.CreateObject("Character");
            c.SetLayer(kPlayer);
            c.transform().SetPosition({r.Range(1.0f, 47.0f), 0, r.Range(1.0f, 35.0f)});
            c.AddComponent<CapsuleCollider>(0.35f, 1.5f).SetCenter({0, 0.75f, 0});
            c.AddComponent<Rigidbody>().SetUseGravity(false);
        }
        GameObject& o = app.CreateObject("shadowcaster");
        o.transform().SetPosition({18, 0, 18});  // in a room, looking through two doorways
        caster = &o.AddComponent<ShadowCaster>();
        caster->Mask = LayerBit(kWall) | LayerBit(16);
        caster->stepCount = 180;
        caster->Radius = 10;
        PhysicsWorld::Of(app).SyncTransforms();
    }
};

void BM_VisionUpdateMe(benchmark::State& state) {
    Base b;
    b.caster->makeitfullshadow = state.range(0) != 0;
    for (auto _ : state) {
        b.caster->UpdateMe();
        benchmark::DoNotOptimize(b.caster->mesh()->vertices().data());
    }
}
BENCHMARK(BM_VisionUpdateMe)->Arg(0)->Arg(1)->ArgName("fullshadow")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
