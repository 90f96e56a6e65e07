// Path queries (nearest polygons, A* and the straight path) across a 60 m x 40 m
// map with about 50 obstacles, between random points on the mesh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"

using namespace engine;

namespace {

NavMeshSource MapSource() {
    Random rng(11);
    NavMeshSource src;
    src.AddFloor({{0, -0.5f, 0}, {30, 0.5f, 20}, 0});
    // Room partitions with doorways, and pillars: about 50 obstacles.
    for (int i = 0; i < 5; ++i) {
        const float x = -20.0f + 10.0f * float(i);
        src.AddWall({{x, 1.5f, -12}, {0.2f, 1.5f, 8}, 0});
        src.AddWall({{x, 1.5f, 12}, {0.2f, 1.5f, 8}, 0});
        src.obstacles.push_back({{x, 1.5f, 0}, {0.4f, 1.5f, 4}, 0});  // a door in each partition
    }
    for (int i = 0; i < 40; ++i)
        src.AddWall({{rng.Range(-28.0f, 28.0f), 1.5f, rng.Range(-18.0f, 18.0f)},
                     {0.6f, 1.5f, 0.6f},
                     rng.Range(0.0f, 90.0f)});
    return src;
}

struct Map {
    std::shared_ptr<NavMesh> mesh;
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;

    Map() {
        Random rng(12);
        auto built = NavMesh::Build(MapSource());
        if (!built) throw std::runtime_error(built.error());
        mesh = built.value();
        // Two of the five doors locked.
        mesh->SetBlocked({{-10, 1.5f, 0}, {0.4f, 1.5f, 4}, 0}, true);
        mesh->SetBlocked({{10, 1.5f, 0}, {0.4f, 1.5f, 4}, 0}, true);
        while (queries.size() < 10000) {
            glm::vec3 a, b;
            if (mesh->SamplePosition({rng.Range(-29.0f, 29.0f), 0, rng.Range(-19.0f, 19.0f)}, 0.5f,
                                     a) &&
                mesh->SamplePosition({rng.Range(-29.0f, 29.0f), 0, rng.Range(-19.0f, 19.0f)}, 0.5f,
                                     b))
                queries.emplace_back(a, b);
        }
    }
};

Map& TheMap() {
    static Map map;
    return map;
}

void BM_PathQuery(benchmark::State& state) {
    Map& m = TheMap();
    NavMeshPath path;
    size_t i = 0;
    for (auto _ : state) {
        const auto& q = m.queries[i++ % m.queries.size()];
        benchmark::DoNotOptimize(m.mesh->CalculatePath(q.first, q.second, path));
    }
    state.counters["polygons"] = m.mesh->polygonCount();
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

// The 10,000 queries timed one by one: median and 90th percentile.
void BM_PathQueryDistribution(benchmark::State& state) {
    Map& m = TheMap();
    NavMeshPath path;
    std::vector<double> us;
    us.reserve(m.queries.size());
    size_t complete = 0;
    for (auto _ : state) {
        us.clear();
        complete = 0;
        for (const auto& q : m.queries) {
            const auto t0 = std::chrono::steady_clock::now();
            const NavPathStatus s = m.mesh->CalculatePath(q.first, q.second, path);
            const auto t1 = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            complete += s == NavPathStatus::Complete;
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
    state.counters["complete"] = double(complete);
}
BENCHMARK(BM_PathQueryDistribution)->Unit(benchmark::kMillisecond)->Iterations(3);

// Building that map from scratch (what a missing or stale bake costs at load).
void BM_BuildMap(benchmark::State& state) {
    const NavMeshSource src = MapSource();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build(src));
}
BENCHMARK(BM_BuildMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
