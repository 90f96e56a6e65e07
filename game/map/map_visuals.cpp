/*
 * Gives a map's object tree something to draw: it reads the MapShape pieces and the grid and adds
 * mesh renderers for them. The two entry points set the atmosphere, then use one Visuals to build
 * floors from grid cells and to merge static pieces by colour, and finally fill a DressingMeshes
 * and turn it into renderers. Visuals carries the material cache and the renderer count across
 * these steps. AddMapVisuals works on a full match scene and keeps doors and table as separate
 * renderers, while AddMergedMapVisuals handles named groups of a bare map file.
 */
#include "game/map/map_visuals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_registry.h"
#include "game/map/floor_patterns.h"
#include "game/map/map_dressing.h"
#include "game/map/match_map_scene.h"
#include "game/map/room_dressing.h"
#include "game/map/room_looks.h"

using engine::GameObject;
using engine::map::CellKind;
using engine::map::MapFile;
using engine::map::MapShape;

namespace {

using ColorKey = std::tuple<int, int, int, int>;
// Rounds to 8 bits per channel, so nearly equal colours share a key and floats are not compared
// directly: 0.5 gives 128.
ColorKey Key(glm::vec4 c) {
    auto q = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Unit-sized meshes, so scaling by MapShape::size gives the real dimensions; the cylinder's radius
// is 0.5 because size holds a diameter. Own hands these shared meshes straight to renderers, so
// changing one would alter the other pieces that use it.
engine::MeshPtr UnitShape(MapShape::Kind kind) {
    static thread_local engine::MeshPtr box, cylinder;
    if (kind == MapShape::Kind::Box) {
        if (!box) box = engine::meshes::Box(glm::vec3(1));
        return box;
    }
    if (!cylinder) cylinder = engine::meshes::Cylinder(0.5f, 1.0f, 20);
    return cylinder;
}

bool Blocked(const MapFile& f, int c, int r) {
    const CellKind k = f.KindAt(c, r);
    return k == CellKind::Wall || k == CellKind::Low;
}

// Grid corners next to walls get darker: a corner shared with n blocked cells keeps 1 - 0.14 n
// of the light, so every wall foot has a soft metre-wide shade.
float CornerOcclusion(const MapFile& f, int c, int r) {
    // Counts the four cells that meet at corner (c, r). Along a straight wall two of them are
    // blocked, which gives 0.72. For corners on the grid's rim, KindAt is asked about cells
    // outside the grid.
    int n = 0;
    for (int dc = -1; dc <= 0; ++dc)
        for (int dr = -1; dr <= 0; ++dr) n += Blocked(f, c + dc, r + dr) ? 1 : 0;
    return 1.0f - 0.14f * static_cast<float>(n);
}

// Feet of walls and props sit in their own shade; tops catch a little more light.
void ShadeByHeight(engine::Mesh& mesh, float height) {
    std::vector<glm::vec4> colors = mesh.colors();
    colors.resize(mesh.vertices().size(), glm::vec4(1));
    for (size_t i = 0; i < colors.size(); ++i) {
        const glm::vec3 p = mesh.vertices()[i];
        const glm::vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : glm::vec3(0, 1, 0);
        // The ramp rises from 0.62 at y = 0 to 1 at height and stays there. With a height of 3, a
        // side vertex at 1.2 gets 0.62 + 0.38 * 0.4 = 0.772. The heights are in the group's space,
        // where Merge has placed the vertices.
        float k = 0.62f + 0.38f * glm::clamp(p.y / std::max(height, 0.1f), 0.0f, 1.0f);
        if (n.y > 0.9f) k = 1.12f;
        colors[i] = glm::vec4(glm::vec3(colors[i]) * k, colors[i].a);
    }
    mesh.SetColors(std::move(colors));
}

struct Visuals {
    engine::App& app;
    std::map<ColorKey, engine::MaterialPtr> materials;
    int renderers = 0;

    engine::MaterialPtr Material(glm::vec4 c) {
        auto& m = materials[Key(c)];
        if (!m) {
            const std::string name = "map " + std::to_string(materials.size());
            m = c.a < 1 ? engine::Material::Transparent(name, c) : engine::Material::Lit(name, c);
        }
        return m;
    }

    engine::MeshRenderer& Add(GameObject& parent, const std::string& name, engine::MeshPtr mesh,
                              engine::MaterialPtr mat) {
        GameObject& holder = app.CreateObject(name, &parent);
        auto& r = holder.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
        ++renderers;
        return r;
    }

    // Every visible piece under `group`, merged per colour into meshes parented to `group`.
    void Merge(GameObject& group, bool shade, float height, bool shadows) {
        std::map<ColorKey, std::pair<engine::MeshPtr, glm::vec4>> meshes;
        const glm::mat4 toGroup = group.transform().WorldToLocal();
        // Walks the tree with a list of its own, the group included. Children are queued before
        // the piece itself is judged, so visible pieces below a hidden or shapeless object are
        // still found.
        std::vector<GameObject*> todo{&group};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (GameObject* ch : o->children()) todo.push_back(ch);
            const MapShape* s = o->GetComponent<MapShape>();
            if (!s || !s->visible || s->trigger) continue;
            const glm::vec4 rgba(s->color, s->alpha);
            auto& [mesh, color] = meshes[Key(rgba)];
            if (!mesh) {
                mesh = std::make_shared<engine::Mesh>(group.name() + " mesh");
                color = rgba;
            }
            // Read from right to left: scale the unit shape, place it in the world, then bring it
            // into the group's space. Since the merged mesh hangs under group, leaving out toGroup
            // would apply the group's transform twice.
            const glm::mat4 m =
                toGroup * o->transform().LocalToWorld() * glm::scale(glm::mat4(1), s->size);
            mesh->Append(*UnitShape(s->kind), m);
        }
        for (auto& [key, entry] : meshes) {
            if (shade && entry.second.a >= 1) ShadeByHeight(*entry.first, height);
            auto& r = Add(group, group.name() + " render", entry.first, Material(entry.second));
            r.castShadows = shadows && entry.second.a >= 1;
        }
    }

    // A moving piece keeps its own renderer on a child scaled to its size.
    engine::MeshRenderer* Own(GameObject& piece) {
        const MapShape* s = piece.GetComponent<MapShape>();
        if (!s || !s->visible) return nullptr;
        // The scale sits on a child so that the piece's own transform stays free of it; other
        // children of the piece would otherwise be stretched too. Moving the piece carries the
        // mesh along.
        GameObject& child = app.CreateObject("Mesh", &piece);
        child.transform().SetLocalScale(s->size);
        auto& r = child.AddComponent<engine::MeshRenderer>(UnitShape(s->kind),
                                                           Material(glm::vec4(s->color, s->alpha)));
        ++renderers;
        return &r;
    }

    // One mesh per floor pattern: a quad per walkable cell in the room's tint, world-space UVs,
    // corner occlusion in the vertex colours.
    void Floors(const MapFile& f, const std::vector<const RoomLook*>& roomLooks,
                GameObject& group) {
        struct Pattern {
            std::vector<glm::vec3> v, n;
            std::vector<glm::vec2> uv;
            std::vector<glm::vec4> c;
            std::vector<std::uint32_t> t;
            float caustics = 0;
            int cells = 0;
        };
        // Per pattern and map tile, so the renderer can leave out floors off screen.
        std::map<std::tuple<std::string, int, int, int>, Pattern> patterns;
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 0; c < f.cols(); ++c) {
                if (!f.Walkable(c, r)) continue;
                const int room = f.RoomAt(c, r);
                if (room < 0 || room >= static_cast<int>(roomLooks.size()) ||
                    room >= static_cast<int>(f.rooms.size()))
                    continue;
                const engine::map::RoomDef& mr = f.rooms[static_cast<size_t>(room)];
                const RoomLook& look = *roomLooks[static_cast<size_t>(room)];
                // Caustic strengths are bucketed so rooms share materials.
                const int bucket = static_cast<int>(look.caustics * 10 + 0.5f);
                const auto tile = DressingMeshes::TileOf(
                    f.GridToWorld({static_cast<float>(c), static_cast<float>(r)}));
                // Bucketing rounds the strength to tenths, and p.caustics takes the bucket's value
                // rather than the room's: 0.34 lands in bucket 3 and becomes 0.3. Cells that share
                // a key therefore agree on it, whichever is written last.
                Pattern& p = patterns[{look.floor, bucket, tile.first, tile.second}];
                p.caustics = static_cast<float>(bucket) / 10.0f;
                ++p.cells;
                const auto base = static_cast<std::uint32_t>(p.v.size());
                const std::pair<int, int> corners[4] = {
                    {c, r + 1}, {c + 1, r + 1}, {c + 1, r}, {c, r}};
                // Whole grid coordinates are cell centres, so corner (cc, rr) lies half a cell
                // before them. UVs come from the world position, so the pattern runs on across
                // cells and mesh tiles. The occlusion depends only on the corner, so cells meeting
                // there are darkened alike.
                for (auto [cc, rr] : corners) {
                    const glm::vec3 w = f.GridToWorld(
                        {static_cast<float>(cc) - 0.5f, static_cast<float>(rr) - 0.5f}, 0.002f);
                    p.v.push_back(w);
                    p.n.push_back({0, 1, 0});
                    p.uv.push_back(glm::vec2(w.x, w.z) / kFloorPatternMetres);
                    p.c.push_back(glm::vec4(mr.tint * CornerOcclusion(f, cc, rr), 1));
                }
                // Corners run from the south-west counter-clockwise seen from above.
                p.t.insert(p.t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        // Keyed without the tile, so meshes of one pattern and caustic strength share a material
        // across tiles. The caustic bucket must stay in the key, because the strength is stored in
        // the material.
        std::map<std::pair<std::string, int>, engine::MaterialPtr> floorMaterials;
        for (auto& [key, p] : patterns) {
            const std::string& name = std::get<0>(key);
            auto mesh = std::make_shared<engine::Mesh>("floor " + name);
            mesh->SetVertices(std::move(p.v));
            mesh->SetNormals(std::move(p.n));
            mesh->SetUV(std::move(p.uv));
            mesh->SetColors(std::move(p.c));
            mesh->SetTriangles(std::move(p.t));
            auto& mat = floorMaterials[{name, std::get<1>(key)}];
            if (!mat) {
                mat = engine::Material::Lit("floor " + name, glm::vec4(1));
                mat->texture = FloorPattern(app, name);
                mat->caustics = p.caustics;
            }
            Add(group, "Floor render " + name, mesh, mat);
        }
    }

    // The dressing's merged meshes as renderers in a group of their own under `root`.
    void Dressing(GameObject& root, const DressingMeshes& dress) {
        GameObject& group = app.CreateObject("Dressing", &root);
        auto lit = engine::Material::Lit("dressing", glm::vec4(1));
        for (auto& [tile, mesh] : dress.lit) Add(group, "Dressing lit", mesh, lit);
        auto glow = engine::Material::Lit("dressing glow", glm::vec4(1));
        glow->emission = 1;
        for (auto& [tile, mesh] : dress.glow) Add(group, "Dressing glow", mesh, glow);
        if (dress.water) {
            auto water = engine::Material::Lit("water", glm::vec4(1));
            water->emission = 0.35f;
            water->caustics = 1.4f;
            Add(root, "Water", dress.water, water);
        }
        if (dress.seabed) {
            auto sand = engine::Material::Lit("seabed", glm::vec4(1));
            sand->texture = FloorPattern(app, "carpet");
            sand->caustics = 0.6f;
            Add(group, "Seabed", dress.seabed, sand);
        }
    }
};

// Overwrites the settings held by the app's scene registry, so a later call for another map
// replaces these values.
void SetAtmosphere(engine::App& app, const MapAtmosphere& a) {
    engine::RenderSettings& s = engine::SceneRegistry::Of(app).settings;
    s.ambientColor = a.sky;
    s.groundColor = a.ground;
    s.fogColor = glm::vec4(a.fog, 1);
    s.fogDensity = a.fogDensity;
    s.fogStart = a.fogStart;
    s.causticColor = a.caustic;
}

}  // namespace

int AddMapVisuals(engine::App& app, MatchMapScene& scene, const MapVisualOptions& options) {
    const RoomLooks& looks = RoomLooks::Of(app);
    SetAtmosphere(app, looks.atmosphere);
    Visuals v{app, {}, 0};
    GameObject& root = *scene.root;
    const float wallHeight = scene.map().file.wallHeight;
    // Floors looks rooms up by the number from MapFile::RoomAt, so this list must keep the order
    // of the rooms. It holds pointers to what looks.For returns, not copies.
    std::vector<const RoomLook*> roomLooks;
    for (const MapRoom& r : scene.map().rooms) roomLooks.push_back(&looks.For(r));
    if (GameObject* g = root.Find("Floors")) v.Floors(scene.map().file, roomLooks, *g);
    // Walls and the dressing throw no floor shadows: their feet are shaded in their vertex
    // colours instead, which keeps the shadow pass to what moves and stands in rooms.
    if (GameObject* g = root.Find("Walls")) v.Merge(*g, true, wallHeight, false);
    if (GameObject* g = root.Find("Props")) v.Merge(*g, true, wallHeight, true);
    // The ramp ends at 1.2 here instead of the wall height, so the stations reach full brightness
    // lower down.
    if (GameObject* g = root.Find("TaskStations")) v.Merge(*g, true, 1.2f, true);
    if (GameObject* g = root.Find("Ceiling")) v.Merge(*g, false, wallHeight, false);
    // A merged mesh could not follow a single piece, so the table and the door leaves go through
    // Own, which returns null for an invisible piece.
    if (scene.emergencyTable)
        if (engine::MeshRenderer* r = v.Own(*scene.emergencyTable)) r->castShadows = true;
    for (GameObject* d : scene.doors)
        if (GameObject* leaf = d->Find("Leaf")) v.Own(*leaf);

    DressingMeshes dress;
    // DressMap fills dress, so it must run before v.Dressing reads the meshes; its result joins
    // the renderer count.
    v.renderers += DressMap(app, scene, looks, dress);
    v.Dressing(root, dress);
    if (scene.celling) scene.celling->SetActive(options.ceilingVisible);
    return v.renderers;
}

int AddMergedMapVisuals(engine::App& app, GameObject& root, const MapFile& file,
                        const std::vector<std::string>& groups) {
    const RoomLooks& looks = RoomLooks::Of(app);
    SetAtmosphere(app, looks.atmosphere);
    std::vector<const RoomLook*> roomLooks;
    for (const engine::map::RoomDef& r : file.rooms) roomLooks.push_back(&looks.For(r));
    Visuals v{app, {}, 0};
    // Floors in their looks' patterns; walls and props with the same foot shading as the base's.
    for (const std::string& name : groups)
        if (GameObject* g = root.Find(name)) {
            // This group is rebuilt from the grid, without reading its MapShape pieces. Names that
            // root does not have are skipped.
            if (name == "Floors")
                v.Floors(file, roomLooks, *g);
            else
                v.Merge(*g, true, file.wallHeight, false);
        }
    DressingMeshes dress;
    RoomDressing rooms(file, roomLooks, dress);
    rooms.portholes = false;  // an open yard: its outer walls face no sea
    // Captures app and root by reference, which holds because rooms runs and ends within this
    // function. What AddBubbles creates is not part of the returned count.
    rooms.bubbles = [&app, &root](glm::vec3 at, float interval) {
        AddBubbles(app, root, at, interval);
    };
    // The options above must be set before this call, and dress is complete only after it.
    rooms.Run();
    v.Dressing(root, dress);
    return v.renderers;
}
