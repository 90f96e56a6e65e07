/*
 * Parses a small map with object kinds of its own, builds it and checks the resulting objects. The
 * caller supplies what the format leaves open: a function from layer names to numbers and a
 * handler for each object kind. Build then creates floors and walls from the grid and passes each
 * object to the handler registered for its kind, so handlers must be registered before it runs.
 */
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/map/map_scene.h"
#include "engine/map/object_reader.h"
#include "engine/physics/collider.h"

using namespace engine;
using namespace engine::map;

namespace {
// The menu's entrance hall as another scene would write it: same format, its own kinds.
const char* kLobby = R"(map lobby
symbol # wall Wall
symbol % low Low
room . "Entrance Hall" #c8d8e0
grid
##########
#........#
#..%%....#
#........#
##########
objects
lobby_spawn L0 {"at":[2,1]}
lobby_spawn L1 {"at":[3,1]}
waypoint W0 {"at":[7,3]}
zone Z0 {"at":[7,1],"size":[2,2]}
barrier B0 {"at":[5,3]}
)";
}  // namespace

TEST(MapBuilder, OtherScenesBringTheirOwnKindsToTheSameFormat) {
    App app;
    App::Scope scope(app);
    MapParseResult parsed = ParseMap(kLobby, "lobby.map");
    ASSERT_TRUE(parsed.ok()) << parsed.Describe("lobby.map");
    MapBuildOptions opt;
    opt.layerOf = [](std::string_view n) { return n == "Wall" ? 8 : n == "Low" ? 10 : -1; };
    MapBuilder b(app, *parsed.map, opt);
    std::vector<GameObject*> spawns;
    std::vector<MapIssue> errors;
    b.RegisterKind("lobby_spawn", [&](MapBuilder& mb, const MapObject& o) {
        // Problems with an object's properties are collected in errors, which is checked after the
        // build.
        ObjectReader rd(o, errors);
        rd.Known({"at"});
        spawns.push_back(
            &mb.AddMarker(mb.Group("spawnpoints"), o.id, mb.map().GridToWorld(rd.Vec2("at")), 0));
    });
    b.RegisterKind("waypoint", [&](MapBuilder& mb, const MapObject& o) {
        ObjectReader rd(o, errors);
        mb.AddMarker(mb.Group("lobbyWaypointParent"), o.id, mb.map().GridToWorld(rd.Vec2("at")), 0);
    });
    b.RegisterKind("zone", [&](MapBuilder& mb, const MapObject& o) {
        ObjectReader rd(o, errors);
        // The second argument is the value used when the object gives no size.
        const glm::vec2 size = rd.Vec2("size", {1, 1});
        mb.AddShape(mb.root(), "Skin Zone", 12, mb.map().GridToWorld(rd.Vec2("at"), 1), 0,
                    MapShape::Kind::Box, {size.x, 2, size.y}, true, false, glm::vec3(1), false);
    });
    // Has to exist before Build, since the unknown kind is reported while building.
    log::LogCapture log;
    GameObject& root = b.Build();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0]->name(), "L0");
    EXPECT_EQ(root.Find("lobbyWaypointParent")->children().size(), 1u);
    GameObject* zone = root.Find("Skin Zone");
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger());
    // Floors, walls and the low counter come from the grid alone.
    EXPECT_NE(root.Find("Floors/Floor Entrance Hall"), nullptr);
    // The two '%' cells lie side by side and are merged, so one low wall is expected and not two.
    int low = 0;
    for (GameObject* w : root.Find("Walls")->children()) low += w->layer() == 10 ? 1 : 0;
    EXPECT_EQ(low, 1);
    // A kind no handler knows is reported with its line and skipped.
    EXPECT_TRUE(log.Contains("lobby.map:16: no builder for object kind 'barrier' ('B0')",
                             log::Level::Error));
    EXPECT_GT(b.navGeometry().triangleCount(), 0u);
}
