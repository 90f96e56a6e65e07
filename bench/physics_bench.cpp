// One fixed physics step of a match-sized world: 30 walking character capsules,
// each with a kill-reach and a sensing trigger, among ~300 static wall boxes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Only the scattered inner walls are put on this layer. The floor and the four outer walls stay on
// the default one, so masks and layer rules for kWallLayer do not touch them.
constexpr int kWallLayer = 9;
constexpr int kSensingLayer = 10;

class TriggerCounter : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
    long enters = 0, exits = 0;
};

// The App owns all objects, and bodies only points into it. scope is declared after app so that it
// opens once the App exists and closes before the App is destroyed. bodies and dirs run in
// parallel: entry i of both belongs to the same character.
struct MatchWorld {
    App app{AppConfig{.name = "bench", .seed = 7}};
    App::Scope scope{app};
    std::vector<Rigidbody*> bodies;
    std::vector<glm::vec3> dirs;

    // variant 0: sphere triggers hearing everything; 1: the sensing layer ignores walls; 2: box
    // triggers.
    explicit MatchWorld(int variant = 0) {
        if (variant == 1) PhysicsWorld::Of(app).SetLayerCollision(kSensingLayer, kWallLayer, false);
        GameObject& floor = app.CreateObject("Floor");
        // A box 1 high centred at -0.5 puts the floor's top at y = 0, the height the characters
        // stand on.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>(glm::vec3(64, 1, 44));
        // Outer walls plus scattered wall segments: about 300 boxes.
        const glm::vec4 outer[] = {
            {0, 20.5f, 62, 1}, {0, -20.5f, 62, 1}, {30.5f, 0, 1, 42}, {-30.5f, 0, 1, 42}};
        // Each entry holds centre x, centre z, size x and size z: the first is a wall 62 wide and
        // 1 thick, spanning z from 20 to 21.
        for (const glm::vec4& o : outer) {
            GameObject& w = app.CreateObject("Outer");
            w.transform().SetPosition({o.x, 1.5f, o.y});
            w.AddComponent<BoxCollider>(glm::vec3(o.z, 3, o.w));
        }
        // Positions come from the App's seeded generator, so runs get the same layout. Adding or
        // removing a draw here shifts everything drawn after it, including spawns and headings,
        // and changes what is measured.
        for (int i = 0; i < 296; ++i) {
            GameObject& w = app.CreateObject("Wall");
            w.SetLayer(kWallLayer);
            const float x = app.random().Range(-29.0f, 29.0f);
            const float z = app.random().Range(-19.0f, 19.0f);
            w.transform().SetPosition({x, 1.5f, z});
            const bool alongX = i % 2 == 0;
            w.AddComponent<BoxCollider>(alongX ? glm::vec3(2.5f, 3, 0.3f)
                                               : glm::vec3(0.3f, 3, 2.5f));
        }
        for (int i = 0; i < 30; ++i) {
            GameObject& ch = app.CreateObject("Player");
            ch.SetTag("Player");
            glm::vec3 spawn;
            // The probe sphere has radius 1 and its centre at 0.9, so it dips 0.1 into the floor.
            // The floor therefore accounts for one overlap, and only more than one means the spot
            // is taken.
            do {  // clear of every wall
                spawn = {app.random().Range(-28.0f, 28.0f), 0, app.random().Range(-18.0f, 18.0f)};
            } while (
                PhysicsWorld::Of(app).OverlapSphere(spawn + glm::vec3(0, 0.9f, 0), 1.0f).size() >
                1);
            ch.transform().SetPosition(spawn);
            auto& cap = ch.AddComponent<CapsuleCollider>(0.4f, 1.8f);
            // Half of the 1.8 height, so the capsule's bottom sits at the object's origin and
            // position().y reads as the height of the feet.
            cap.SetCenter({0, 0.9f, 0});
            auto& rb = ch.AddComponent<Rigidbody>();
            rb.SetConstraints(kFreezeRotation);
            ch.AddComponent<TriggerCounter>();
            GameObject& reach = app.CreateObject("KillReach", &ch);
            reach.transform().SetLocalPosition({0, 0.9f, 0});
            if (variant == 2)
                reach.AddComponent<BoxCollider>(glm::vec3(3, 2, 3)).SetTrigger(true);
            else
                reach.AddComponent<SphereCollider>(1.5f).SetTrigger(true);
            reach.AddComponent<TriggerCounter>();
            GameObject& sense = app.CreateObject("Sensing", &ch);
            // The layer is set in all variants, but only variant 1 turns off its collisions with
            // the inner walls.
            sense.SetLayer(kSensingLayer);
            sense.transform().SetLocalPosition({0, 0.9f, 0});
            if (variant == 2)
                sense.AddComponent<BoxCollider>(glm::vec3(10, 3, 10)).SetTrigger(true);
            else
                sense.AddComponent<SphereCollider>(5.0f).SetTrigger(true);
            sense.AddComponent<TriggerCounter>();
            bodies.push_back(&rb);
            // A zero direction means standing still until Walk picks a first heading.
            dirs.push_back(glm::vec3(0));
        }
        // Settle on the floor.
        for (int i = 0; i < 10; ++i) PhysicsWorld::Of(app).Step(0.02f);
    }

    // Moves every body by 7.5 * 0.02 = 0.15 units, so it must be paired with a Step of 0.02 s to
    // give 7.5 units per second. Headings change in turn: body 3 gets a new one at steps 3, 53,
    // 103 and so on, which avoids all of them turning in the same step.
    void Walk(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            // A new heading now and then, and back toward the middle when near the edge.
            const glm::vec3 p = bodies[i]->position();
            if (std::fabs(p.x) > 27 || std::fabs(p.z) > 17) {
                // Normalizing is fine here, as this branch is entered only with x or z well away
                // from zero.
                dirs[i] = glm::normalize(glm::vec3(-p.x, 0, -p.z));
            } else if (step % 50 == int(i % 50)) {
                const float a = app.random().Range(0.0f, 6.2831853f);
                dirs[i] = glm::vec3(std::cos(a), 0, std::sin(a));
            }
            bodies[i]->MovePosition(bodies[i]->position() + dirs[i] * 7.5f * 0.02f);
        }
    }
};

// Arg 0: sphere triggers hear the walls (the default); 1: the sensing layer ignores
// walls; 2: box-shaped triggers.
void BM_MatchPhysicsStep(benchmark::State& state) {
    MatchWorld w(int(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Of(w.app);
    int step = 0;
    for (auto _ : state) {
        w.Walk(step++);
        world.Step(0.02f);
    }
    // Read once after the loop, so it gives the pairs of the final step, not an average.
    state.counters["trigger_pairs"] = double(world.TriggerPairCount());
    // Starting from 0, this reports only sinking below the floor's top; bodies resting above it
    // show as 0.
    float lowest = 0;
    for (Rigidbody* rb : w.bodies) lowest = std::min(lowest, rb->position().y);
    state.counters["lowest_y_mm"] = lowest * 1000;  // a few mm of resting overlap: nobody fell
}
BENCHMARK(BM_MatchPhysicsStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_WallRaycast(benchmark::State& state) {
    MatchWorld w;
    PhysicsWorld& world = PhysicsWorld::Of(w.app);
    int i = 0;
    for (auto _ : state) {
        // Turns one degree per iteration, so the result averages over directions with near hits,
        // far hits and misses.
        const float a = float(i++ % 360) * 0.0174533f;
        benchmark::DoNotOptimize(world.Raycast({0, 1, 0}, {std::cos(a), 0, std::sin(a)}, 10));
    }
}
BENCHMARK(BM_WallRaycast)->Unit(benchmark::kMicrosecond);

// One rebuild of a 181-ray vision fan of radius 10 against the walls.
void BM_VisionFan(benchmark::State& state) {
    MatchWorld w;
    PhysicsWorld& world = PhysicsWorld::Of(w.app);
    // The world is not stepped in the loop, so each iteration casts exactly the same rays from the
    // same spot.
    const glm::vec3 eye = w.bodies[0]->position() + glm::vec3(0, 1, 0);
    for (auto _ : state) {
        float reach = 0;
        for (int i = 0; i <= 180; ++i) {
            // Rays are 2 degrees apart, so ray 180 points the same way as ray 0 and closes the
            // full circle.
            const float a = float(i) * 2.0f * 0.0174533f;
            // The mask limits hits to the inner walls; characters, triggers and the outer walls do
            // not block the view.
            auto hit = world.Raycast(eye, {std::sin(a), 0, std::cos(a)}, 10, LayerBit(kWallLayer));
            // A miss counts as the full radius, so the sum is at most 181 * 10 = 1810. Summing
            // makes each ray's result matter, which keeps the casts from being optimised away.
            reach += hit ? hit->distance : 10;
        }
        benchmark::DoNotOptimize(reach);
    }
}
BENCHMARK(BM_VisionFan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
