/*
 * Checks the content of the base map that matches are played on: its size and counts, the links
 * between vents, doors and rooms, the spacing of spawn points and whether everything can be walked
 * to. Most tests read one shared map that is loaded on first use and then stays constant, while
 * the loading and door order tests load their own copy. The walking checks work on the map's grid
 * by spreading out from a start cell, and their answers refer to the start set last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/resources.h"
#include "engine/map/grid_reach.h"
#include "game/map/match_map.h"

using engine::map::Cell;

namespace {

// Loads the map on the first call and hands out the same object afterwards. A failed load is
// reported in the test that happened to call first, and the built-in map is returned so that
// callers still get a valid reference. EXPECT is used because ASSERT cannot be used in a function
// that returns a value.
const MatchMap& Base() {
    static const MatchMap map = [] {
        engine::Resources res;
        MatchMapLoad load = MatchMap::Load(res);
        EXPECT_TRUE(load.ok()) << load.Describe();
        return load.ok() ? std::move(*load.map) : MatchMap::Fallback();
    }();
    return map;
}

}  // namespace

TEST(BaseMap, LoadsWithoutErrors) {
    engine::Resources res;
    MatchMapLoad load = MatchMap::Load(res);
    ASSERT_TRUE(load.ok()) << load.Describe();
}

TEST(BaseMap, HasTheRoomsAndSystemsAMatchNeeds) {
    const MatchMap& m = Base();
    const float width = static_cast<float>(m.file.cols()) * m.file.cell;
    const float depth = static_cast<float>(m.file.rows()) * m.file.cell;
    // The size in metres is cells times cell size and may vary by a tenth: 54 to 66 wide and 36 to
    // 44 deep.
    EXPECT_NEAR(width, 60.0f, 6.0f);
    EXPECT_NEAR(depth, 40.0f, 4.0f);

    int named = 0;
    // glm::vec3 has no ordering of its own, so the set compares x, then y, then z. Equal tints
    // collapse into one entry, which is why the set's size matching the number of rooms proves
    // them distinct.
    std::set<glm::vec3, bool (*)(const glm::vec3&, const glm::vec3&)> tints(
        [](const glm::vec3& a, const glm::vec3& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
    for (const MapRoom& r : m.rooms) {
        // Corridors are left out of the count of named rooms, but they still need an area and a
        // tint of their own.
        named += r.corridor ? 0 : 1;
        tints.insert(r.tint);
        EXPECT_GT(r.area, 0.0f) << r.name;
    }
    EXPECT_GE(named, 10);
    EXPECT_LE(named, 14);
    EXPECT_EQ(tints.size(), m.rooms.size()) << "each room has its own floor tint";

    EXPECT_GE(m.stations.size(), 16u);
    EXPECT_GE(m.vents.size(), 8u);
    EXPECT_LE(m.vents.size(), 10u);
    EXPECT_GE(m.lockableRooms.size(), 4u);
    EXPECT_LE(m.lockableRooms.size(), 6u);
    EXPECT_GE(m.spawnPoints.size(), static_cast<size_t>(MatchMap::kMinSpawnPoints));
    EXPECT_GE(m.freeplayspawnPoints.size(), static_cast<size_t>(MatchMap::kMinFreeplaySpawnPoints));
    EXPECT_GE(m.waypoints.size(), 2u);
    EXPECT_EQ(m.emergencyTable.room, "Commons");
}

TEST(BaseMap, StationsAreSpreadOverManyRooms) {
    const MatchMap& m = Base();
    std::map<std::string, int> perRoom;
    // Indexing creates an entry for each room that has a station, so the map's size is the number
    // of rooms in use. The last check uses count, which does not add an entry.
    for (const MapStation& s : m.stations) ++perRoom[s.room];
    EXPECT_GE(perRoom.size(), 10u);
    for (const auto& [room, n] : perRoom) EXPECT_LE(n, 3) << room;
    EXPECT_FALSE(perRoom.count("Corridors"));
}

// Numbers the vents by network with a flood fill, then checks each link. With links 0-1 and 2-3,
// vent 0 starts network 0 and labels 1, vent 1 is skipped, vent 2 starts network 1, and the count
// ends at 2.
TEST(BaseMap, VentsFormTwoOrThreeSeparateNetworks) {
    const MatchMap& m = Base();
    // -1 marks a vent that no network has claimed yet; other values are the number of its network.
    std::vector<int> net(m.vents.size(), -1);
    int networks = 0;
    for (size_t i = 0; i < m.vents.size(); ++i) {
        if (net[i] >= 0) continue;
        std::vector<int> todo{static_cast<int>(i)};
        net[i] = networks;
        while (!todo.empty()) {
            const MapVent& v = m.vents[static_cast<size_t>(todo.back())];
            todo.pop_back();
            for (int to : v.connectedID)
                if (net[static_cast<size_t>(to)] < 0) {
                    // A vent is labelled when it is queued, not when it is taken out, so it enters
                    // the list once and links that lead back do not loop forever.
                    net[static_cast<size_t>(to)] = networks;
                    todo.push_back(to);
                }
        }
        ++networks;
    }
    EXPECT_GE(networks, 2);
    EXPECT_LE(networks, 3);
    for (const MapVent& v : m.vents) {
        // The subtraction gives the vent's position in the list, which has to equal its VentID. It
        // works because v is a reference into the vector; a copy would have an unrelated address.
        EXPECT_EQ(v.VentID, &v - m.vents.data()) << v.id;
        EXPECT_GE(v.connectedID.size(), 1u);
        EXPECT_LE(v.connectedID.size(), 2u);
        for (int to : v.connectedID) {
            const MapVent* t = m.FindVent(to);
            ASSERT_NE(t, nullptr) << v.id;
            const bool back =
                std::count(t->connectedID.begin(), t->connectedID.end(), v.VentID) > 0;
            // A link is accepted if the target lists this vent too, or if this vent names the
            // target in its oneWay list.
            const bool oneWay = std::count(v.oneWay.begin(), v.oneWay.end(), to) > 0;
            EXPECT_TRUE(back || oneWay) << v.id << " -> " << to;
        }
    }
}

// Checks the relation between doors and rooms from both ends: each door names a lockable room that
// lists the door's index, and each lockable room has at least one door.
TEST(BaseMap, DoorsBelongToLockableRoomsInAFixedOrder) {
    const MatchMap& m = Base();
    ASSERT_FALSE(m.doors.empty());
    for (const MapDoor& d : m.doors) {
        // The stored index has to equal the position in the list, since rooms refer to their doors
        // by that number.
        EXPECT_EQ(d.index, &d - m.doors.data());
        const MapLockableRoom* lr = m.FindLockableRoom(d.room);
        ASSERT_NE(lr, nullptr) << d.id << " names " << d.room;
        EXPECT_NE(std::find(lr->doors.begin(), lr->doors.end(), d.index), lr->doors.end());
        ASSERT_NE(m.FindRoom(d.room), nullptr);
        EXPECT_TRUE(m.FindRoom(d.room)->lockable);
    }
    for (const MapLockableRoom& lr : m.lockableRooms) EXPECT_FALSE(lr.doors.empty()) << lr.name;
    // Reloading gives the same order: clients address doors by index.
    engine::Resources res;
    MatchMapLoad again = MatchMap::Load(res);
    ASSERT_TRUE(again.ok());
    for (size_t i = 0; i < m.doors.size(); ++i) EXPECT_EQ(again.map->doors[i].id, m.doors[i].id);
}

TEST(BaseMap, NoTwoSpawnPointsOverlap) {
    const MatchMap& m = Base();
    // The two lists are checked separately, so a match point may coincide with a free-play point.
    // Starting b at a + 1 compares each pair once and no point with itself: 31 points make 465
    // pairs.
    for (const auto* list : {&m.spawnPoints, &m.freeplayspawnPoints})
        for (size_t a = 0; a < list->size(); ++a)
            for (size_t b = a + 1; b < list->size(); ++b)
                EXPECT_GE(glm::distance((*list)[a].position, (*list)[b].position),
                          MatchMap::kSpawnSpacing)
                    << a << " and " << b;
}

// Grid check (walkable cells, props blocked), not the navigation mesh.
TEST(BaseMap, GridCheckEverythingIsReachableFromEverySpawnPoint) {
    const MatchMap& m = Base();
    engine::map::GridReach reach(m.file, [&](Cell c) { return m.BlockedByProp(c); });
    // The targets are gathered once as a label and a position, then tried from each start; the
    // label is there to make a failure readable.
    std::vector<std::pair<std::string, glm::vec3>> targets;
    for (const MapStation& s : m.stations) {
        targets.emplace_back(s.id, s.position);
        for (int i = 0; i < 10; ++i) targets.emplace_back(s.id + " bot place", s.GetPosition(i));
    }
    targets.emplace_back(m.sabotagetask.id, m.sabotagetask.position);
    for (const MapVent& v : m.vents) targets.emplace_back(v.id, v.position);
    for (const MapSpawn& s : m.spawnPoints) targets.emplace_back("spawn", s.position);
    for (const MapSpawn& s : m.freeplayspawnPoints)
        targets.emplace_back("freeplay spawn", s.position);
    for (const MapPatrol& p : m.waypoints)
        for (const MapPatrolNode& n : p.waypointNodes) targets.emplace_back(p.id, n.position);
    // The table itself is solid: its trigger ring must be reachable.
    targets.emplace_back("table", m.emergencyTable.position +
                                      glm::vec3(m.emergencyTable.triggerRadius - 0.3f, 0, 0));

    std::vector<MapSpawn> starts = m.spawnPoints;
    starts.insert(starts.end(), m.freeplayspawnPoints.begin(), m.freeplayspawnPoints.end());
    for (const MapSpawn& s : starts) {
        // Spreads out again from this spawn point, so the Reachable calls below answer for it and
        // not for the previous one.
        reach.From(m.file.CellOf(s.position));
        for (const auto& [name, p] : targets)
            ASSERT_TRUE(reach.Reachable(m.file.CellOf(p)))
                << name << " from spawn at " << s.position.x << "," << s.position.z;
    }
    // Every floor cell that is not boxed in by props belongs to one connected base.
    EXPECT_EQ(reach.reachedCount(), reach.passableCount());
}

TEST(BaseMap, GridCheckLightsRepairIsFarFromTheSpawnAndARoundTripTakesMinutes) {
    const MatchMap& m = Base();
    engine::map::GridReach reach(m.file, [&](Cell c) { return m.BlockedByProp(c); });
    reach.From(m.file.CellOf(m.spawnPoints[0].position));
    EXPECT_GT(reach.DistanceTo(m.file.CellOf(m.sabotagetask.position)), 25.0f);
    // A greedy tour of every station from the spawn, at a brisk 4 m/s walk.
    std::vector<bool> done(m.stations.size(), false);
    Cell at = m.file.CellOf(m.spawnPoints[0].position);
    float walked = 0;
    for (size_t k = 0; k < m.stations.size(); ++k) {
        // Distances are measured from the cell given to From, so it has to run again each time the
        // tour has moved on.
        reach.From(at);
        size_t best = 0;
        float bestD = -1;
        for (size_t i = 0; i < m.stations.size(); ++i) {
            const float d = reach.DistanceTo(m.file.CellOf(m.stations[i].position));
            // Picks the nearest station not yet visited. A negative d means no way there and a
            // negative bestD means nothing found yet: with distances 7, 5 and 3, where the one at
            // 3 is done, the one at 5 wins.
            if (!done[i] && d >= 0 && (bestD < 0 || d < bestD)) best = i, bestD = d;
        }
        // Fails if no open station can be reached; otherwise -1 would be added to the distance and
        // station 0 marked as visited.
        ASSERT_GE(bestD, 0.0f);
        done[best] = true;
        walked += bestD;
        at = m.file.CellOf(m.stations[best].position);
    }
    // More than 60 seconds at 4 m/s means a tour of over 240 metres, without counting the time
    // spent on the tasks.
    EXPECT_GT(walked / 4.0f, 60.0f) << "walked " << walked << " m";
}
