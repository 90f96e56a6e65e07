/*
 * Checks the base map on the navigation mesh that is baked from its scene. The fixture loads the
 * map, builds the scene from it and bakes the mesh, in that order, since each step needs the
 * result of the one before. The tests then ask for paths between places on the map, block a door,
 * measure distances and let an agent walk. Others check that a bake is written to a file and can
 * be loaded again.
 */
#include "game/map/match_map_nav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/app.h"
#include "engine/nav/navigation.h"
#include "game/map/match_map_loader.h"
#include "game/map/match_map_scene.h"

namespace {

// gtest makes a new fixture for each test, so each has its own app, scene and mesh, and a door
// blocked in one test does not affect another.
class MatchMapNav : public ::testing::Test {
protected:
    void SetUp() override {
        MatchMapLoad load = MatchMap::Load(app.resources());
        ASSERT_TRUE(load.ok()) << load.Describe();
        // The map is moved into the scene, so from here on it is read through scene->map() and no
        // longer through load.
        scene = &MatchMapScene::Build(app, std::move(*load.map));
        auto built = BuildMatchMapNav(app, *scene, {});
        ASSERT_TRUE(built.ok()) << built.error();
        nav = *built;
    }
    // Returns true if a full path exists and its last corner lies within 0.3 of the target, so a
    // path that ends elsewhere does not count. The length is written on success alone and is the
    // sum of the straight pieces: corners at (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
    bool Complete(glm::vec3 from, glm::vec3 to, float* length = nullptr) {
        engine::NavMeshPath path;
        if (nav->CalculatePath(from, to, path) != engine::NavPathStatus::Complete) return false;
        if (glm::distance(path.corners.back(), to) > 0.3f) return false;
        if (length) {
            *length = 0;
            for (size_t i = 1; i < path.corners.size(); ++i)
                *length += glm::distance(path.corners[i - 1], path.corners[i]);
        }
        return true;
    }

    engine::App app;
    // Declared after app because it is built from it; members are destroyed in reverse order, so
    // the scope ends before the app does.
    engine::App::Scope scope{app};
    // Points to the scene that Build returned; the fixture does not delete it.
    MatchMapScene* scene = nullptr;
    std::shared_ptr<engine::NavMesh> nav;
};

}  // namespace

TEST_F(MatchMapNav, EveryStationVentSpawnAndTheTableIsReachableFromEverySpawnPoint) {
    const MatchMap& m = scene->map();
    std::vector<std::pair<std::string, glm::vec3>> targets;
    for (const MapStation& s : m.stations) {
        targets.emplace_back(s.id, s.position);
        for (int i = 0; i < 10; ++i)
            targets.emplace_back(s.id + " bot place " + std::to_string(i), s.GetPosition(i));
    }
    targets.emplace_back(m.sabotagetask.id, m.sabotagetask.position);
    for (int i = 0; i < 10; ++i)
        targets.emplace_back("lights bot place", m.sabotagetask.GetPosition(i));
    for (const MapVent& v : m.vents) targets.emplace_back(v.id, v.position);
    for (const MapSpawn& s : m.spawnPoints) targets.emplace_back("spawn", s.position);
    for (const MapSpawn& s : m.freeplayspawnPoints)
        targets.emplace_back("freeplay spawn", s.position);
    for (const MapPatrol& p : m.waypoints)
        for (const MapPatrolNode& n : p.waypointNodes)
            targets.emplace_back(p.id + " node", n.position);
    // The table is solid; its meeting volume is reached at its rim, from four sides.
    for (int k = 0; k < 4; ++k) {
        // The four directions are 45, 135, 225 and 315 degrees, and each point lies 0.3 inside the
        // trigger radius. With a radius of 2.2 that is 1.9 from the centre, or about 1.34 along
        // both x and z.
        const float a = glm::radians(90.0f * static_cast<float>(k) + 45.0f);
        targets.emplace_back(
            "table", m.emergencyTable.position + glm::vec3(std::sin(a), 0, std::cos(a)) *
                                                     (m.emergencyTable.triggerRadius - 0.3f));
    }
    std::vector<MapSpawn> starts = m.spawnPoints;
    starts.insert(starts.end(), m.freeplayspawnPoints.begin(), m.freeplayspawnPoints.end());
    for (const MapSpawn& s : starts)
        for (const auto& [name, p] : targets)
            ASSERT_TRUE(Complete(s.position, p))
                << name << " at " << p.x << "," << p.z << " from spawn at " << s.position.x << ","
                << s.position.z;
}

TEST_F(MatchMapNav, ALockedDoorTakesItsGapOutOfNewPaths) {
    const MatchMap& m = scene->map();
    // The generator room has one door: locking it cuts the lights repair off.
    const MapLockableRoom* gen = m.FindLockableRoom("Generator Room");
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->doors.size(), 1u);
    // Doors in the scene are in the same order as in the map, so the index stored with the room
    // also finds the door's object and the obstacle on it.
    auto* obstacle =
        scene->doors[static_cast<size_t>(gen->doors[0])]->GetComponent<engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    const glm::vec3 from = m.spawnPoints[0].position, to = m.sabotagetask.position;
    // The path has to exist before the door is blocked; otherwise its absence afterwards would
    // prove nothing about the door.
    EXPECT_TRUE(Complete(from, to));
    // The next query must already respect the obstacle: no step of the app lies between switching
    // it and asking for a path.
    obstacle->SetEnabled(true);
    EXPECT_FALSE(Complete(from, to));
    // Other rooms stay reachable.
    EXPECT_TRUE(Complete(from, m.stations[0].position));
    obstacle->SetEnabled(false);
    EXPECT_TRUE(Complete(from, to));
}

TEST_F(MatchMapNav, ARoundOfTasksTakesMinutesAndTheLightsAreFarFromTheSpawn) {
    const MatchMap& m = scene->map();
    float toLights = 0;
    ASSERT_TRUE(Complete(m.spawnPoints[0].position, m.sabotagetask.position, &toLights));
    EXPECT_GT(toLights, 25.0f);
    // Nearest-first tour of every station from the spawn at a brisk 4 m/s.
    std::vector<bool> done(m.stations.size(), false);
    glm::vec3 at = m.spawnPoints[0].position;
    float walked = 0;
    for (size_t k = 0; k < m.stations.size(); ++k) {
        size_t best = 0;
        float bestLen = -1;
        for (size_t i = 0; i < m.stations.size(); ++i) {
            float len = 0;
            // Visited stations are skipped before the costly path query, and len is compared only
            // after Complete has succeeded and filled it in.
            if (!done[i] && Complete(at, m.stations[i].position, &len) &&
                (bestLen < 0 || len < bestLen))
                best = i, bestLen = len;
        }
        // A length still at -1 means that no open station could be reached from here.
        ASSERT_GE(bestLen, 0.0f);
        done[best] = true;
        walked += bestLen;
        at = m.stations[best].position;
    }
    EXPECT_GT(walked / 4.0f, 60.0f) << walked << " m";
    // Stores the measured lengths in the test report, where they can be read even when the test
    // passes.
    RecordProperty("lights_path_m", std::to_string(toLights));
    RecordProperty("station_tour_m", std::to_string(walked));
}

TEST_F(MatchMapNav, TheBakeIsReusedWhileTheMapIsUnchanged) {
    // The process id in the name keeps test processes that run at the same time from sharing one
    // file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("base-map-nav-" + std::to_string(::getpid()) + ".bin");
    // A file left by an earlier run has to go first, so that finding one after the build shows
    // that this build wrote it.
    std::filesystem::remove(file);
    auto first = BuildMatchMapNav(app, *scene, file);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Load is given the scene's present geometry and the settings along with the file, and with an
    // unchanged map it has to accept the bake and return a mesh with the same number of polygons.
    auto again = engine::NavMesh::Load(file, MatchMapNavSource(*scene), MatchMapNavSettings());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ((*again)->polygonCount(), (*first)->polygonCount());
    std::filesystem::remove(file);
}

TEST(MatchMapLoader, BuildsSceneMeshesAndNavigationAndKeepsTheBakeNextToThePreferences) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("map-loader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::AppConfig config;
    // Has to be set before the app is constructed from the config. The bake is expected in the
    // same folder, which is why the test uses one of its own.
    config.prefsFile = dir / "prefs.json";
    engine::App app(config);
    engine::App::Scope scope(app);
    MatchMapScene& scene = LoadMatchMapScene(app);
    EXPECT_EQ(scene.map().file.name, "base");
    EXPECT_NE(engine::Navigation::Of(app).mesh(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir / "navmesh-base.bin"));
    std::filesystem::remove_all(dir);
}

TEST_F(MatchMapNav, AnAgentWalksFromItsSpawnPointToTheLightsRepair) {
    const MatchMap& m = scene->map();
    engine::GameObject& bot = app.CreateObject("Bot");
    bot.transform().SetPosition(m.spawnPoints[5].position);
    auto& agent = bot.AddComponent<engine::NavMeshAgent>();
    agent.radius = 0.35f;
    agent.speed = 4.0f;
    // Smaller than the 0.6 that counts as arrived below, so an agent that halts at its stopping
    // distance still passes.
    agent.stoppingDistance = 0.3f;
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(m.sabotagetask.position));
    // Allows 1000 steps of 0.02, which is 20 simulated seconds or at most 80 metres at speed 4,
    // and ends early on arrival. Without the limit an agent that gets stuck would keep the test
    // running forever.
    for (int i = 0;
         i < 50 * 20 && glm::distance(bot.transform().position(), m.sabotagetask.position) > 0.6f;
         ++i)
        app.Step(0.02f);
    EXPECT_LT(glm::distance(bot.transform().position(), m.sabotagetask.position), 0.6f);
    EXPECT_GT(app.time().time(), 7.0f);  // a real walk across the base, not a hop
}
