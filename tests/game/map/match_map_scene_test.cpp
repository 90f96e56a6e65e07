/*
 * Checks what is made from a loaded map: the scene objects with their layers and tags, the flat
 * overview image, and the merged render meshes. The scene tests build into an app and compare each
 * list with the map's list index by index, because the order is part of what is checked. The
 * overview test needs no scene; it rasterizes the map and samples pixels at known world points.
 * The visuals test adds renderers to a built scene and then searches the app for them.
 */
#include "game/map/match_map_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/renderers.h"
#include "game/map/layers.h"
#include "game/map/map_overview.h"
#include "game/map/map_visuals.h"

using engine::map::MapShape;

namespace {
// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After a
// failed load the fallback map is returned, so the caller still has a map to work with and the
// failure is already recorded.
MatchMap LoadBase(engine::App& app) {
    MatchMapLoad load = MatchMap::Load(app.resources());
    EXPECT_TRUE(load.ok()) << load.Describe();
    return load.ok() ? std::move(*load.map) : MatchMap::Fallback();
}
}  // namespace

TEST(MatchMapScene, BuildsEveryPieceOnItsLayerAndInTheMapsOrder) {
    engine::App app;
    engine::App::Scope scope(app);
    // Capturing starts before the map is loaded, so errors from loading and from building both
    // count against the zero expected below.
    engine::log::LogCapture log;
    MatchMap map = LoadBase(app);
    // The counts are taken now because the map is moved into Build on the next line and must not
    // be read afterwards.
    const size_t doors = map.doors.size(), stations = map.stations.size(), vents = map.vents.size();
    MatchMapScene& s = MatchMapScene::Build(app, std::move(map));
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0);
    EXPECT_EQ(MatchMapScene::Find(app), &s);
    const MatchMap& m = s.map();

    // The sizes are asserted before the loops index both lists; a shorter scene list would
    // otherwise be read past its end.
    ASSERT_EQ(s.doors.size(), doors);
    for (size_t i = 0; i < doors; ++i) {
        EXPECT_EQ(s.doors[i]->name(), "Door " + m.doors[i].id);
        const auto* trig = s.doors[i]->Find("Trigger")->GetComponent<MapShape>();
        ASSERT_NE(trig, nullptr);
        EXPECT_TRUE(trig->trigger);
        EXPECT_EQ(s.doors[i]->Find("Trigger")->layer(), Layers::Trigger);
        EXPECT_EQ(s.doors[i]->Find("Leaf")->layer(), Layers::Door);
        EXPECT_FALSE(s.doors[i]->Find("Leaf")->GetComponent<MapShape>()->navObstacle);
    }
    ASSERT_EQ(s.triggers.size(), stations);
    for (size_t i = 0; i < stations; ++i) {
        EXPECT_EQ(s.triggers[i]->name(), "Station " + m.stations[i].id);
        EXPECT_TRUE(s.triggers[i]->CompareTag("TaskStation"));
    }
    ASSERT_NE(s.sabotagetask, nullptr);
    EXPECT_TRUE(s.sabotagetask->CompareTag("LightsRepair"));
    ASSERT_EQ(s.connectedVents.size(), vents);
    for (size_t i = 0; i < vents; ++i) {
        EXPECT_EQ(s.connectedVents[i]->name(), "Vent " + m.vents[i].id);
        // Each vent object sits 0.02 away from its map position, so the expected distance is 0.02
        // and not zero.
        EXPECT_NEAR(glm::distance(s.connectedVents[i]->transform().position(), m.vents[i].position),
                    0.02f, 1e-4f);
    }
    ASSERT_EQ(s.spawnPoints.size(), m.spawnPoints.size());
    for (size_t i = 0; i < m.spawnPoints.size(); ++i) {
        EXPECT_NEAR(
            glm::distance(s.spawnPoints[i]->transform().position(), m.spawnPoints[i].position), 0,
            1e-4f);
        // The difference is taken without wrapping, so both angles must use the same range:
        // 359.999 against 0 would fail although the directions nearly agree.
        EXPECT_NEAR(s.spawnPoints[i]->transform().eulerAngles().y, m.spawnPoints[i].yaw, 0.01f);
    }
    EXPECT_EQ(s.freeplayspawnPoints.size(), m.freeplayspawnPoints.size());
    ASSERT_EQ(s.waypoints.size(), m.waypoints.size());
    EXPECT_EQ(s.waypoints[0]->children().size(), m.waypoints[0].waypointNodes.size());
    ASSERT_NE(s.emergencyTable, nullptr);
    EXPECT_NE(s.emergencyTable->Find("Trigger"), nullptr);
    ASSERT_NE(s.celling, nullptr);
    // An empty ceiling would let the loop below pass without checking anything.
    EXPECT_FALSE(s.celling->children().empty());
    for (const engine::GameObject* c : s.celling->children())
        EXPECT_EQ(c->layer(), Layers::CameraWall);

    // Each room has a floor of its own tint; walls sit on the sight layer.
    for (const MapRoom& r : m.rooms) {
        const engine::GameObject* floor = s.Room(r.name);
        ASSERT_NE(floor, nullptr) << r.name;
        ASSERT_FALSE(floor->children().empty()) << r.name;
        // The tint is compared exactly, so it has to reach the shape unchanged. The first floor
        // piece stands for the room.
        EXPECT_EQ(floor->children()[0]->GetComponent<MapShape>()->color, r.tint);
    }
    int walls = 0;
    for (const engine::GameObject* w : s.root->Find("Walls")->children()) {
        const auto* shape = w->GetComponent<MapShape>();
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->solid);
        // Only pieces on the Wall layer are counted, since glass and low pieces share the same
        // parent. The total must exceed 20 without them.
        walls += w->layer() == Layers::Wall ? 1 : 0;
        EXPECT_TRUE(w->layer() == Layers::Wall || w->layer() == Layers::CameraWall ||
                    w->layer() == Layers::Low);
    }
    EXPECT_GT(walls, 20);
    EXPECT_GT(s.navGeometry().triangleCount(), 100u);
    // The walkable list runs parallel to the triangles, one entry for each.
    EXPECT_EQ(s.navGeometry().walkable.size(), s.navGeometry().triangleCount());
}

TEST(MatchMapScene, SightAndCameraMasksSeeTheRightWalls) {
    // Layers are indices and masks are bit sets, so Bit has to convert a layer before it can be
    // tested against a mask.
    EXPECT_TRUE(Layers::SightMask & Layers::Bit(Layers::Wall));
    EXPECT_TRUE(Layers::SightMask & Layers::Bit(Layers::Door));
    EXPECT_FALSE(Layers::SightMask & Layers::Bit(Layers::CameraWall));  // glass: seen through
    EXPECT_FALSE(Layers::SightMask & Layers::Bit(Layers::Low));
    EXPECT_TRUE(Layers::CameraMask & Layers::Bit(Layers::CameraWall));
    EXPECT_FALSE(Layers::WalkBlockMask & Layers::Bit(Layers::Trigger));
    // Name and FromName must be inverses for these layers, or a layer looked up by name would come
    // back as a different one.
    for (int l : {Layers::Wall, Layers::CameraWall, Layers::Low, Layers::Door, Layers::Trigger})
        EXPECT_EQ(Layers::FromName(Layers::Name(l)), l);
}

TEST(MapOverview, DrawsTheWholeMapWithRoomsTableAndStationsWhereTheyAre) {
    engine::App app;
    MatchMap m = LoadBase(app);
    MapOverview ov = BuildOverview(m);
    ASSERT_GT(ov.width, 1000);
    const std::vector<std::uint8_t> px = RasterizeOverview(ov);
    // Four bytes per pixel, stored row by row; the lookup below relies on this layout.
    ASSERT_EQ(px.size(), static_cast<size_t>(ov.width * ov.height * 4));
    // Fractions are cut off to find the pixel, and the fourth byte is ignored. There is no bounds
    // check, so p must lie inside the image.
    auto at = [&](glm::vec2 p) {
        const size_t i =
            (static_cast<size_t>(p.y) * static_cast<size_t>(ov.width) + static_cast<size_t>(p.x)) *
            4;
        return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.0f;
    };
    // Pixel of a world point, as the overview maps it.
    const float s = ov.pixelsPerMetre;
    // Has to equal the border the overview leaves around the map, or every sample below shifts.
    const float margin = 48;
    // World x = 0 is the middle column and z grows upwards while image rows grow downwards, hence
    // the minus. With 40 columns and 20 pixels per metre, x = 0 lands at 48 + 20 * 20 = 448.
    auto pixel = [&](glm::vec3 w) {
        return glm::vec2(margin + (w.x + static_cast<float>(m.file.cols()) * 0.5f) * s,
                         margin + (static_cast<float>(m.file.rows()) * 0.5f - w.z) * s);
    };
    const glm::vec3 table = at(pixel(m.emergencyTable.position + glm::vec3(0.8f, 0, 0)));
    EXPECT_GT(table.r, 0.7f);
    EXPECT_LT(table.g, 0.35f);
    // Sampled four pixels left of and above the station's centre, where the marker has to be
    // yellow: high red and green, low blue.
    const glm::vec3 station = at(pixel(m.stations[0].position) + glm::vec2(-4, -4));
    EXPECT_GT(station.r, 0.9f);
    EXPECT_GT(station.g, 0.75f);
    EXPECT_LT(station.b, 0.3f);
    // A floor pixel away from labels shows its room's tint.
    const MapRoom& room = *m.FindRoom("Galley");
    // Takes the cell at the first column and last row of the room's first floor rectangle.
    const auto& r = room.floorCells[0];
    const glm::vec3 floor =
        at(pixel(m.file.GridToWorld({static_cast<float>(r.c0), static_cast<float>(r.r1)})));
    EXPECT_NEAR(floor.r, room.tint.r, 0.02f);
    EXPECT_NEAR(floor.g, room.tint.g, 0.02f);
    // The image is written only when the environment variable gives a path, so ordinary runs leave
    // no file behind.
    if (const char* out = std::getenv("MAP_OVERVIEW_PNG")) {
        EXPECT_TRUE(WriteOverviewPng(ov, out));
    }
}

TEST(MapVisuals, MergesStaticPiecesPerColourAndHidesTheCeiling) {
    engine::App app;
    engine::App::Scope scope(app);
    MatchMapScene& s = MatchMapScene::Build(app, LoadBase(app));
    const int renderers = AddMapVisuals(app, s);
    // Merged meshes (floors and dressing per 10 m tile, so off-screen tiles are skipped) plus the
    // moving pieces, not one per wall block.
    EXPECT_LT(renderers, 200);
    // Every door and vent lid moves on its own, so none can be merged away; their sum is the least
    // number of renderers possible.
    EXPECT_GE(renderers, static_cast<int>(s.doors.size() + s.connectedVents.size()));
    ASSERT_NE(s.celling, nullptr);
    // The ceiling object still exists but is switched off, so it is not drawn.
    EXPECT_FALSE(s.celling->activeSelf());
    for (engine::GameObject* d : s.doors) {
        EXPECT_NE(d->Find("Leaf/Mesh"), nullptr);
        EXPECT_NE(d->Find("Leaf/Window"), nullptr) << "doors read as hatches";
    }
    for (engine::GameObject* v : s.connectedVents)
        EXPECT_NE(v->Find("Lid/Grille"), nullptr) << "vents are grilles with a lid";
    // Every room's tint reaches its floor (open cells keep the full tint; corners by walls are
    // shaded), and floors are drawn in their look's pattern.
    std::vector<glm::vec4> colors;
    int patterned = 0;
    bool glows = false;
    for (auto* r : app.FindObjectsOfType<engine::MeshRenderer>()) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test on the name.
        if (r->gameObject().name().rfind("Floor render", 0) == 0) {
            colors.insert(colors.end(), r->mesh->colors().begin(), r->mesh->colors().end());
            // Counts a floor only if its material has a texture and that texture repeats.
            patterned += r->sharedMaterial->texture && r->sharedMaterial->texture->repeat ? 1 : 0;
        }
        glows = glows || r->sharedMaterial->emission > 0.5f;
    }
    EXPECT_GE(patterned, 4) << "the base's rooms use several floor patterns";
    EXPECT_TRUE(glows) << "screens and portholes glow";
    for (const MapRoom& room : s.map().rooms) {
        EXPECT_FALSE(room.look.empty()) << room.name;
        // One vertex close to the tint is enough, because shading may darken the others. Alpha is
        // dropped before comparing.
        EXPECT_NE(std::find_if(colors.begin(), colors.end(),
                               [&](const glm::vec4& c) {
                                   return glm::distance(glm::vec3(c), room.tint) < 0.01f;
                               }),
                  colors.end())
            << room.name;
    }
}
