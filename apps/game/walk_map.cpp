/*
 * Builds a small walkable base out of axis-aligned boxes and returns what a scene needs to use it:
 * spawn points, a highlighted station, the darkness plane and two layer masks. Walls, floors and
 * props all go through one block helper that pairs a visible mesh with a box collider, and the
 * layer given there decides what the piece blocks. Floors come first, then walls that trace the
 * same rectangles with gaps left as doorways, then props. The returned pointers refer to objects
 * the app created, so they are only good while those objects exist.
 */
#include "walk_map.h"

#include <cmath>
#include <string>

#include "engine/core/app.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"

using namespace engine;

namespace {

// The match map's layer numbers.
constexpr int kWall = 8, kLow = 10, kFloor = 11;
constexpr float kWallHeight = 2.5f;
constexpr float kThick = 0.3f;

// Keeps one cube mesh and one wall material for the whole build, so the blocks differ only in
// scale, layer and the material passed in.
struct Builder {
    App& app;
    MeshPtr cube = meshes::Box();
    MaterialPtr wall = Material::Lit("base wall", {0.2f, 0.29f, 0.4f, 1});

    // The size goes on a child mesh and on the collider, never on the returned object. That object
    // stays unscaled, so things parented to it later, such as tiles or the console screen, can use
    // plain world-sized offsets.
    GameObject& Block(const std::string& name, glm::vec3 centre, glm::vec3 size, const MaterialPtr& mat, int layer) {
        GameObject& o = app.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(centre);
        GameObject& look = app.CreateObject("Mesh", &o);
        look.transform().SetLocalScale(size);
        look.AddComponent<MeshRenderer>(cube, mat);
        o.AddComponent<BoxCollider>(size);
        return o;
    }
    // Takes two ends in x and z, in either order, and expects them to share one coordinate; a
    // diagonal pair would fill its whole bounding rectangle. The length grows by one thickness so
    // that corners close: {-7, -5} to {7, -5} becomes 14.3 long and 0.3 deep, reaching x = 7.15,
    // the outer face of the side wall.
    void Wall(glm::vec2 a, glm::vec2 b) {
        const glm::vec2 mid = (a + b) * 0.5f;
        const glm::vec2 d = glm::abs(b - a);
        const glm::vec3 size(std::max(d.x, kThick), kWallHeight, std::max(d.y, kThick));
        Block("Wall", {mid.x, kWallHeight / 2, mid.y}, size + glm::vec3(d.x > 0 ? kThick : 0, 0, d.y > 0 ? kThick : 0), wall, kWall);
    }
    void Floor(const std::string& name, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
        auto mat = Material::Lit(name + " floor", tint);
        // Centre -0.05 with height 0.1 puts the top of the slab at y = 0, the level the props and
        // spawn points are measured from.
        GameObject& f = Block(name, {(min.x + max.x) / 2, -0.05f, (min.y + max.y) / 2}, {max.x - min.x, 0.1f, max.y - min.y}, mat, kFloor);
        // Tiles a shade darker make the floor readable while walking.
        auto tileMat = Material::Lit(name + " tile", tint * glm::vec4(0.9f, 0.9f, 0.9f, 1));
        // Tile centres lie 2 apart and a remainder of 0 marks every other one. In the galley, (-4,
        // -4) sums to -8 and gets a tile, while its neighbour (-2, -4) sums to -6 and does not.
        for (float x = min.x + 1; x < max.x - 0.5f; x += 2)
            for (float z = min.y + 1; z < max.y - 0.5f; z += 2)
                if ((static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(z))) % 4 == 0) {
                    GameObject& t = app.CreateObject("Tile", &f);
                    // The tile spans y = 0.001 to 0.011, just clear of the slab, so the two
                    // surfaces don't flicker against each other.
                    t.transform().SetPosition({x, 0.006f, z});
                    t.transform().SetLocalScale({1.9f, 0.01f, 1.9f});
                    t.AddComponent<MeshRenderer>(cube, tileMat);
                }
    }
};

}  // namespace

WalkMap BuildWalkMap(App& app) {
    Builder b{app};
    WalkMap map;
    // The low layer is in neither mask, so sight lines and the camera pass over tables and
    // consoles.
    map.sightMask = (1u << kWall) | (1u << 16);
    map.cameraMask = (1u << kWall) | (1u << 9) | (1u << 16);

    b.Floor("Galley", {-7, -5}, {7, 5}, {0.55f, 0.72f, 0.78f, 1});
    b.Floor("Lab", {15, -5}, {25, 5}, {0.62f, 0.78f, 0.62f, 1});
    b.Floor("Pump Hall", {-6, 11}, {6, 21}, {0.78f, 0.7f, 0.56f, 1});
    b.Floor("East Corridor", {7, -1.5f}, {15, 1.5f}, {0.5f, 0.56f, 0.62f, 1});
    b.Floor("North Corridor", {-1.5f, 5}, {1.5f, 11}, {0.5f, 0.56f, 0.62f, 1});

    // Galley, doorways east and north.
    b.Wall({-7, -5}, {7, -5});
    b.Wall({-7, -5}, {-7, 5});
    b.Wall({-7, 5}, {-1.5f, 5});
    b.Wall({1.5f, 5}, {7, 5});
    b.Wall({7, -5}, {7, -1.5f});
    b.Wall({7, 1.5f}, {7, 5});
    // Corridors.
    b.Wall({7, -1.5f}, {15, -1.5f});
    b.Wall({7, 1.5f}, {15, 1.5f});
    b.Wall({-1.5f, 5}, {-1.5f, 11});
    b.Wall({1.5f, 5}, {1.5f, 11});
    // Lab, doorway west.
    b.Wall({15, -5}, {25, -5});
    b.Wall({25, -5}, {25, 5});
    b.Wall({15, 5}, {25, 5});
    b.Wall({15, -5}, {15, -1.5f});
    b.Wall({15, 1.5f}, {15, 5});
    // Pump hall, doorway south.
    b.Wall({-6, 11}, {-1.5f, 11});
    b.Wall({1.5f, 11}, {6, 11});
    b.Wall({-6, 11}, {-6, 21});
    b.Wall({6, 11}, {6, 21});
    b.Wall({-6, 21}, {6, 21});

    // Props: tall ones block sight, waist-high ones only block walking.
    auto crate = Material::Lit("crate", {0.72f, 0.56f, 0.36f, 1});
    auto tank = Material::Lit("tank", {0.2f, 0.6f, 0.55f, 1});
    auto table = Material::Lit("table", {1.0f, 0.62f, 0.2f, 1});
    auto console = Material::Lit("console", {0.26f, 0.34f, 0.46f, 1});
    b.Block("Crate Stack", {-3.5f, 1.1f, 1.8f}, {1.4f, 2.2f, 1.4f}, crate, kWall);
    b.Block("Pillar", {3.2f, 1.25f, -2.2f}, {0.8f, 2.5f, 0.8f}, tank, kWall);
    b.Block("Galley Table", {-1.0f, 0.4f, -3.4f}, {3.0f, 0.8f, 1.2f}, table, kLow);
    b.Block("Tank", {-3.0f, 1.25f, 17.5f}, {1.6f, 2.5f, 1.6f}, tank, kWall);
    b.Block("Tank", {3.0f, 1.25f, 14.5f}, {1.6f, 2.5f, 1.6f}, tank, kWall);
    b.Block("Lab Bench", {20, 0.45f, 0}, {4.0f, 0.9f, 1.2f}, table, kLow);
    GameObject& station = b.Block("Sample Console", {23.6f, 0.6f, 3.6f}, {1.6f, 1.2f, 0.8f}, console, kLow);
    GameObject& screen = app.CreateObject("Screen", &station);
    // The console is 1.2 high around its centre, so its top is at local 0.6 and the screen at 0.62
    // sits just proud of it.
    screen.transform().SetLocalPosition({0, 0.62f, -0.1f});
    screen.transform().SetLocalScale({1.3f, 0.05f, 0.5f});
    screen.AddComponent<MeshRenderer>(b.cube, Material::Unlit("console screen", {0.3f, 0.9f, 1.0f, 1}));
    station.AddComponent<Outline>().color = {1.0f, 0.9f, 0.25f, 1};
    map.markedStation = &station.transform();

    // Outside the vision fan the base goes dark but its walls stay faintly visible.
    GameObject& dark = app.CreateObject("shadowcam");
    dark.transform().SetPosition({9, kWallHeight + 0.2f, 8});
    auto darkMat = Material::Transparent("darkness", {0.0f, 0.01f, 0.04f, 0.82f}, false);
    darkMat->depthTest = false;
    darkMat->cull = Cull::Off;
    darkMat->renderQueue = render_queue::kTransparent + 100;
    darkMat->SetInt(kStencilComp, 2);
    dark.AddComponent<MeshRenderer>(meshes::Plane({300, 300}), darkMat);
    map.darkness = &dark;

    GameObject& sun = app.CreateObject("Sun");
    sun.transform().SetEulerAngles({55, 35, 0});
    sun.AddComponent<Light>();

    // The line from the first spawn to the last enters the crate stack at x = -2.8, z = 2.2,
    // inside its z range of 1.1 to 2.5. Moving either spawn or the crates can break that.
    map.spawns = {{{0, 0, 0.5f}, 0},    {{-4.5f, 0, -2.5f}, 40}, {{4.5f, 0, 2.5f}, 200}, {{20, 0, -2.5f}, 300},
                  {{11, 0, 0}, 270},     {{0.5f, 0, 15.5f}, 150}, {{-3.5f, 0, 13}, 90},
                  {{-5.6f, 0, 3.9f}, 120}};  // behind the crates, out of sight from the start
    return map;
}
