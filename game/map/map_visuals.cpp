#include "game/map/map_visuals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "game/map/match_map_scene.h"

using engine::GameObject;
using engine::map::MapShape;

namespace {

using ColorKey = std::tuple<int, int, int, int>;
ColorKey Key(glm::vec4 c) {
    auto q = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

engine::MeshPtr UnitShape(MapShape::Kind kind) {
    static thread_local engine::MeshPtr box, cylinder;
    if (kind == MapShape::Kind::Box) {
        if (!box) box = engine::meshes::Box(glm::vec3(1));
        return box;
    }
    if (!cylinder) cylinder = engine::meshes::Cylinder(0.5f, 1.0f, 20);
    return cylinder;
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

    // Every visible piece under `group`, merged per colour into meshes parented to `group`.
    void Merge(GameObject& group) {
        std::map<ColorKey, std::pair<engine::MeshPtr, glm::vec4>> meshes;
        const glm::mat4 toGroup = group.transform().WorldToLocal();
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
            const glm::mat4 m =
                toGroup * o->transform().LocalToWorld() * glm::scale(glm::mat4(1), s->size);
            mesh->Append(*UnitShape(s->kind), m);
        }
        for (auto& [key, entry] : meshes) {
            GameObject& holder = app.CreateObject(group.name() + " render", &group);
            holder.AddComponent<engine::MeshRenderer>(entry.first, Material(entry.second));
            ++renderers;
        }
    }

    // A moving piece keeps its own renderer on a child scaled to its size.
    void Own(GameObject& piece) {
        const MapShape* s = piece.GetComponent<MapShape>();
        if (!s || !s->visible) return;
        GameObject& child = app.CreateObject("Mesh", &piece);
        child.transform().SetLocalScale(s->size);
        child.AddComponent<engine::MeshRenderer>(UnitShape(s->kind),
                                                 Material(glm::vec4(s->color, s->alpha)));
        ++renderers;
    }
};

}  // namespace

int AddMapVisuals(engine::App& app, MatchMapScene& scene, const MapVisualOptions& options) {
    Visuals v{app, {}, 0};
    GameObject& root = *scene.root;
    for (const char* name : {"Floors", "Walls", "Props", "TaskStations", "Ceiling"})
        if (GameObject* g = root.Find(name)) v.Merge(*g);
    if (scene.emergencyTable) v.Own(*scene.emergencyTable);
    for (GameObject* d : scene.doors)
        if (GameObject* leaf = d->Find("Leaf")) v.Own(*leaf);
    for (GameObject* vent : scene.connectedVents) v.Own(*vent);
    if (scene.celling) scene.celling->SetActive(options.ceilingVisible);
    return v.renderers;
}

int AddMergedMapVisuals(engine::App& app, GameObject& root, const std::vector<std::string>& groups) {
    Visuals v{app, {}, 0};
    for (const std::string& name : groups)
        if (GameObject* g = root.Find(name)) v.Merge(*g);
    return v.renderers;
}
